// SPDX-License-Identifier: GPL-3.0-or-later
// The "Flussi di cassa" window: the table of flows (a thin model over the
// core's FlowSheet), the three rates, every figure and the NPV profile. It
// computes nothing itself: each change goes to the sheet, and the figures
// are the core's, as text, computed off the GUI thread (the table stays
// editable meanwhile; a figure of an older series is never shown).
#pragma once

#include "cashflows/flows.h"
#include "qt/tools/flows_worker.h"
#include "values/calc_value.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTableView;

namespace velmora::gui {

class FlowsModel : public QAbstractTableModel {
public:
    // refused is told of each refusal ("" once a cell is taken); counted of
    // each taken cell that changes a flow's time or amount (a note changes
    // no figure).
    FlowsModel(cashflows::FlowSheet &sheet, Separators separators, std::function<void(const std::string &)> refused,
               std::function<void()> counted, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The sheet changed as a whole.
    void reset();

private:
    cashflows::FlowSheet &sheet_;
    Separators separators_;
    std::function<void(const std::string &)> refused_;
    std::function<void()> counted_;
};

class FlowsWindow : public QWidget {
public:
    explicit FlowsWindow(Separators separators, QWidget *parent = nullptr);

    // The sheet a script drives, copied in.
    void setSheet(const cashflows::FlowSheet &sheet);
    const cashflows::FlowSheet &sheet() const { return sheet_; }
    // The figures shown: those of the sheet once computing() is false.
    const cashflows::FiguresText &figures() const { return figures_; }
    bool computing() const { return computing_; }

    // Rows pasted from a spreadsheet (tab-separated lines), after the last.
    void paste(const QString &text);
    // The refusal shown under the table ("" when none).
    QString refusal() const;

    // Told of the figures when a series settles: its rates set, rows pasted
    // or imported (the history records them then, not at every keystroke).
    void setFiguresListener(std::function<void(const cashflows::FlowSheet &, const cashflows::FiguresText &)> l)
    {
        listener_ = std::move(l);
    }

private:
    void changed();
    void recompute();
    void received(FlowsOutcome outcome);
    // The figures of the sheet as it is now, computed here if the worker's
    // are not in yet (for copy, report and workbook).
    const cashflows::FiguresText &currentFigures();
    void settled();
    void refuse(const std::string &text);
    void addRow();
    void removeRow();
    void moveRow(int by);
    void importCsv();
    void exportCsv();
    void exportWorkbook();
    void copyAll();
    void exportPdfReport();
    void rateEdited(QLineEdit *edit, std::string (cashflows::FlowSheet::*set)(std::string_view, Separators));

    cashflows::FlowSheet sheet_;
    Separators separators_;
    cashflows::FiguresText figures_;
    FlowsModel *model_ = nullptr;
    QTableView *table_ = nullptr;
    QLineEdit *rate_ = nullptr;
    QLineEdit *finance_ = nullptr;
    QLineEdit *reinvest_ = nullptr;
    QLabel *results_ = nullptr;
    QLabel *refusal_ = nullptr;
    QLabel *status_ = nullptr;
    QWidget *chart_ = nullptr;
    bool pending_ = false;
    bool computing_ = false;
    bool settling_ = false; // the listener is told when the figures come in
    std::function<void(const cashflows::FlowSheet &, const cashflows::FiguresText &)> listener_;
    // Last, so that it stops before the widgets its outcomes fill are gone.
    std::unique_ptr<FlowsWorker> worker_;
};

} // namespace velmora::gui

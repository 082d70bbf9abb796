// SPDX-License-Identifier: GPL-3.0-or-later
// The window "PIANO DI UN PRESTITO": the conditions of a loan in a frame of
// their own beside the plan's summary and table. Every condition can be
// changed and the plan follows at once, computed off the GUI thread; copy,
// CSV, PDF (an information sheet: conditions, TAEG, plan) and print; the plan
// can be added to the comparison of offers. All figures come from the core.
#pragma once

#include "calculators/loan/plan_fields.h"
#include "qt/tools/plan_worker.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class QWidget;

namespace velmora::gui {

// The rows of a plan as a table, read from the plan as they are drawn.
class PlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Instalment, Principal, Interest, Costs, Rate, Extra, Balance, ColumnCount };

    PlanModel(Separators separators, QObject *parent = nullptr);
    void setPlan(std::shared_ptr<const Plan> plan);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const Plan> plan_;
    Separators sep_;
};

// The conditions of the plan, one editor a field, with the rate changes and
// early repayments below: the frame of a window with a table of inputs.
class PlanConditionsFrame : public QWidget {
    Q_OBJECT
public:
    PlanConditionsFrame(Separators separators, QWidget *parent = nullptr);

    // Shows conditions in every editor (without telling them as edits).
    void show(const PlanConditions &c);
    // Says why the last edit was refused, or clears it.
    void setProblem(const QString &text);

signals:
    // A field was typed into; `final` when the editing is finished.
    void fieldEdited(PlanField field, const QString &text, bool final);
    void rateChangeAdded(const QString &after, const QString &tan, const QString &keep);
    void extraAdded(const QString &after, const QString &amount, const QString &reduce);
    void changesCleared();

private:
    Separators sep_;
    std::map<PlanField, QLineEdit *> edits_;
    std::map<PlanField, QComboBox *> choices_;
    QListWidget *changes_ = nullptr;
    QLabel *problem_ = nullptr;
    bool showing_ = false;
};

class PlanWindow : public QWidget {
    Q_OBJECT
public:
    // record is told each plan the user settles on (for the history);
    // compare receives a plan to add to the comparison.
    PlanWindow(Separators separators, std::function<void(const Plan &)> record,
               std::function<void(const Plan &)> compare, QWidget *parent = nullptr);
    ~PlanWindow() override;

    // Starts from these conditions (a loan window's result, a reopened entry,
    // the script driver's plan).
    void setConditions(const PlanConditions &c);
    // The plan shown, nullptr while there is none.
    std::shared_ptr<const Plan> plan() const { return plan_; }
    // Runs until the plan of the conditions last set is shown (tests, scripts).
    void waitForPlan();

    // "" when written, or the Italian sentence of the failure.
    std::string writePdf(const QString &path) const;
    void printWithDialog();
    std::string copyText() const;

private:
    void request(bool record);
    void received(PlanOutcome outcome);
    void showSummary();
    void exportCsv();
    void exportWorkbook();
    void exportPdf();

    Separators sep_;
    std::function<void(const Plan &)> record_, compare_;
    PlanConditions conditions_;
    std::shared_ptr<const Plan> plan_;
    std::string problem_;
    bool recordNext_ = false;
    std::uint64_t shownTicket_ = 0;
    std::vector<std::string> recorded_; // the conditions last recorded
    PlanConditionsFrame *frame_ = nullptr;
    QLabel *summary_ = nullptr;
    QTableView *table_ = nullptr;
    PlanModel *model_ = nullptr;
    std::unique_ptr<PlanWorker> worker_;
};

} // namespace velmora::gui

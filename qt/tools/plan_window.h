// SPDX-License-Identifier: GPL-3.0-or-later
// The window "PIANO DI UN PRESTITO": the conditions of a loan in a frame of
// their own beside the plan's summary and table. Every condition can be
// changed and the plan follows at once, computed off the GUI thread; copy,
// CSV, PDF (an information sheet: conditions, TAEG, plan) and print; the plan
// can be added to the comparison of offers. All figures come from the core.
#pragma once

#include "calculators/loan/plan_fields.h"
#include "qt/printing/print_result.h"
#include "qt/tools/plan_worker.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSplitter;
class QTableView;
class QTimer;
class QWidget;

namespace velmora::gui {

// The rows of a plan as a table, read from the plan as they are drawn, with
// a subtotal line after each year when asked.
class PlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Instalment, Principal, Interest, Costs, Rate, Extra, Balance, ColumnCount };

    PlanModel(Separators separators, QObject *parent = nullptr);
    // years: the plan's years, as Plan::years() gives them.
    void setPlan(std::shared_ptr<const Plan> plan, std::shared_ptr<const std::vector<PlanYear>> years);
    void setSubtotals(bool on);
    bool subtotals() const { return subtotals_; }

    // What a table line shows: a row of the plan, or a year's subtotal
    // (index into the rows, or into the years).
    struct Line {
        bool subtotal = false;
        std::size_t index = 0;
    };
    Line lineAt(int line) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void placeSubtotals();

    std::shared_ptr<const Plan> plan_;
    std::shared_ptr<const std::vector<PlanYear>> years_;
    std::vector<int> subtotalLines_; // the table line of each year's subtotal, with subtotals on
    bool subtotals_ = false;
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
    // Lists the rate changes and early repayments of a plan computed: each
    // repayment with the amount applied and the instalment it lowered to.
    void showChanges(const PlanConditions &c, const PlanSummary *summary);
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
    // the script driver's plan); with record, the plan they give is recorded
    // as one the user settled on.
    void setConditions(const PlanConditions &c, bool record = false);
    // The conditions last set or edited.
    const PlanConditions &conditions() const { return conditions_; }
    // The plan shown, nullptr while there is none.
    std::shared_ptr<const Plan> plan() const { return plan_; }
    // Runs until the plan of the conditions last set is shown (tests, scripts).
    void waitForPlan();

    // "" when written, or the Italian sentence of the failure.
    std::string writePdf(const QString &path) const;
    void printWithDialog();
    // For scripts: the sheet on the default printer as if the print dialog's
    // OK had been pressed; nullopt while there is no plan.
    std::optional<PrintResult> printOnDefault();
    std::string copyText() const;
    // The yearly subtotals in the table, and in the CSV and workbook written.
    void setSubtotals(bool on);
    bool subtotals() const;
    QTableView *table() const { return table_; }
    // The summary as "caption value" lines, in the order shown, then its notes.
    QString summaryText() const;
    // The chart of the plan, nullptr until drawn (or without the chart module).
    QWidget *chart() const { return chart_; }
    // The plan the chart was last drawn from.
    const Plan *chartShows() const { return chartShows_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The table's and the chart's shares of the height (see the constructor).
    void shareTableAndChart();
    // Asks for the plan of the conditions; its ticket.
    std::uint64_t request(bool record);
    void received(PlanOutcome outcome);
    void charted(PlanChart chart);
    void showSummary();
    // Tells a screen reader of the plan shown, when it says something new.
    void announcePlan();
    // Lays out the summary's lines whose bits are set (~0u: those of a plan
    // without early repayments), when they are not the ones laid out.
    void placeSummary(unsigned shown);
    // The summary's pane as high as its lines (and a scroll bar when narrow).
    void fitSummaryArea();
    void sizeColumns();
    void fillChart();
    void showStatus(const QString &message);
    void exportCsv();
    void exportWorkbook();
    void exportPdf();
    void copyRows();
    // What needs a plan is offered only while there is one.
    void updateActions();

    Separators sep_;
    std::function<void(const Plan &)> record_, compare_;
    PlanConditions conditions_;
    std::shared_ptr<const Plan> plan_;
    std::string problem_;
    // The ticket of the last plan asked for with conditions settled on, and
    // of the last one set or settled on (what a screen reader is told).
    std::uint64_t recordTicket_ = 0;
    std::uint64_t tellTicket_ = 0;
    // The conditions before a rate change or early repayment was added, and
    // the ticket of the plan that adds it.
    std::optional<std::pair<std::uint64_t, PlanConditions>> takeBackIfRefused_;
    std::uint64_t shownTicket_ = 0;
    std::vector<std::string> recorded_; // the conditions last recorded
    PlanConditionsFrame *frame_ = nullptr;
    std::shared_ptr<const std::vector<PlanYear>> years_;
    std::vector<QLabel *> summaryCaptions_, summaryValues_;
    QGridLayout *summaryGrid_ = nullptr;
    QScrollArea *summaryArea_ = nullptr;
    unsigned summaryShown_ = 0; // the lines laid out, a bit each
    QLabel *notes_ = nullptr;
    QLabel *status_ = nullptr;
    std::vector<QAction *> planActions_; // exports, print, copy, compare
    QCheckBox *subtotals_ = nullptr;
    QTableView *table_ = nullptr;
    PlanModel *model_ = nullptr;
    QSplitter *tableSplit_ = nullptr;
    bool splitMoved_ = false; // the user moved the divider: the shares are theirs
    QWidget *chartPlace_ = nullptr;
    QWidget *chart_ = nullptr;
    QTimer *chartTimer_ = nullptr;
    std::uint64_t planTicket_ = 0;               // the ticket of the plan shown
    std::shared_ptr<const ChartData> chartData_; // what its chart shows, once worked out
    bool chartDue_ = false;                      // the chart is drawn as soon as its data comes
    const Plan *chartShows_ = nullptr;
    std::unique_ptr<PlanWorker> worker_;
};

} // namespace velmora::gui

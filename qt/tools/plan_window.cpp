// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/plan_window.h"

#include "export/plan_csv.h"
#include "export/plan_workbook.h"
#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/chart/schedule_chart.h"
#include "qt/dialogs/dialog_look.h"
#include "qt/dialogs/files.h"
#include "qt/dialogs/help_dialogs.h"
#include "qt/printing/plan_report.h"
#include "qt/printing/printing.h"
#include "qt/tools/text_cells.h"
#include "qt/tools/tool_window_keys.h"
#include "qt/window/accessibility.h"
#include "qt/window/text.h"
#include "values/amount_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace velmora::gui {
namespace {

namespace m = messages;

constexpr std::string_view kColumns[] = {m::kColumnPeriod,   m::kColumnInstalment, m::kColumnPrincipal,
                                         m::kColumnInterest, m::kColumnCosts,      m::kColumnRate,
                                         m::kColumnExtra,    m::kColumnBalance};

// The summary's lines, in two columns, the first one the longer, the shown
// ones in this order, then "Subtotali annuali".
struct SummaryLine {
    std::string_view caption;
    bool strong = false;
    bool withExtras = false; // shown only with early repayments
};
constexpr SummaryLine kSummary[] = {
    {m::kPlanTaeg, true},
    {m::kSummaryInstalment, true},
    {m::kSummaryInstalments},
    {m::kSummaryLastInstalment},
    {m::kPlanPaidOut},
    {m::kSummaryTotalInterest},
    {m::kSummaryNewInstalment, true, true},
    {m::kPlanTotalCost, true},
    {m::kPlanTotalDue},
    {m::kSummaryExtraPaid, false, true},
    {m::kPlanPenalties, false, true},
    {m::kSummaryInterestSaved, false, true},
    {m::kPlanRoundingInForce},
};
constexpr int kSummaryLines = static_cast<int>(std::size(kSummary));

// The rows the table shows before the chart has more than its minimum
// height, and those it keeps before the chart gives way.
constexpr int kRowsFirst = 12;
constexpr int kRowsAtLeast = 8;

// The chart is drawn again when no new plan came for this long.
constexpr int kChartAfterMs = 80;

// "Calcolo del piano…" is said when a plan takes longer than this.
constexpr int kComputingShownAfterMs = 150;

} // namespace

PlanModel::PlanModel(Separators separators, QObject *parent) : QAbstractTableModel(parent), sep_(separators) {}

void PlanModel::setPlan(std::shared_ptr<const Plan> plan, std::shared_ptr<const std::vector<PlanYear>> years)
{
    beginResetModel();
    plan_ = std::move(plan);
    years_ = std::move(years);
    placeSubtotals();
    endResetModel();
}

void PlanModel::setSubtotals(bool on)
{
    if (on == subtotals_)
        return;
    beginResetModel();
    subtotals_ = on;
    placeSubtotals();
    endResetModel();
}

void PlanModel::placeSubtotals()
{
    subtotalLines_.clear();
    if (!subtotals_ || !plan_ || !years_)
        return;
    // Year k's subtotal follows its last row: after the rows of years 0..k
    // and the k subtotal lines before it.
    subtotalLines_.reserve(years_->size());
    std::int64_t rows = 0;
    for (std::size_t k = 0; k < years_->size(); ++k) {
        rows += (*years_)[k].rows;
        subtotalLines_.push_back(static_cast<int>(rows + static_cast<std::int64_t>(k)));
    }
}

PlanModel::Line PlanModel::lineAt(int line) const
{
    const auto at = std::lower_bound(subtotalLines_.begin(), subtotalLines_.end(), line);
    const auto before = static_cast<std::size_t>(at - subtotalLines_.begin());
    if (at != subtotalLines_.end() && *at == line)
        return {true, before};
    return {false, static_cast<std::size_t>(line) - before};
}

int PlanModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !plan_ ? 0 : static_cast<int>(plan_->rows().size() + subtotalLines_.size());
}

int PlanModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlanModel::data(const QModelIndex &index, int role) const
{
    if (!plan_ || !index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    const Line line = lineAt(index.row());
    if (role == Qt::FontRole && line.subtotal) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole)
        return {};
    if (line.subtotal) {
        const PlanYear &y = (*years_)[line.index];
        switch (index.column()) {
        case Number:
            return fromUtf8(m::kSubtotalYear) + QString::number(y.year);
        case Instalment:
            return fromUtf8(centsText(y.instalments, sep_));
        case Principal:
            return fromUtf8(centsText(y.principal, sep_));
        case Interest:
            return fromUtf8(centsText(y.interest, sep_));
        case Costs:
            return fromUtf8(centsText(y.costs, sep_));
        case Extra:
            return fromUtf8(centsText(y.extra, sep_));
        case Balance:
            return fromUtf8(centsText(y.balance, sep_));
        }
        return {};
    }
    const PlanRow &r = plan_->rows()[line.index];
    switch (index.column()) {
    case Number:
        return QString::number(r.number);
    case Instalment:
        return fromUtf8(centsText(r.instalment, sep_));
    case Principal:
        return fromUtf8(centsText(r.principal, sep_));
    case Interest:
        return fromUtf8(centsText(r.interest, sep_));
    case Costs:
        return fromUtf8(centsText(r.costs, sep_));
    case Rate:
        return fromUtf8(percentText(r.tan, sep_));
    case Extra:
        return fromUtf8(centsText(r.extra, sep_));
    case Balance:
        return fromUtf8(centsText(r.balance, sep_));
    }
    return {};
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    // Shown on two lines, a word on each, so that the columns can be as
    // narrow as their amounts; read whole.
    if (role == Qt::DisplayRole)
        return fromUtf8(kColumns[section]).replace(u' ', u'\n');
    if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return fromUtf8(kColumns[section]);
    return {};
}

PlanConditionsFrame::PlanConditionsFrame(Separators separators, QWidget *parent) : QWidget(parent), sep_(separators)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (const PlanFieldInfo &f : planFields()) {
        if (f.field == PlanField::Method || f.field == PlanField::Rounding || f.field == PlanField::FeeWithheld ||
            f.field == PlanField::PreTechnicalApart) {
            auto *box = new QComboBox(this);
            if (f.field == PlanField::Method) {
                box->addItem(fromUtf8(m::kPlanMethodFrench), QStringLiteral("francese"));
                box->addItem(fromUtf8(m::kPlanMethodItalian), QStringLiteral("italiana"));
            } else if (f.field == PlanField::Rounding) {
                box->addItem(fromUtf8(m::kPlanRoundingWindow), QStringLiteral("window"));
                box->addItem(fromUtf8(m::kPlanRoundingCents), QStringLiteral("cents"));
            } else {
                box->addItem(fromUtf8(m::kNo), QStringLiteral("0"));
                box->addItem(fromUtf8(m::kYes), QStringLiteral("1"));
            }
            connect(box, &QComboBox::currentIndexChanged, this, [this, box, field = f.field] {
                if (!showing_)
                    emit fieldEdited(field, box->currentData().toString(), true);
            });
            choices_[f.field] = box;
            form->addRow(fromUtf8(f.label), box);
            continue;
        }
        auto *edit = new QLineEdit(this);
        edit->setAlignment(Qt::AlignRight);
        edit->setAccessibleName(fromUtf8(f.label));
        if (f.field == PlanField::Penalty)
            edit->setToolTip(fromUtf8(m::kPlanHelpPenalty));
        connect(edit, &QLineEdit::textEdited, this,
                [this, field = f.field](const QString &text) { emit fieldEdited(field, text, false); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field = f.field] {
            if (!showing_ && edit->isModified()) {
                edit->setModified(false);
                emit fieldEdited(field, edit->text(), true);
            }
        });
        edits_[f.field] = edit;
        form->addRow(fromUtf8(f.label), edit);
    }

    // Rate changes and early repayments: after instalment n, a value, and
    // what is kept.
    auto *changeRow = new QHBoxLayout;
    auto *after = new QLineEdit(this);
    after->setPlaceholderText(fromUtf8(m::kPlanHintAfter));
    after->setAccessibleName(fromUtf8(m::kPlanFieldRateAfter));
    auto *value = new QLineEdit(this);
    value->setPlaceholderText(fromUtf8(m::kPlanHintValue));
    value->setAccessibleName(fromUtf8(m::kPlanChangeValueName));
    auto *keep = new QComboBox(this);
    keep->addItem(fromUtf8(m::kPlanKeepTerm), QStringLiteral("term"));
    keep->addItem(fromUtf8(m::kPlanKeepInstalment), QStringLiteral("instalment"));
    changeRow->addWidget(after);
    changeRow->addWidget(value);
    changeRow->addWidget(keep);
    layout->addLayout(changeRow);
    auto *buttons = new QHBoxLayout;
    auto *addRate = new QPushButton(withMnemonic(m::kPlanAddRateChange, u'v'), this);
    auto *addExtra = new QPushButton(withMnemonic(m::kPlanAddExtra, u'r'), this);
    auto *clear = new QPushButton(withMnemonic(m::kPlanClearChanges, u'z'), this);
    buttons->addWidget(addRate);
    buttons->addWidget(addExtra);
    layout->addLayout(buttons);
    layout->addWidget(clear);
    connect(addRate, &QPushButton::clicked, this,
            [=, this] { emit rateChangeAdded(after->text(), value->text(), keep->currentData().toString()); });
    // For an early repayment "keep the term" is "reduce the instalment".
    connect(addExtra, &QPushButton::clicked, this, [=, this] {
        emit extraAdded(after->text(), value->text(),
                        keep->currentData().toString() == QStringLiteral("term") ? QStringLiteral("instalment")
                                                                                 : QStringLiteral("term"));
    });
    connect(clear, &QPushButton::clicked, this, &PlanConditionsFrame::changesCleared);
    changes_ = new QListWidget(this);
    changes_->setAccessibleName(fromUtf8(m::kPlanChangesName));
    changes_->setMaximumHeight(110);
    // A line longer than the frame is wide goes on to the next one.
    changes_->setWordWrap(true);
    changes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(changes_);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->setObjectName(QStringLiteral("problem"));
    colourAsWarning(*problem_);
    layout->addWidget(problem_);
    layout->addStretch();
}

void PlanConditionsFrame::show(const PlanConditions &c)
{
    showing_ = true;
    for (auto &[field, edit] : edits_)
        if (!edit->hasFocus())
            edit->setText(fromUtf8(planFieldText(c, field, sep_)));
    for (auto &[field, box] : choices_)
        box->setCurrentIndex(box->findData(fromUtf8(planFieldText(c, field, sep_))));
    showChanges(c, nullptr);
    showing_ = false;
}

void PlanConditionsFrame::showChanges(const PlanConditions &c, const PlanSummary *summary)
{
    if (summary && summary->extras.size() != c.extras.size())
        summary = nullptr;
    changes_->clear();
    for (const PlanRateChange &ch : c.rateChanges)
        changes_->addItem(QStringLiteral("%1 %2: %3 % (%4)")
                              .arg(fromUtf8(m::kPlanFieldRateAfter))
                              .arg(ch.after)
                              .arg(fromUtf8(percentText(ch.tan, sep_)),
                                   fromUtf8(ch.keep == RateKeep::Term ? m::kPlanKeepTerm : m::kPlanKeepInstalment)));
    for (std::size_t k = 0; k < c.extras.size(); ++k) {
        const PlanExtra &e = c.extras[k];
        const std::string typed = centsText(e.amount, sep_);
        const std::string_view mode =
            e.mode == ExtraMode::ShorterTerm ? m::kExtraShorterTerm : m::kExtraLowerInstalment;
        if (!summary) {
            changes_->addItem(fromUtf8(m::extraListLine(e.after, typed, typed, false, mode, {})));
            continue;
        }
        const PlanExtraOutcome &o = summary->extras[k];
        changes_->addItem(fromUtf8(m::extraListLine(e.after, typed, centsText(o.applied, sep_), o.repaysAll, mode,
                                                    o.newInstalment ? centsText(*o.newInstalment, sep_) : "")));
    }
}

void PlanConditionsFrame::setProblem(const QString &text)
{
    problem_->setText(text);
}

PlanWindow::PlanWindow(Separators separators, std::function<void(const Plan &)> record,
                       std::function<void(const Plan &)> compare, QWidget *parent)
    : QWidget(parent), sep_(separators), record_(std::move(record)), compare_(std::move(compare))
{
    setWindowTitle(fromUtf8(m::kPlanTitle));
    announceAsWindow(*this);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu *file = bar->addMenu(withMnemonic(m::kPlanMenuFile, u'F'));
    planActions_.push_back(file->addAction(withMnemonic(m::kPlanExportCsv, u'E'), this, &PlanWindow::exportCsv));
    planActions_.push_back(
        file->addAction(withMnemonic(m::kActionExportXlsx, u'f'), this, &PlanWindow::exportWorkbook));
    planActions_.push_back(file->addAction(withMnemonic(m::kActionExportPdf, u'P'), this, &PlanWindow::exportPdf));
    QAction *print = file->addAction(withMnemonic(m::kActionPrint, u'S'), this, &PlanWindow::printWithDialog);
    print->setShortcuts(QKeySequence::Print);
    planActions_.push_back(print);
    // Ctrl+W closes it as every tool window (the program gives them the key).
    file->addAction(withMnemonic(m::kActionClose, u'C'), this, &QWidget::close);
    QMenu *edit = bar->addMenu(withMnemonic(m::kPlanMenuEdit, u'M'));
    planActions_.push_back(edit->addAction(withMnemonic(m::kActionCopy, u'C'), this, &PlanWindow::copyRows));
    QMenu *tools = bar->addMenu(withMnemonic(m::kPlanMenuTools, u't'));
    planActions_.push_back(tools->addAction(withMnemonic(m::kPlanAddToCompare, u'A'), this, [this] {
        if (plan_ && compare_)
            compare_(*plan_);
    }));

    auto *split = new QSplitter(this);
    layout->addWidget(split);
    frame_ = new PlanConditionsFrame(separators, this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(frame_);
    scroll->setWidgetResizable(true);
    // The whole frame is seen beside the table: no field cut off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(frame_->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
    split->addWidget(scroll);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    // The window's own margins are enough: the height goes to the rows.
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // The summary: a caption and a value on each line, plain text updated
    // in place (a change of condition only changes the values), and the
    // notes below.
    auto *summary = new QWidget(right);
    summary->setObjectName(QStringLiteral("summary"));
    auto *grid = new QGridLayout(summary);
    summaryGrid_ = grid;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    const QFontMetrics fm(font());
    for (int k = 0; k < kSummaryLines; ++k) {
        const SummaryLine &line = kSummary[k];
        auto *caption = new QLabel(fromUtf8(line.caption), summary);
        auto *value = new QLabel(summary);
        value->setObjectName(QStringLiteral("summary.%1").arg(k));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setTextFormat(Qt::PlainText);
        if (line.strong) {
            QFont bold = value->font();
            bold.setBold(true);
            value->setFont(bold);
            caption->setFont(bold);
        }
        summaryCaptions_.push_back(caption);
        summaryValues_.push_back(value);
    }
    // The values' columns wide enough for the amounts of a mortgage, so that
    // typing does not move them; a longer value widens its column.
    for (const int column : {1, 3})
        grid->setColumnMinimumWidth(column, fm.horizontalAdvance(QStringLiteral("-1.000.000,00")) + 8);
    grid->setColumnStretch(4, 1);
    // In a pane narrower than the summary (a small screen, a large scale)
    // the summary scrolls sideways: no caption is cut or drawn over another.
    auto *summaryArea = new QScrollArea(right);
    summaryArea->setObjectName(QStringLiteral("summaryArea"));
    summaryArea->setFrameShape(QFrame::NoFrame);
    summaryArea->setWidgetResizable(true);
    summaryArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summaryArea->setWidget(summary);
    summaryArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    summaryArea_ = summaryArea;
    summaryArea->installEventFilter(this);
    rightLayout->addWidget(summaryArea);
    notes_ = new QLabel(right);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setTextFormat(Qt::PlainText);
    notes_->setWordWrap(true);
    notes_->hide();
    rightLayout->addWidget(notes_);
    // "Subtotali annuali" in the summary's free place, and what was just done
    // (a file written, rows copied) beside the menus: no line of their own.
    subtotals_ = new QCheckBox(withMnemonic(m::kActionSubtotals, u'u'), summary);
    subtotals_->setObjectName(QStringLiteral("subtotals"));
    connect(subtotals_, &QCheckBox::toggled, this, &PlanWindow::setSubtotals);
    placeSummary(~0u);
    status_ = new QLabel(bar);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setContentsMargins(0, 0, 6, 0);
    bar->setCornerWidget(status_, Qt::TopRightCorner);
    auto *tableSplit = new QSplitter(Qt::Vertical, right);
    table_ = new QTableView(tableSplit);
    table_->setObjectName(QStringLiteral("table"));
    table_->setAccessibleName(fromUtf8(m::kPlanTableName));
    model_ = new PlanModel(separators, table_);
    // Set before the model comes, so that the header makes its sections once.
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setModel(model_);
    // Each column as wide as its header and its widest amount, the last one
    // taking what is left: no header cut at any width of the window.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    leaveTableByTab(*table_);
    // Text cells with a current cell that shows in every theme.
    table_->setItemDelegate(new TextCellDelegate(table_));
    // Ctrl+C copies as "Copia" does.
    auto *copy = new QAction(table_);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &PlanWindow::copyRows);
    table_->addAction(copy);
    tableSplit->addWidget(table_);
    // The chart's place, kept from the start so that the table does not move
    // when the chart comes (the chart module is loaded with the first chart).
    chartPlace_ = new QWidget(tableSplit);
    chartPlace_->setObjectName(QStringLiteral("chartPlace"));
    chartPlace_->setMinimumHeight(220);
    auto *chartLayout = new QVBoxLayout(chartPlace_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    tableSplit->addWidget(chartPlace_);
    tableSplit->setStretchFactor(0, 3);
    tableSplit->setStretchFactor(1, 2);
    // On a short window the rows come first: the chart gives way (its
    // divider brings it back), until the user moves the divider.
    tableSplit->setCollapsible(0, false);
    tableSplit->setCollapsible(1, true);
    tableSplit_ = tableSplit;
    tableSplit->installEventFilter(this);
    connect(tableSplit, &QSplitter::splitterMoved, this, [this] { splitMoved_ = true; });
    rightLayout->addWidget(tableSplit, 1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    resize(1200, 720);
    sizeColumns();

    connect(frame_, &PlanConditionsFrame::fieldEdited, this, [this](PlanField field, const QString &text, bool final) {
        PlanConditions c = conditions_;
        try {
            setPlanField(c, field, text.toStdString(), sep_);
        } catch (const CalcFailure &failure) {
            frame_->setProblem(fromUtf8(failure.what()));
            return;
        }
        frame_->setProblem({});
        conditions_ = std::move(c);
        request(final);
    });
    // A rate change or early repayment the plan refuses (after its last
    // instalment) is said and taken back: the conditions stay as they were.
    connect(frame_, &PlanConditionsFrame::rateChangeAdded, this,
            [this](const QString &after, const QString &tan, const QString &keep) {
                PlanConditions before = conditions_;
                try {
                    conditions_.rateChanges.push_back(
                        readRateChange(after.toStdString(), tan.toStdString(), keep.toStdString(), sep_));
                } catch (const CalcFailure &failure) {
                    frame_->setProblem(fromUtf8(failure.what()));
                    return;
                }
                frame_->show(conditions_);
                takeBackIfRefused_ = {request(true), std::move(before)};
            });
    connect(frame_, &PlanConditionsFrame::extraAdded, this,
            [this](const QString &after, const QString &amount, const QString &reduce) {
                PlanConditions before = conditions_;
                try {
                    conditions_.extras.push_back(
                        readExtra(after.toStdString(), amount.toStdString(), reduce.toStdString(), sep_));
                } catch (const CalcFailure &failure) {
                    frame_->setProblem(fromUtf8(failure.what()));
                    return;
                }
                frame_->show(conditions_);
                takeBackIfRefused_ = {request(true), std::move(before)};
            });
    connect(frame_, &PlanConditionsFrame::changesCleared, this, [this] {
        conditions_.rateChanges.clear();
        conditions_.extras.clear();
        conditions_.penaltyPercent = 0;
        frame_->show(conditions_);
        request(true);
    });
    chartTimer_ = new QTimer(this);
    chartTimer_->setSingleShot(true);
    chartTimer_->setInterval(kChartAfterMs);
    connect(chartTimer_, &QTimer::timeout, this, [this] {
        chartDue_ = true;
        fillChart();
    });
    worker_ = std::make_unique<PlanWorker>(
        *this, [this](PlanOutcome o) { received(std::move(o)); },
        [sep = sep_](const Plan &plan, const std::vector<PlanYear> &years) { return planChartData(plan, years, sep); },
        [this](PlanChart c) { charted(std::move(c)); });
    showSummary();
    updateActions();
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == summaryArea_ && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &PlanWindow::fitSummaryArea);
    if (watched == tableSplit_ && event->type() == QEvent::Resize && !splitMoved_)
        QTimer::singleShot(0, this, &PlanWindow::shareTableAndChart);
    return QWidget::eventFilter(watched, event);
}

void PlanWindow::shareTableAndChart()
{
    if (splitMoved_)
        return;
    const int total = tableSplit_->height() - tableSplit_->handleWidth();
    const int chartLeast = chartPlace_->minimumHeight();
    // The height of n rows, the header and a scroll bar.
    const auto rowsHeight = [this](int n) {
        return table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth() +
               n * table_->verticalHeader()->defaultSectionSize() + table_->horizontalScrollBar()->sizeHint().height();
    };
    // Two thirds to the table, and at least kRowsFirst rows; where that
    // leaves the chart less than its minimum, the chart has its minimum
    // while the table keeps kRowsAtLeast rows, else it gives way.
    int tableHeight = std::max(total * 2 / 3, rowsHeight(kRowsFirst));
    int chart = total - tableHeight;
    if (chart < chartLeast) {
        chart = total - rowsHeight(kRowsAtLeast) >= chartLeast ? chartLeast : 0;
        tableHeight = total - chart;
    }
    if (tableSplit_->sizes() != QList<int>{tableHeight, chart})
        tableSplit_->setSizes({tableHeight, chart});
}

void PlanWindow::updateActions()
{
    for (QAction *a : planActions_)
        a->setEnabled(plan_ != nullptr);
}

void PlanWindow::copyRows()
{
    const QString text = QString::fromStdString(copyText());
    if (text.isEmpty())
        return;
    // Said as it is: a session without a clipboard takes nothing.
    showStatus(
        fromUtf8(putOnClipboard(text) ? m::scheduleRowsCopied(text.count(u'\n') - 1) : std::string(m::kCopyFailed)));
}

PlanWindow::~PlanWindow() = default;

void PlanWindow::setConditions(const PlanConditions &c, bool record)
{
    conditions_ = c;
    frame_->show(conditions_);
    frame_->setProblem({});
    tellTicket_ = request(record);
}

std::uint64_t PlanWindow::request(bool record)
{
    takeBackIfRefused_.reset();
    const std::uint64_t ticket = worker_->request(conditions_);
    if (record)
        recordTicket_ = tellTicket_ = ticket;
    // Said only for a plan that keeps the user waiting.
    QTimer::singleShot(kComputingShownAfterMs, status_, [this, ticket] {
        if (shownTicket_ < ticket && worker_->latest() == ticket)
            status_->setText(fromUtf8(m::kPlanComputing));
    });
    return ticket;
}

void PlanWindow::waitForPlan()
{
    const std::uint64_t wanted = worker_->latest();
    while (shownTicket_ != wanted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

void PlanWindow::received(PlanOutcome o)
{
    shownTicket_ = o.ticket;
    if (!o.plan && takeBackIfRefused_ && takeBackIfRefused_->first == o.ticket) {
        conditions_ = std::move(takeBackIfRefused_->second);
        takeBackIfRefused_.reset();
        frame_->show(conditions_);
    }
    if (!o.plan) {
        // A change the plan cannot follow is said beside the conditions; the
        // last plan stays in the table until the conditions give one again.
        frame_->setProblem(fromUtf8(o.problem));
        problem_ = o.problem;
        showSummary();
        return;
    }
    problem_.clear();
    frame_->setProblem({});
    frame_->showChanges(o.plan->conditions(), &o.plan->summary());
    // The table lets go of the plan it shows first, so that the last
    // reference to it is freed on the worker's thread.
    model_->setPlan(o.plan, o.years);
    worker_->discard(std::exchange(plan_, std::move(o.plan)));
    worker_->discard(std::exchange(years_, std::move(o.years)));
    planTicket_ = o.ticket;
    sizeColumns();
    showSummary();
    updateActions();
    // Told to a screen reader: a plan set or settled on, not each plan
    // worked out while a figure is being typed.
    if (o.ticket == tellTicket_)
        announcePlan();
    // The chart after the table has been painted, in an event of its own,
    // once the conditions have stopped changing for a moment: redrawing it
    // takes longer than the table, and a plan typed into follows at once.
    // What it shows is worked out on the worker's thread meanwhile.
    chartData_.reset();
    chartDue_ = false;
    worker_->requestChart(plan_, years_, planTicket_);
    chartTimer_->start();
    // Recorded: the plan of conditions the user settled on (a field left,
    // Enter, a change added), not one computed on the way while typing, nor
    // one superseded by typing before it was computed.
    if (o.ticket == recordTicket_ && record_) {
        std::vector<std::string> texts = planConditionTexts(plan_->conditions(), sep_);
        if (texts != recorded_) {
            recorded_ = std::move(texts);
            record_(*plan_);
        }
    }
}

void PlanWindow::showSummary()
{
    if (status_->text() == fromUtf8(m::kPlanComputing))
        status_->clear();
    QStringList notes;
    if (!plan_) {
        for (QLabel *value : summaryValues_)
            value->clear();
        if (!problem_.empty())
            notes << fromUtf8(problem_);
    } else {
        const PlanSummary &s = plan_->summary();
        const auto money = [&](Cents c) { return fromUtf8(centsText(c, sep_)); };
        const QString values[kSummaryLines] = {
            s.taeg ? fromUtf8(taegText(s.taeg, sep_)) + QStringLiteral(" %") : fromUtf8(m::kPlanTaegNone),
            money(s.instalment),
            QString::number(s.rows),
            money(s.last),
            money(s.paidOut),
            money(s.interest),
            s.newInstalment ? money(*s.newInstalment) : QString(),
            money(s.totalCost),
            money(s.totalDue),
            money(s.extraPaid),
            money(s.penalties),
            money(s.interestSaved),
            fromUtf8(s.rounding == PlanRounding::Window ? m::kPlanRoundingWindow : m::kPlanRoundingCents)};
        unsigned shown = 0;
        for (int k = 0; k < kSummaryLines; ++k) {
            summaryValues_[k]->setText(values[k]);
            // The early repayments' lines only when there are some (the new
            // instalment when one lowered it).
            if (!kSummary[k].withExtras || (s.extraPaid != 0 && !values[k].isEmpty()))
                shown |= 1u << k;
        }
        placeSummary(shown);
        for (const std::string &note : planNotes(*plan_))
            notes << fromUtf8(note);
    }
    const QString text = notes.join(u'\n');
    if (notes_->text() != text)
        notes_->setText(text);
    notes_->setVisible(!text.isEmpty());
}

void PlanWindow::announcePlan()
{
    // Its instalments, instalment, TAEG and total cost as the summary shows
    // them; a plan typed again the same is not told again.
    const auto shown = [this](std::string_view caption) {
        for (int k = 0; k < kSummaryLines; ++k)
            if (kSummary[k].caption == caption)
                return summaryValues_[k]->text().toStdString();
        return std::string();
    };
    announce(*this,
             fromUtf8(m::planAnnouncement(plan_->summary().rows, shown(m::kSummaryInstalment), shown(m::kPlanTaeg),
                                          shown(m::kPlanTotalCost))),
             Repeat::Never);
}

void PlanWindow::placeSummary(unsigned shown)
{
    // Before the first plan: the lines of a plan without early repayments.
    if (shown == ~0u) {
        shown = 0;
        for (int k = 0; k < kSummaryLines; ++k)
            if (!kSummary[k].withExtras)
                shown |= 1u << k;
    }
    if (shown == summaryShown_)
        return;
    summaryShown_ = shown;
    for (int k = 0; k < kSummaryLines; ++k) {
        summaryGrid_->removeWidget(summaryCaptions_[k]);
        summaryGrid_->removeWidget(summaryValues_[k]);
    }
    summaryGrid_->removeWidget(subtotals_);
    // The lines shown and the check box, down the first column and then the
    // second: as few rows as two columns allow.
    const int items = std::popcount(shown) + 1;
    const int rows = (items + 1) / 2;
    int at = 0;
    for (int k = 0; k < kSummaryLines; ++k) {
        const bool on = shown & (1u << k);
        summaryCaptions_[k]->setVisible(on);
        summaryValues_[k]->setVisible(on);
        if (!on)
            continue;
        summaryGrid_->addWidget(summaryCaptions_[k], at % rows, 2 * (at / rows));
        summaryGrid_->addWidget(summaryValues_[k], at % rows, 2 * (at / rows) + 1);
        ++at;
    }
    summaryGrid_->addWidget(subtotals_, at % rows, 2 * (at / rows), 1, 2);
    fitSummaryArea();
}

void PlanWindow::fitSummaryArea()
{
    if (!summaryArea_)
        return;
    // As high as the summary's lines, and its scroll bar only where the
    // pane is narrower than the summary.
    QWidget *summary = summaryArea_->widget();
    summary->layout()->activate();
    const bool narrow = summary->minimumSizeHint().width() > summaryArea_->width();
    const int height =
        summary->sizeHint().height() + (narrow ? summaryArea_->horizontalScrollBar()->sizeHint().height() : 0);
    if (summaryArea_->height() != height)
        summaryArea_->setFixedHeight(height);
}

QString PlanWindow::summaryText() const
{
    QString out;
    for (int k = 0; k < kSummaryLines; ++k)
        if (summaryValues_[k]->isVisibleTo(this))
            out += summaryCaptions_[k]->text() + u' ' + summaryValues_[k]->text() + u'\n';
    if (!notes_->text().isEmpty())
        out += notes_->text() + u'\n';
    return out;
}

std::string PlanWindow::copyText() const
{
    if (!plan_)
        return {};
    // The rows selected (subtotal lines left out), or every row.
    std::vector<std::size_t> rows;
    if (const QItemSelectionModel *selection = table_->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows()) {
            const PlanModel::Line line = model_->lineAt(index.row());
            if (!line.subtotal)
                rows.push_back(line.index);
        }
        if (rows.empty())
            for (const QModelIndex &index : selection->selectedIndexes())
                if (const PlanModel::Line line = model_->lineAt(index.row()); !line.subtotal)
                    rows.push_back(line.index);
    }
    if (rows.empty())
        return copyPlanText(*plan_, sep_);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return copyPlanRowsText(*plan_, rows, sep_);
}

std::string PlanWindow::writePdf(const QString &path) const
{
    if (!plan_)
        return problem_;
    return writePlanPdf(*plan_, sep_, path).toStdString();
}

void PlanWindow::printWithDialog()
{
    if (!plan_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    prepareDocumentPrinter(printer, documentName(m::kPlanTitle));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setWindowTitle(fromUtf8(m::kPrintDialogTitle));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PrintResult result = printPlan(*plan_, sep_, printer);
    if (result.status == PrintStatus::Accepted || result.status == PrintStatus::SavedToFile)
        showStatus(result.message);
    else
        showWarning(this, fromUtf8(m::kPlanTitle), result.message);
}

std::optional<PrintResult> PlanWindow::printOnDefault()
{
    if (!plan_)
        return std::nullopt;
    PrintResult result = printPlanOnDefault(*plan_, sep_);
    // A script reads the outcome from the result: no box to click away.
    showStatus(result.message);
    return result;
}

void PlanWindow::showStatus(const QString &message)
{
    status_->setText(message);
    QTimer::singleShot(6000, status_, [label = status_, message] {
        if (label->text() == message)
            label->clear();
    });
}

void PlanWindow::setSubtotals(bool on)
{
    if (subtotals_->isChecked() != on)
        subtotals_->setChecked(on);
    model_->setSubtotals(on);
    sizeColumns();
}

bool PlanWindow::subtotals() const
{
    return model_->subtotals();
}

void PlanWindow::sizeColumns()
{
    // The widest texts a column holds: each line of its header, and the
    // largest amounts of the plan (the totals and the capital), its rates,
    // its instalment numbers or a subtotal's name.
    const QFontMetrics fm(table_->font());
    const QFontMetrics header(table_->horizontalHeader()->font());
    const int margin = 2 * table_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table_) + 4;
    const int pad = 12;
    Cents widest = 0;
    QString rates = QStringLiteral("0,00");
    std::int64_t rows = 0;
    if (plan_) {
        const PlanSummary &s = plan_->summary();
        widest = std::max({s.totalDue, s.paid, s.interest, s.costs, plan_->conditions().capital});
        rows = s.rows;
        const auto wider = [&](PlanPercent p) {
            const QString t = fromUtf8(percentText(p, sep_));
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(rates))
                rates = t;
        };
        wider(plan_->conditions().tan);
        for (const PlanRateChange &ch : plan_->conditions().rateChanges)
            wider(ch.tan);
    }
    const int amount = fm.horizontalAdvance(fromUtf8(centsText(-widest, sep_))) + pad;
    int number = fm.horizontalAdvance(QString::number(rows)) + pad;
    if (model_->subtotals() && years_ && !years_->empty())
        number = std::max(
            number, fm.horizontalAdvance(fromUtf8(m::kSubtotalYear) + QString::number(years_->back().year)) + pad);
    const int rate = fm.horizontalAdvance(rates) + pad;
    for (int c = 0; c < PlanModel::ColumnCount; ++c) {
        const int content = c == PlanModel::Number ? number : c == PlanModel::Rate ? rate : amount;
        int title = 0;
        for (const QString &line : model_->headerData(c, Qt::Horizontal).toString().split(u'\n'))
            title = std::max(title, header.horizontalAdvance(line) + margin);
        table_->horizontalHeader()->resizeSection(c, std::max(content, title));
    }
}

void PlanWindow::charted(PlanChart c)
{
    if (c.ticket != planTicket_ || !plan_)
        return;
    chartData_ = std::move(c.data);
    if (chartDue_)
        fillChart();
}

void PlanWindow::fillChart()
{
    if (!plan_ || !years_ || years_->empty())
        return;
    if (!chartData_) {
        // Drawn when its data comes (asked for again: the worker drops the
        // chart of a plan followed by a newer one, which may not be shown).
        worker_->requestChart(plan_, years_, planTicket_);
        return;
    }
    chartDue_ = false;
    if (!chart_ && chartPlace_->isVisibleTo(this)) {
        chart_ = makeChartView(chartPlace_);
        if (chart_)
            chartPlace_->layout()->addWidget(chart_);
        else
            chartPlace_->hide(); // without the chart module the window shows the table alone
    }
    if (!chart_)
        return;
    const std::vector<PlanRow> &rows = plan_->rows();
    const std::vector<PlanYear> &years = *years_;
    showChart(chart_, *chartData_);
    chartShows_ = plan_.get();
    const PlanSummary &sum = plan_->summary();
    describeChart(*chart_, m::kPlanChartName,
                  m::chartDescription(centsText(plan_->conditions().capital, sep_),
                                      centsText(rows.empty() ? 0 : rows.back().balance, sep_), sum.rows,
                                      static_cast<std::int64_t>(years.size()), centsText(sum.principal, sep_),
                                      centsText(sum.interest, sep_)));
    chart_->show();
}

void PlanWindow::exportCsv()
{
    if (!plan_)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, fromUtf8(m::kPlanExportCsv).remove(QChar(0x2026)),
        documentsFolder() + u'/' + fromUtf8(m::kPlanFileStem) + QStringLiteral(".csv"), fromUtf8(m::kCsvFilter));
    if (path.isEmpty())
        return;
    const ExportResult written = writePlanCsv(*plan_, QFile::encodeName(path).toStdString(), sep_, subtotals());
    if (written.status == ExportStatus::Failed)
        showWarning(this, fromUtf8(m::kAppTitle), fromUtf8(written.message));
    else if (written.status == ExportStatus::Written)
        showStatus(fromUtf8(m::planFileWritten(path.toStdString())));
}

void PlanWindow::exportWorkbook()
{
    if (!plan_)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, fromUtf8(m::kActionExportXlsx).remove(QChar(0x2026)),
        documentsFolder() + u'/' + fromUtf8(m::kPlanFileStem) + QStringLiteral(".xlsx"), fromUtf8(m::kXlsxFilter));
    if (path.isEmpty())
        return;
    const ExportResult written = writePlanWorkbook(*plan_, QFile::encodeName(path).toStdString(), sep_, subtotals());
    if (written.status == ExportStatus::Failed)
        showWarning(this, fromUtf8(m::kAppTitle), fromUtf8(written.message));
    else if (written.status == ExportStatus::Written)
        showStatus(fromUtf8(m::workbookWritten(path.toStdString())));
}

void PlanWindow::exportPdf()
{
    if (!plan_)
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, fromUtf8(m::kActionExportPdf).remove(QChar(0x2026)),
        documentsFolder() + u'/' + fromUtf8(m::kPlanFileStem) + QStringLiteral(".pdf"), fromUtf8(m::kPdfFilter));
    if (path.isEmpty())
        return;
    if (const std::string failure = writePdf(path); !failure.empty())
        showWarning(this, fromUtf8(m::kAppTitle), fromUtf8(failure));
    else
        showStatus(fromUtf8(m::planFileWritten(path.toStdString())));
}

} // namespace velmora::gui

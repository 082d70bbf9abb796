// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/schedule_window.h"

#include "export/schedule_workbook.h"
#include "qt/dialogs/dialog_look.h"

#include "app/application.h"
#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/app/separators.h"
#include "qt/chart/schedule_figure.h"
#include "qt/dialogs/files.h"
#include "qt/dialogs/help_dialogs.h"
#include "qt/printing/schedule_report.h"
#include "qt/tools/text_cells.h"
#include "qt/tools/tool_window_keys.h"
#include "qt/window/accessibility.h"
#include "qt/window/flow_layout.h"
#include "qt/window/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

namespace velmora::gui {
namespace {

// Above this many rows the export shows its progress.
constexpr std::int64_t kProgressRows = 100000;

} // namespace

ScheduleModel::ScheduleModel(const Schedule &schedule, Separators separators, QObject *parent)
    : QAbstractTableModel(parent), schedule_(&schedule), amounts_(separators, Grouping::Thousands)
{
}

void ScheduleModel::setSchedule(const Schedule &schedule)
{
    beginResetModel();
    schedule_ = &schedule;
    blockFirst_ = 0;
    years_.clear();
    endResetModel();
}

void ScheduleModel::setSubtotals(bool on)
{
    if (on == subtotals_)
        return;
    beginResetModel();
    subtotals_ = on;
    endResetModel();
}

std::int64_t ScheduleModel::periodOf(int line) const
{
    const TableLine l = schedule_->tableLine(line, subtotals_);
    return l.subtotal ? 0 : l.index;
}

int ScheduleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(schedule_->tableLineCount(subtotals_));
}

int ScheduleModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ScheduleModel::amountText(Cents cents) const
{
    return fromUtf8(amounts_.text(cents));
}

const ScheduleRow &ScheduleModel::rowOf(std::int64_t period) const
{
    if (blockFirst_ == 0 || period < blockFirst_ || period >= blockFirst_ + static_cast<std::int64_t>(block_.size())) {
        blockFirst_ = (period - 1) / kBlock * kBlock + 1;
        block_.clear();
        ScheduleCursor c = schedule_->cursor(blockFirst_);
        ScheduleRow r;
        while (static_cast<std::int64_t>(block_.size()) < kBlock && c.next(r))
            block_.push_back(r);
    }
    return block_[static_cast<std::size_t>(period - blockFirst_)];
}

const RowTotals &ScheduleModel::yearOf(std::int64_t year) const
{
    auto it = years_.constFind(year);
    if (it != years_.constEnd())
        return *it;
    if (years_.size() > 512)
        years_.clear();
    return *years_.insert(year, schedule_->year(year));
}

QVariant ScheduleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TableLine line = schedule_->tableLine(index.row(), subtotals_);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && line.subtotal) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole)
        return {};
    if (line.subtotal) {
        const RowTotals &y = yearOf(line.index);
        switch (index.column()) {
        case Period:
            return fromUtf8(messages::kSubtotalYear) + QString::number(line.index);
        case Instalment:
            return amountText(y.instalments);
        case Principal:
            return amountText(y.principal);
        case Interest:
            return amountText(y.interest);
        case Balance:
            return amountText(y.balance);
        }
        return {};
    }
    const ScheduleRow &r = rowOf(line.index);
    switch (index.column()) {
    case Period:
        return QString::number(r.period);
    case Instalment:
        return amountText(r.instalment);
    case Principal:
        return amountText(r.principal);
    case Interest:
        return amountText(r.interest);
    case Balance:
        return amountText(r.balance);
    }
    return {};
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Period:
        return fromUtf8(messages::kColumnPeriod);
    case Instalment:
        return fromUtf8(messages::kColumnInstalment);
    case Principal:
        return fromUtf8(messages::kColumnPrincipal);
    case Interest:
        return fromUtf8(messages::kColumnInterest);
    case Balance:
        return fromUtf8(messages::kColumnBalance);
    }
    return {};
}

ScheduleWindow::ScheduleWindow(Schedule schedule, const QLocale &locale, QWidget *parent)
    : QWidget(parent), base_(schedule.extras().empty() ? schedule : schedule.withExtras({})),
      current_(std::move(schedule)), locale_(locale), separators_(separatorsOf(locale))
{
    setObjectName("Schedule");
    setWindowTitle(fromUtf8(messages::kScheduleTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Three panes, one above the other, that the user can resize: the
    // summary (scrolled when the window is short), the buttons with the
    // table, and the chart. The table is given most of the height.
    auto *outer = new QVBoxLayout(this);
    split_ = new QSplitter(Qt::Vertical);
    split_->setObjectName("panes");
    split_->setChildrenCollapsible(false);
    outer->addWidget(split_);
    auto *summaryPane = new QWidget;
    auto *layout = new QVBoxLayout(summaryPane);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    auto *summaryBox = new QWidget;
    summaryBox->setObjectName("summary");
    // In two columns side by side: half the height of one.
    auto *columns = new QHBoxLayout(summaryBox);
    columns->setContentsMargins(0, 0, 0, 0);
    summary_ = new QFormLayout;
    summaryRight_ = new QFormLayout;
    for (QFormLayout *form : {summary_, summaryRight_}) {
        form->setVerticalSpacing(2);
        columns->addLayout(form, 1);
    }
    top->addWidget(summaryBox, 1);

    extrasBox_ = new QWidget;
    auto *extrasLayout = new QVBoxLayout(extrasBox_);
    extrasLayout->setContentsMargins(0, 0, 0, 0);
    extrasLayout->addWidget(new QLabel(fromUtf8(messages::kExtraListTitle)));
    extrasList_ = new QListWidget;
    extrasList_->setObjectName("extras");
    // Each repayment's whole line, never cut at the list's edge.
    extrasList_->setWordWrap(true);
    extrasList_->setMinimumWidth(320);
    extrasLayout->addWidget(extrasList_);
    auto *remove = new QPushButton(withMnemonic(messages::kActionRemoveExtra, u'm'));
    remove->setObjectName("removeExtra");
    connect(remove, &QPushButton::clicked, this, [this] {
        if (extrasList_->currentRow() >= 0)
            removeExtraRepayment(extrasList_->currentRow());
    });
    extrasLayout->addWidget(remove);
    top->addWidget(extrasBox_);
    layout->addLayout(top);

    warning_ = new QLabel(fromUtf8(messages::kScheduleDebtGrows));
    warning_->setObjectName("debtGrows");
    // Dark red (or what reads in the theme) and bold, from the label's own
    // palette and font: a style sheet would put a style of its own between
    // the label and the program's.
    colourAsWarning(*warning_);
    QFont warningFont = warning_->font();
    warningFont.setBold(true);
    warning_->setFont(warningFont);
    layout->addWidget(warning_);
    early_ = new QLabel;
    early_->setObjectName("repaidEarly");
    early_->setWordWrap(true);
    early_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(early_);
    layout->addStretch(1);
    summaryArea_ = new QScrollArea;
    summaryArea_->setObjectName("summaryArea");
    summaryArea_->setWidgetResizable(true);
    summaryArea_->setFrameShape(QFrame::NoFrame);
    summaryArea_->setWidget(summaryPane);
    split_->addWidget(summaryArea_);

    // Below the summary: the buttons, then the table beside the chart.
    auto *body = new QWidget;
    layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);

    // On as many lines as the window's width needs, "Chiudi" on the right.
    auto *buttons = new QHBoxLayout;
    auto *actions = new FlowLayout;
    buttons->addLayout(actions, 1);
    // Every button has its Alt+letter.
    QLayout *row = actions;
    const auto button = [&](const char *name, std::string_view caption, QChar key, auto slot) {
        auto *b = new QPushButton(withMnemonic(caption, key));
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button("exportCsv", messages::kActionExportCsv, u'C', &ScheduleWindow::exportCsvWithDialog);
    button("exportXlsx", messages::kActionExportXlsx, u'f', &ScheduleWindow::exportXlsxWithDialog);
    button("exportPdf", messages::kActionExportPdf, u'P', &ScheduleWindow::exportPdfWithDialog);
    button("print", messages::kActionPrint, u'S', &ScheduleWindow::printWithDialog);
    button("copy", messages::kActionCopy, u'o', &ScheduleWindow::copySelection);
    button("extra", messages::kActionExtra, u'R', &ScheduleWindow::openExtraDialog);
    subtotals_ = new QCheckBox(withMnemonic(messages::kActionSubtotals, u'u'));
    subtotals_->setObjectName("subtotals");
    connect(subtotals_, &QCheckBox::toggled, this, &ScheduleWindow::setSubtotals);
    actions->addWidget(subtotals_);
    row = buttons;
    button("close", messages::kActionClose, u'h', &QWidget::close);
    // As in the program's other windows.
    auto *print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, &ScheduleWindow::printWithDialog);
    announceAsWindow(*this);
    layout->addLayout(buttons);
    status_ = new QLabel;
    status_->setObjectName("status");
    status_->hide();
    layout->addWidget(status_);

    model_ = new ScheduleModel(current_, separators_, this);
    table_ = new QTableView;
    table_->setObjectName("table");
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setWordWrap(false);
    table_->setItemDelegate(new TextCellDelegate(table_));
    table_->verticalHeader()->hide();
    // Fixed heights and widths set from a sample: nothing measures every row.
    // Set before the model comes, so that the header makes its sections once
    // with them instead of going over a million sections again for each.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setModel(model_);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(fromUtf8(messages::kScheduleTableName));
    leaveTableByTab(*table_);
    // Ctrl+C copies as the button does.
    table_->installEventFilter(this);
    // The chart waits for the table's first paint.
    table_->viewport()->installEventFilter(this);
    // The table and the chart side by side: the rows keep the whole height.
    beside_ = new QSplitter(Qt::Horizontal);
    beside_->setObjectName("tableAndChart");
    beside_->setChildrenCollapsible(false);
    beside_->addWidget(table_);
    layout->addWidget(beside_, 1);
    split_->addWidget(body);

    // The chart's place, kept from the start so that the table does not
    // move when the chart comes: the chart module (Qt Charts) is loaded with
    // the first chart, after the window has been painted.
    chartPlace_ = new QWidget;
    chartPlace_->setObjectName("chartPlace");
    chartPlace_->setMinimumSize(220, 200);
    auto *chartLayout = new QVBoxLayout(chartPlace_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    beside_->addWidget(chartPlace_);
    // The table keeps the width of its columns; the chart takes the rest.
    beside_->setStretchFactor(0, 0);
    beside_->setStretchFactor(1, 1);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    // Once the user moves a divider, the panes keep the sizes given.
    for (QSplitter *s : {split_, beside_})
        connect(s, &QSplitter::splitterMoved, this, [this] { panesChosen_ = true; });

    // The model already shows the schedule.
    showSchedule();
    resize(900, 720);
}

ScheduleWindow::~ScheduleWindow() = default;

void ScheduleWindow::sharePanes()
{
    if (panesChosen_ || !split_)
        return;
    const int height = split_->height();
    if (height <= 0)
        return;
    // The summary at its own height up to a quarter of the window (a fifth
    // on a short one; scrolled beyond), the table and the chart below it.
    const int summary = std::min(summaryArea_->widget()->sizeHint().height() + 2, height / (height < 600 ? 5 : 4));
    split_->setSizes({summary, std::max(0, height - summary)});
    // The table as wide as its columns, the chart the rest of the width.
    const int width = beside_->width();
    const int tableWidth = std::min(width - chartPlace_->minimumWidth(), table_->minimumWidth());
    beside_->setSizes({tableWidth, std::max(0, width - tableWidth)});
}

void ScheduleWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panes follow the window until the user sizes them, once the
    // layout has given the splitter its new height.
    QTimer::singleShot(0, this, [this] { sharePanes(); });
}

QString ScheduleWindow::amount(Cents cents) const
{
    return model_->amountText(cents);
}

void ScheduleWindow::setSchedule(Schedule schedule)
{
    base_ = schedule.extras().empty() ? schedule : schedule.withExtras({});
    current_ = std::move(schedule);
    status_->hide();
    // Another loan's chart is not shown over this one's table: the chart
    // comes back drawn anew once the table has been painted, as in a new
    // window (and not before the window shows, when it is hidden now).
    if (chart_)
        chart_->hide();
    if (!isVisible())
        painted_ = false;
    refresh();
    table_->scrollToTop();
}

void ScheduleWindow::refresh()
{
    model_->setSchedule(current_);
    showSchedule();
}

void ScheduleWindow::showSchedule()
{
    fillSummary();
    warning_->setVisible(current_.summary().debtGrows);
    const std::string early = repaidEarlyText(current_.summary());
    early_->setText(QString::fromStdString(early));
    early_->setVisible(!early.empty());
    extrasList_->clear();
    extrasList_->addItems(extraLines(current_, AmountFormat(separators_, Grouping::Thousands)));
    extrasBox_->setVisible(!current_.extras().empty());
    sizeColumns();
    // The chart reads every row once: it is drawn after the table has been
    // painted, so that the rows show first.
    chartPending_ = true;
    if (painted_)
        queueChart();
}

void ScheduleWindow::queueChart()
{
    QTimer::singleShot(0, this, [this] {
        if (!chartPending_)
            return;
        chartPending_ = false;
        fillChart();
    });
}

bool ScheduleWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        return true;
    }
    if (!painted_ && watched == table_->viewport() && event->type() == QEvent::Paint) {
        painted_ = true;
        if (chartPending_)
            queueChart();
    }
    return QWidget::eventFilter(watched, event);
}

void ScheduleWindow::fillSummary()
{
    for (QFormLayout *form : {summary_, summaryRight_})
        while (form->rowCount() > 0)
            form->removeRow(0);
    const std::vector<SummaryLine> lines = summaryLines(current_, AmountFormat(separators_, Grouping::Thousands));
    // The first half down the left column, the rest down the right one.
    const std::size_t left = (lines.size() + 1) / 2;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        auto *label = new QLabel(lines[k].value);
        label->setObjectName(QString("summary.") + lines[k].name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        (k < left ? summary_ : summaryRight_)->addRow(lines[k].caption + ":", label);
    }
}

QString ScheduleWindow::summaryText() const
{
    QString out;
    for (const QFormLayout *form : {summary_, summaryRight_})
        for (int r = 0; r < form->rowCount(); ++r) {
            const auto *caption = qobject_cast<QLabel *>(form->itemAt(r, QFormLayout::LabelRole)->widget());
            const auto *value = qobject_cast<QLabel *>(form->itemAt(r, QFormLayout::FieldRole)->widget());
            out += caption->text() + " " + value->text() + "\n";
        }
    return out;
}

void ScheduleWindow::sizeColumns()
{
    // The widest texts a column can hold: the totals are the largest amounts.
    const ScheduleSummary &s = current_.summary();
    const QFontMetrics fm(table_->font());
    const Cents widest = std::max({s.totalPaid, s.capital, std::abs(s.finalBalance), s.totalInterest});
    const int amountWidth = fm.horizontalAdvance(amount(-widest)) + 24;
    // The first column holds the instalments' numbers, and "Totale anno N"
    // only while the yearly subtotals are shown: without them the chart
    // beside the table has that width more.
    const QString widestPeriod = model_->subtotals() ? fromUtf8(messages::kSubtotalYear) + "00000"
                                                     : QString(QString::number(current_.rowCount()).size(), u'0');
    const int periodWidth =
        std::max(fm.horizontalAdvance(widestPeriod), fm.horizontalAdvance(fromUtf8(messages::kColumnPeriod))) + 24;
    table_->setColumnWidth(ScheduleModel::Period, periodWidth);
    columnsWidth_ = periodWidth;
    for (int c = ScheduleModel::Instalment; c < ScheduleModel::ColumnCount; ++c) {
        const int width = std::max(amountWidth, table_->horizontalHeader()->sectionSizeHint(c));
        table_->setColumnWidth(c, width);
        columnsWidth_ += width;
    }
    // Never narrower than its columns: the chart beside it gives way.
    table_->setMinimumWidth(columnsWidth_ + table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth() +
                            2);
}

void ScheduleWindow::fillChart()
{
    if (!chart_ && chartPlace_->isVisibleTo(this)) {
        chart_ = makeChartView(chartPlace_);
        if (chart_)
            chartPlace_->layout()->addWidget(chart_);
        else
            chartPlace_->hide(); // without the chart module the window shows the table alone
    }
    if (!chart_)
        return;
    const ChartData data = scheduleChartData(current_, locale_);
    showChart(chart_, data);
    // What the chart shows, for a screen reader.
    const ScheduleSummary &sum = current_.summary();
    describeChart(*chart_, messages::kChartName,
                  messages::chartDescription(amount(sum.capital).toStdString(),
                                             amount(current_.row(current_.rowCount()).balance).toStdString(),
                                             current_.rowCount(), current_.yearCount(),
                                             amount(sum.totalPrincipal).toStdString(),
                                             amount(sum.totalInterest).toStdString()));
    chart_->show();
}

void ScheduleWindow::setSubtotals(bool on)
{
    if (subtotals_->isChecked() != on)
        subtotals_->setChecked(on);
    model_->setSubtotals(on);
    sizeColumns();
}

QString ScheduleWindow::exportFile(const QString &path, bool workbook)
{
    const std::int64_t rows = current_.rowCount();
    QProgressDialog *dialog = nullptr;
    if (rows > kProgressRows) {
        dialog = new QProgressDialog(fromUtf8(workbook ? messages::kXlsxProgress : messages::kCsvProgress),
                                     fromUtf8(messages::kCancel), 0, static_cast<int>(rows), this);
        dialog->setWindowTitle(fromUtf8(messages::kScheduleTitle));
        dialog->setObjectName(workbook ? "xlsxProgress" : "csvProgress");
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(300);
    }
    const ExportProgress progress = [dialog](std::int64_t done, std::int64_t) {
        if (!dialog)
            return true;
        dialog->setValue(static_cast<int>(done));
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    const ExportResult r = workbook ? writeScheduleWorkbook(current_, file, separators_, model_->subtotals(), progress)
                                    : writeScheduleCsv(current_, file, separators_, progress, model_->subtotals());
    delete dialog;
    lastExport_ = r.status;
    if (r.status == ExportStatus::Written)
        showStatus(fromUtf8(workbook ? messages::workbookWritten(file.string())
                                     : messages::scheduleCsvWritten(file.string())));
    return r.status == ExportStatus::Failed ? fromUtf8(r.message) : QString();
}

QString ScheduleWindow::exportCsv(const QString &path)
{
    return exportFile(path, false);
}

QString ScheduleWindow::exportXlsx(const QString &path)
{
    return exportFile(path, true);
}

void ScheduleWindow::exportXlsxWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, fromUtf8(messages::kActionExportXlsx),
                                                      suggestedFile(messages::kScheduleTitle, QStringLiteral(".xlsx")),
                                                      fromUtf8(messages::kXlsxFilter));
    if (path.isEmpty())
        return;
    const QString failure = exportXlsx(path);
    if (!failure.isEmpty())
        showWarning(this, fromUtf8(messages::kScheduleTitle), failure);
}

void ScheduleWindow::exportCsvWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, fromUtf8(messages::kActionExportCsv),
                                                      suggestedFile(messages::kScheduleTitle, QStringLiteral(".csv")),
                                                      fromUtf8(messages::kCsvFilter));
    if (path.isEmpty())
        return;
    const QString failure = exportCsv(path);
    if (!failure.isEmpty())
        showWarning(this, fromUtf8(messages::kScheduleTitle), failure);
}

QString ScheduleWindow::exportPdf(const QString &path)
{
    DocumentProgressDialog progress(this, current_.rowCount());
    const QString failure = exportSchedulePdf(current_, path, locale_, progress.progress(), model_->subtotals());
    lastExport_ = !failure.isEmpty()     ? ExportStatus::Failed
                  : progress.cancelled() ? ExportStatus::Cancelled
                                         : ExportStatus::Written;
    if (lastExport_ == ExportStatus::Written)
        showStatus(fromUtf8(messages::schedulePdfWritten(path.toStdString())));
    return failure;
}

void ScheduleWindow::exportPdfWithDialog()
{
    if (!confirmLongSchedule(this, current_, locale_, model_->subtotals()))
        return;
    const QString path = QFileDialog::getSaveFileName(this, fromUtf8(messages::kActionExportPdf),
                                                      suggestedFile(messages::kScheduleTitle, QStringLiteral(".pdf")),
                                                      fromUtf8(messages::kPdfFilter));
    if (path.isEmpty())
        return;
    const QString failure = exportPdf(path);
    if (!failure.isEmpty())
        showWarning(this, fromUtf8(messages::kScheduleTitle), failure);
}

std::optional<PrintResult> ScheduleWindow::printOnDefault()
{
    DocumentProgressDialog progress(this, current_.rowCount());
    std::optional<PrintResult> result =
        printScheduleOnDefault(current_, locale_, progress.progress(), model_->subtotals());
    // A script reads the outcome from the result: no box to click away.
    if (result)
        showStatus(result->message);
    return result;
}

void ScheduleWindow::printWithDialog()
{
    if (const std::optional<PrintResult> result = printSchedule(this, current_, locale_, model_->subtotals()))
        showPrintResult(*result);
}

void ScheduleWindow::showPrintResult(const PrintResult &result)
{
    if (result.status == PrintStatus::Accepted || result.status == PrintStatus::SavedToFile) {
        // A confirmation needs no click.
        showStatus(result.message);
        return;
    }
    showWarning(this, fromUtf8(messages::kScheduleTitle), result.message);
}

void ScheduleWindow::showStatus(const QString &message)
{
    status_->setText(message);
    status_->show();
    QTimer::singleShot(6000, status_, [label = status_, message] {
        if (label->text() == message)
            label->hide();
    });
}

QString ScheduleWindow::statusText() const
{
    return status_->isHidden() ? QString() : status_->text();
}

QString ScheduleWindow::selectionText() const
{
    std::vector<std::int64_t> periods;
    for (const QItemSelectionRange &range : table_->selectionModel()->selection())
        for (int line = range.top(); line <= range.bottom(); ++line)
            if (const std::int64_t p = model_->periodOf(line))
                periods.push_back(p);
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
    if (periods.empty())
        return {};
    return fromUtf8(copyRowsText(current_, periods, separators_));
}

QString ScheduleWindow::copyText() const
{
    if (table_->selectionModel()->hasSelection())
        return selectionText();
    std::vector<std::int64_t> periods(static_cast<std::size_t>(current_.rowCount()));
    std::iota(periods.begin(), periods.end(), std::int64_t{1});
    return fromUtf8(copyRowsText(current_, periods, separators_));
}

void ScheduleWindow::copySelection()
{
    const QString t = copyText();
    // Only subtotal lines selected: the header alone would be copied.
    if (t.count(u'\n') <= 1)
        return;
    // Said as it is: a session without a clipboard takes nothing.
    showStatus(fromUtf8(putOnClipboard(t) ? messages::scheduleRowsCopied(t.count(u'\n') - 1)
                                          : std::string(messages::kCopyFailed)));
}

QString ScheduleWindow::showExtras(std::vector<ExtraRepayment> extras)
{
    try {
        current_ = base_.withExtras(std::move(extras));
    } catch (const CalcFailure &failure) {
        return QString::fromUtf8(failure.what());
    }
    refresh();
    return {};
}

QString ScheduleWindow::addExtraRepayment(qint64 afterPeriod, const QString &amount, ExtraMode mode)
{
    std::vector<ExtraRepayment> extras = current_.extras();
    extras.push_back({afterPeriod, CalcValue(amount.toStdString()), mode});
    return showExtras(std::move(extras));
}

void ScheduleWindow::removeExtraRepayment(int index)
{
    std::vector<ExtraRepayment> extras = current_.extras();
    if (index < 0 || index >= static_cast<int>(extras.size()))
        return;
    extras.erase(extras.begin() + index);
    showExtras(std::move(extras));
}

QString ScheduleWindow::addExtraRepayment(const QString &afterPeriod, const QString &amount, ExtraMode mode)
{
    // Typed as a whole number within the plan, or refused with what was
    // typed: never cut or changed.
    const QString typed = afterPeriod.trimmed();
    bool whole = false;
    const qlonglong period = typed.toLongLong(&whole);
    const std::int64_t last = std::max<std::int64_t>(1, current_.rowCount() - 1);
    if (!whole || period < 1 || period > last)
        return fromUtf8(messages::extraPeriodInvalid(afterPeriod.toStdString(), last));
    return addExtraRepayment(period, amount, mode);
}

void ScheduleWindow::openExtraDialog()
{
    const std::unique_ptr<QDialog> made = makeDialog(this, fromUtf8(messages::kExtraTitle));
    QDialog &dialog = *made;
    dialog.setObjectName("extraDialog");
    auto *form = new QFormLayout(&dialog);
    auto *period = new QLineEdit;
    period->setObjectName("afterPeriod");
    period->setText(QStringLiteral("1"));
    form->addRow(withMnemonic(messages::kExtraAfterPeriod, u'D'), period);
    auto *amountEdit = new QLineEdit;
    amountEdit->setObjectName("amount");
    form->addRow(withMnemonic(messages::kExtraAmount, u'I'), amountEdit);
    auto *shorter = new QRadioButton(withMnemonic(messages::kExtraShorterTerm, u'u'));
    shorter->setObjectName("shorterTerm");
    shorter->setChecked(true);
    auto *lower = new QRadioButton(withMnemonic(messages::kExtraLowerInstalment, u'a'));
    lower->setObjectName("lowerInstalment");
    form->addRow(shorter);
    form->addRow(lower);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(fromUtf8(messages::kCancel));
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString failure =
            addExtraRepayment(period->text(), amountEdit->text(),
                              lower->isChecked() ? ExtraMode::LowerInstalment : ExtraMode::ShorterTerm);
        if (failure.isEmpty()) {
            dialog.accept();
            return;
        }
        showWarning(&dialog, fromUtf8(messages::kExtraTitle), failure);
    });
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Wide enough for its whole title, whatever the window system adds.
    const QFontMetrics title(dialog.font());
    dialog.setMinimumWidth(std::max(dialog.sizeHint().width(), title.horizontalAdvance(dialog.windowTitle()) + 160));
    dialog.exec();
}

} // namespace velmora::gui

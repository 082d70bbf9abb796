// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/flows_window.h"

#include "cashflows/amounts.h"
#include "export/flows_csv.h"
#include "export/flows_workbook.h"
#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/chart/profile_chart.h"
#include "qt/chart/schedule_chart.h"
#include "qt/dialogs/files.h"
#include "qt/dialogs/help_dialogs.h"
#include "qt/printing/printing.h"
#include "qt/tools/text_cells.h"
#include "qt/tools/tool_window_keys.h"
#include "qt/window/accessibility.h"
#include "qt/window/flow_layout.h"
#include "qt/window/text.h"
#include "values/utf8.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora::gui {

namespace m = messages;
using cashflows::Flow;

// Edits a series of cash flows in a table and shows its figures and value profile beside it. The
// window owns sheet_, and the model works on that same sheet by reference, so whoever changes the
// rows outside the model must call reset(). Edits of rows go through changed(), which gathers a
// burst into one recompute(); rates, pastes and imports go through settled(), which also asks for
// the listener to be told. The worker's outcome comes back to received(), which fills the labels
// and the chart. Copying and the PDF first call currentFigures(), so that they carry figures of
// the sheet as it is.
FlowsModel::FlowsModel(cashflows::FlowSheet &sheet, Separators separators,
                       std::function<void(const std::string &)> refused, std::function<void()> counted, QObject *parent)
    : QAbstractTableModel(parent), sheet_(sheet), separators_(separators), refused_(std::move(refused)),
      counted_(std::move(counted))
{
}

int FlowsModel::rowCount(const QModelIndex &parent) const
{
    // Only the root has rows: a cell has no children, and a table model answers 0 for it.
    return parent.isValid() ? 0 : static_cast<int>(sheet_.flows().size());
}

int FlowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant FlowsModel::data(const QModelIndex &index, int role) const
{
    // Any other role gets an empty QVariant, which leaves the view to its defaults.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Flow &f = sheet_.flows()[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    // The place counts from 0 while the row header counts from 1: the first row, headed 1, shows
    // "(0)". The editor gets whenText() without the brackets.
    case 0:
        // A row with no period counts as its place: shown greyed in brackets.
        if (f.when == cashflows::When::Position && role == Qt::DisplayRole)
            return QStringLiteral("(%1)").arg(index.row());
        return fromUtf8(cashflows::whenText(f));
    case 1:
        // The editor starts from the plain form of the amount, the same form setData() uses for an
        // amount that is not being edited.
        return fromUtf8(role == Qt::EditRole ? cashflows::plainCentsText(f.cents, separators_)
                                             : cashflows::centsText(f.cents, separators_));
    default:
        return fromUtf8(f.note);
    }
}

QVariant FlowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static constexpr std::string_view names[] = {m::kFlowsColumnWhen, m::kFlowsColumnAmount, m::kFlowsColumnNote};
    return section >= 0 && section < 3 ? fromUtf8(names[section]) : QVariant();
}

Qt::ItemFlags FlowsModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// Reads the whole row again with the one edited text put in, so that a cell is accepted or refused
// together with the rest of its row. On a refusal the sheet keeps the old row and the view is told
// false.
bool FlowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const auto row = static_cast<std::size_t>(index.row());
    const Flow &f = sheet_.flows()[row];
    const std::string text = value.toString().toStdString();
    std::string when = index.column() == 0 ? text : cashflows::whenText(f);
    const std::string amount = index.column() == 1 ? text : cashflows::plainCentsText(f.cents, separators_);
    const std::string note = index.column() == 2 ? text : f.note;
    // row + 1 is the number the row header shows.
    cashflows::FlowReading r = cashflows::readFlow(when, amount, note, separators_, row + 1);
    // Compared before replace(): f refers to the row inside the sheet, and the new flow is moved
    // away by the next line.
    const bool counts = r.flow && !cashflows::countAlike(f, *r.flow);
    std::string failure = r.flow ? sheet_.replace(row, std::move(*r.flow)) : r.error;
    if (!failure.empty()) {
        refused_(failure);
        return false;
    }
    // The three cells are announced, not just the edited one, since the whole row was read again.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 2));
    // An empty text takes away the refusal of an earlier edit.
    refused_({});
    // An edit that countAlike() finds equal for the figures is stored and shown, but starts no new
    // computation.
    if (counts)
        counted_();
    return true;
}

// Called after the sheet's rows have changed. A reset makes the view forget its current cell and
// selection, which is why addRow(), removeRow() and moveRow() set the current cell again
// afterwards.
void FlowsModel::reset()
{
    beginResetModel();
    endResetModel();
}

FlowsWindow::FlowsWindow(Separators separators, QWidget *parent) : QWidget(parent), separators_(separators)
{
    setObjectName(QStringLiteral("flows"));
    setWindowTitle(fromUtf8(m::kFlowsTitle));
    announceAsWindow(*this);
    // The model keeps a reference to sheet_, so setSheet() assigns into that member and the model
    // goes on seeing the right sheet.
    model_ = new FlowsModel(
        sheet_, separators_, [this](const std::string &text) { refuse(text); }, [this] { changed(); }, this);

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("flowsTable"));
    table_->setModel(model_);
    table_->setAccessibleName(fromUtf8(m::kFlowsTableName));
    // Tab leaves the table, the arrows move in it; the current cell shows in
    // every theme.
    leaveTableByTab(*table_);
    table_->setItemDelegate(new TextCellDelegate(table_));
    // The note, the last column, takes the width the first two leave.
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows of one height: nothing is measured row by row, however many.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->setColumnWidth(0, 130);
    table_->setColumnWidth(1, 150);

    // Each with its Alt+letter.
    const auto button = [this](std::string_view text, QChar key, const char *name, auto slot) {
        auto *b = new QPushButton(withMnemonic(text, key));
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // On as many lines as the window's width needs, "Chiudi" on the right.
    auto *buttons = new QHBoxLayout;
    auto *actions = new FlowLayout;
    buttons->addLayout(actions, 1);
    actions->addWidget(button(m::kFlowsAdd, u'A', "add", [this] { addRow(); }));
    actions->addWidget(button(m::kFlowsRemove, u'R', "remove", [this] { removeRow(); }));
    actions->addWidget(button(m::kFlowsUp, u'S', "up", [this] { moveRow(-1); }));
    actions->addWidget(button(m::kFlowsDown, u'G', "down", [this] { moveRow(1); }));
    actions->addWidget(button(m::kFlowsPaste, u'I', "paste", [this] { paste(QApplication::clipboard()->text()); }));
    actions->addWidget(button(m::kFlowsImport, u'm', "import", [this] { importCsv(); }));
    actions->addWidget(button(m::kFlowsExportCsv, u'E', "export", [this] { exportCsv(); }));
    actions->addWidget(button(m::kActionExportXlsx, u'f', "xlsx", [this] { exportWorkbook(); }));
    actions->addWidget(button(m::kFlowsCopy, u'C', "copy", [this] { copyAll(); }));
    actions->addWidget(button(m::kActionExportPdf, u'P', "pdf", [this] { exportPdfReport(); }));
    buttons->addWidget(button(m::kFlowsClose, u'h', "close", [this] { close(); }));

    auto *help = new QLabel(fromUtf8(m::kFlowsHelp));
    help->setWordWrap(true);
    refusal_ = new QLabel;
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    colourAsWarning(*refusal_);

    auto *rates = new QFormLayout;
    const auto rateEdit = [this](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(140);
        return e;
    };
    rate_ = rateEdit("rate");
    finance_ = rateEdit("finance");
    reinvest_ = rateEdit("reinvest");
    rates->addRow(fromUtf8(m::kFlowsRate), rate_);
    rates->addRow(fromUtf8(m::kFlowsFinance), finance_);
    rates->addRow(fromUtf8(m::kFlowsReinvest), reinvest_);
    // The three rates share rateEdited() and differ only in the field read and the setter called.
    connect(rate_, &QLineEdit::editingFinished, this, [this] { rateEdited(rate_, &cashflows::FlowSheet::setRate); });
    connect(finance_, &QLineEdit::editingFinished, this,
            [this] { rateEdited(finance_, &cashflows::FlowSheet::setFinance); });
    connect(reinvest_, &QLineEdit::editingFinished, this,
            [this] { rateEdited(reinvest_, &cashflows::FlowSheet::setReinvest); });

    status_ = new QLabel(fromUtf8(m::kFlowsComputing));
    status_->setObjectName(QStringLiteral("status"));
    status_->hide();
    results_ = new QLabel;
    results_->setObjectName(QStringLiteral("results"));
    results_->setWordWrap(true);
    results_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    results_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(help);
    leftLayout->addWidget(table_, 1);
    leftLayout->addWidget(refusal_);

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(rates);
    rightLayout->addWidget(status_);
    rightLayout->addWidget(results_);
    // May give no chart. The stretch then keeps the figures at the top, and received() skips the
    // chart's part.
    chart_ = makeChartView(right);
    if (chart_) {
        describeChart(*chart_, m::kFlowsProfile, m::kFlowsProfileEmpty);
        chart_->setMinimumHeight(200);
        rightLayout->addWidget(chart_, 1);
    } else {
        rightLayout->addStretch(1);
    }

    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(fromUtf8(m::kFlowsTitle));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // This context also covers the table's child widgets, so the key works wherever the focus is
    // inside the table.
    auto *pasteKey = new QShortcut(QKeySequence::Paste, table_);
    pasteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pasteKey, &QShortcut::activated, this, [this] { paste(QApplication::clipboard()->text()); });
    auto *deleteKey = new QShortcut(QKeySequence::Delete, table_);
    // Only while the table itself has the focus: in an open cell editor Delete must erase a
    // character, not the row.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { removeRow(); });

    resize(1100, 700);
    // An outcome that comes in while a change waits to be asked for is of
    // the series before it.
    worker_ = std::make_unique<FlowsWorker>(*this, [this](FlowsOutcome o) {
        if (!pending_)
            received(std::move(o));
    });
    // Comes last because it needs worker_, and the outcome needs the labels made above.
    recompute();
}

// Takes a whole sheet from outside. setText() does not emit editingFinished, so filling the rates
// does not run rateEdited(), and this call does not itself ask for the listener to be told.
void FlowsWindow::setSheet(const cashflows::FlowSheet &sheet)
{
    sheet_ = sheet;
    rate_->setText(fromUtf8(sheet_.rateText()));
    finance_->setText(fromUtf8(sheet_.financeText()));
    reinvest_->setText(fromUtf8(sheet_.reinvestText()));
    model_->reset();
    refuse({});
    recompute();
}

QString FlowsWindow::refusal() const
{
    return refusal_->text();
}

void FlowsWindow::refuse(const std::string &text)
{
    refusal_->setText(fromUtf8(text));
}

// Changes come in bursts (a paste, typing): the figures are computed once,
// when the events of the burst are done.
void FlowsWindow::changed()
{
    // Set at once, not in the timer, so that currentFigures() called before the timer fires
    // computes anew instead of giving the old figures.
    computing_ = true; // the figures shown are no longer the sheet's
    if (pending_)
        return;
    pending_ = true;
    // A zero timer fires once control is back in the event loop. Ten calls to changed() in one
    // handler find pending_ set from the second on and lead to one recompute().
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        recompute();
    });
}

namespace {

QString escaped(const std::string &s)
{
    return fromUtf8(s).toHtmlEscaped();
}

// Joins the roots in bold and puts the sentence under them in italics: two roots "a" and "b" give
// "a; b", a line break, then the sentence. Without roots the sentence stands alone in plain type.
QString rootsText(const std::vector<std::string> &roots, const std::string &sentence)
{
    QString list;
    for (const std::string &r : roots)
        list += (list.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("<b>%1</b>").arg(escaped(r));
    if (list.isEmpty())
        return escaped(sentence);
    return list + QStringLiteral("<br><i>%1</i>").arg(escaped(sentence));
}

} // namespace

void FlowsWindow::recompute()
{
    computing_ = true;
    // The flows are copied into the request, so a later edit of the sheet does not change what was
    // asked.
    FlowsRequest request{worker_->storage(), sheet_.rates(), separators_};
    request.flows.assign(sheet_.flows().begin(), sheet_.flows().end());
    worker_->request(std::move(request));
    // Said only when it takes long enough to be seen.
    QTimer::singleShot(150, this, [this] { status_->setVisible(computing_); });
}

// Shows one outcome in the results label, to the screen reader and in the chart, and lastly tells
// the listener if settled() asked for it. It runs for the worker's outcomes and for those
// currentFigures() computes on the spot.
void FlowsWindow::received(FlowsOutcome outcome)
{
    computing_ = false;
    status_->hide();
    const cashflows::Figures &f = outcome.figures;
    // Kept in the window because copying, the PDF and the listener use these texts after the
    // outcome is gone.
    figures_ = std::move(outcome.text);
    QString html;
    // An error takes the place of the whole table.
    if (!figures_.error.empty()) {
        html = escaped(figures_.error);
    } else {
        const auto row = [&html](std::string_view name, const QString &value) {
            // The value is HTML already, escaped by its caller, and goes in as it is; only the
            // name is escaped here.
            html +=
                QStringLiteral("<tr><td valign=top>%1</td><td>%2</td></tr>").arg(fromUtf8(name).toHtmlEscaped(), value);
        };
        html = QStringLiteral("<table cellspacing=4>");
        row(m::kFlowsNpv, QStringLiteral("<b>%1</b>").arg(escaped(figures_.npv)));
        row(m::kFlowsNpvSpreadsheet, escaped(figures_.npvSpreadsheet));
        row(m::kFlowsIrr, rootsText(figures_.irr, figures_.irrSentence));
        row(m::kFlowsMirr, escaped(figures_.mirr));
        row(m::kFlowsXnpv, escaped(figures_.xnpv));
        // An undated series has no roots to list here, only the sentence.
        row(m::kFlowsXirr, f.dated ? rootsText(figures_.xirr, figures_.xirrSentence) : escaped(figures_.xirrSentence));
        row(m::kFlowsPayback, escaped(figures_.payback));
        row(m::kFlowsDiscountedPayback, escaped(figures_.discountedPayback));
        html += QStringLiteral("</table>");
    }
    results_->setText(html);
    // The main figures for a screen reader, as they are shown; a series
    // typed into that keeps them is not told again.
    const std::vector<std::string> &roots = f.dated ? figures_.xirr : figures_.irr;
    announce(*this,
             fromUtf8(figures_.error.empty()
                          ? m::flowsAnnouncement(f.dated, f.dated ? figures_.xnpv : figures_.npv, roots,
                                                 f.dated ? figures_.xirrSentence : figures_.irrSentence)
                          : figures_.error),
             Repeat::Never);
    if (chart_) {
        ProfileData data;
        data.valueName = fromUtf8(f.dated ? m::kFlowsXnpv : m::kFlowsNpv);
        data.rootName = fromUtf8(m::kFlowsRoots);
        data.rateAxis = fromUtf8(m::kFlowsProfileRate);
        for (const cashflows::ProfilePoint &p : outcome.profile)
            data.values.emplace_back(p.ratePercent, p.value);
        // Roots are fractions and the axis is in per cent: 0.05 is drawn at 5, on the same scale
        // as ratePercent.
        for (const cashflows::Root &r : (f.dated ? f.xirr : f.irr).roots)
            data.roots.push_back(r.rate * 100);
        // The value grows without bound towards -100 %: the values' axis
        // covers the middle of the values (a tenth cut at either end), always
        // with zero, so that the roots stay readable.
        std::vector<double> ys;
        for (const auto &point : data.values)
            ys.push_back(point.second);
        double lo = 0, hi = 0;
        if (!ys.empty()) {
            std::sort(ys.begin(), ys.end());
            // With 40 points a tenth is 4, so the range runs from ys[4] to ys[35]; with fewer than
            // ten points nothing is cut. Zero widens the range when the values all lie on one side
            // of it.
            lo = std::min(0.0, ys[ys.size() / 10]);
            hi = std::max(0.0, ys[ys.size() - 1 - ys.size() / 10]);
        }
        const auto label = [this](double at) {
            // Whole numbers with the user's grouping: the ticks are round.
            const std::string cents = cashflows::centsText(std::llround(at) * 100, separators_);
            char decimal[4];
            const std::size_t decimalSize = utf8::encode(separators_.decimal, decimal);
            return fromUtf8(std::string_view(cents).substr(0, cents.size() - 2 - decimalSize));
        };
        data.valueTicks = roundTicksBetween(lo, hi, 4, true, label);
        if (!data.values.empty()) {
            const double first = data.values.front().first, last = data.values.back().first;
            // Round ticks can fall outside the rates computed; only those within the first and
            // last rate are kept.
            for (const ChartTick &t : roundTicksBetween(first, last, 6, true, label))
                if (t.at >= first && t.at <= last)
                    data.rateTicks.push_back(t);
        }
        showProfile(chart_, data);
        describeChart(*chart_, m::kFlowsProfile,
                      data.values.empty()
                          ? std::string(m::kFlowsProfileEmpty)
                          : m::profileDescription(f.dated, label(data.values.front().first).toStdString(),
                                                  label(data.values.back().first).toStdString(), roots));
    }
    // The flag is cleared before the call, so a listener that leads back to settled() can set it
    // anew. An outcome with an error uses up the flag without telling the listener.
    if (settling_) {
        settling_ = false;
        if (listener_ && figures_.error.empty())
            listener_(sheet_, figures_);
    }
}

// Gives figures that match the sheet now. While a computation is awaited or about to be asked for,
// it computes here and waits, then passes the result through received(), so that the window shows
// the same figures the caller gets.
const cashflows::FiguresText &FlowsWindow::currentFigures()
{
    if (computing_) {
        FlowsOutcome now = computeFlows({sheet_.flows(), sheet_.rates(), separators_});
        now.ticket = worker_->latest();
        received(std::move(now));
    }
    return figures_;
}

// Marks the next outcome received as one to tell the listener of. An outcome dropped because a
// change is pending leaves the mark in place for the one after it.
void FlowsWindow::settled()
{
    settling_ = true;
    recompute();
}

// Offers the field's text to the setter given. A refused text stays in the field with its reason
// shown, and nothing is computed.
void FlowsWindow::rateEdited(QLineEdit *edit, std::string (cashflows::FlowSheet::*set)(std::string_view, Separators))
{
    const std::string failure = (sheet_.*set)(edit->text().toStdString(), separators_);
    refuse(failure);
    if (failure.empty())
        settled();
}

void FlowsWindow::addRow()
{
    Flow f;
    // The new row carries on from the last one: after period 5 comes period 6, with the same kind
    // of "when" and the same date. In an empty sheet it starts from Flow's defaults.
    if (!sheet_.flows().empty()) {
        const Flow &last = sheet_.flows().back();
        f.when = last.when;
        f.period = last.period + 1;
        f.date = last.date;
    }
    const std::string failure = sheet_.add(f);
    refuse(failure);
    if (!failure.empty())
        return;
    model_->reset();
    // The amount's cell of the new row is opened for typing, since its "when" has been proposed
    // already.
    const QModelIndex index = model_->index(model_->rowCount() - 1, 1);
    table_->setCurrentIndex(index);
    table_->edit(index);
    changed();
}

void FlowsWindow::removeRow()
{
    const QModelIndex at = table_->currentIndex();
    if (!at.isValid())
        return;
    const std::string failure = sheet_.remove(static_cast<std::size_t>(at.row()));
    refuse(failure);
    if (!failure.empty())
        return;
    model_->reset();
    // The index from before the reset is used only for its row and column numbers. The row that
    // moved up becomes current; after removing the last of 5 rows, at 4, it is row 3. In an
    // emptied table the index is invalid and no cell is current.
    table_->setCurrentIndex(model_->index(std::min(at.row(), model_->rowCount() - 1), at.column()));
    changed();
}

void FlowsWindow::moveRow(int by)
{
    const QModelIndex at = table_->currentIndex();
    // The first row cannot go up nor the last one down; nothing is said then.
    if (!at.isValid() || at.row() + by < 0 || at.row() + by >= model_->rowCount())
        return;
    const std::string failure =
        sheet_.move(static_cast<std::size_t>(at.row()), static_cast<std::size_t>(at.row() + by));
    refuse(failure);
    if (!failure.empty())
        return;
    model_->reset();
    // The current cell follows the moved row, so pressing the button again moves the same row
    // further.
    table_->setCurrentIndex(model_->index(at.row() + by, at.column()));
    changed();
}

// Adds the rows read to the end of the series, unlike importCsv(), which puts the file's rows in
// place of it.
void FlowsWindow::paste(const QString &text)
{
    FlowsImport read = readFlowsCsvText(text.toStdString(), separators_);
    if (!read.error.empty()) {
        // The reader's error must begin with kFlowsCsvNotRead: that opening is cut off and the one
        // for pastes put before the reason.
        std::string reason = read.error.substr(m::kFlowsCsvNotRead.size());
        refuse(std::string(m::kFlowsPasteNotRead) + reason);
        return;
    }
    std::vector<Flow> all = sheet_.flows();
    all.insert(all.end(), std::make_move_iterator(read.flows.begin()), std::make_move_iterator(read.flows.end()));
    // The old and new rows are offered as one series, so the sheet judges them together.
    const std::string failure = sheet_.replaceAll(std::move(all));
    refuse(failure.empty() ? std::string() : std::string(m::kFlowsPasteNotDone) + failure);
    if (!failure.empty())
        return;
    model_->reset();
    settled();
}

void FlowsWindow::importCsv()
{
    // The button's ellipsis does not belong in the dialog's title.
    const QString path = QFileDialog::getOpenFileName(this, fromUtf8(m::kFlowsImport).remove(QChar(0x2026)),
                                                      documentsFolder(), fromUtf8(m::kFlowsOpenFilter));
    if (path.isEmpty())
        return;
    FlowsImport read = readFlowsCsv(path.toStdString(), separators_);
    std::string failure = read.error;
    // The sheet is touched only if the file was read without an error; either refusal is shown the
    // same way.
    if (failure.empty())
        failure = sheet_.replaceAll(std::move(read.flows));
    refuse(failure);
    if (!failure.empty())
        return;
    model_->reset();
    settled();
}

void FlowsWindow::exportCsv()
{
    const QString path =
        QFileDialog::getSaveFileName(this, fromUtf8(m::kFlowsExportCsv).remove(QChar(0x2026)),
                                     suggestedFile(m::kFlowsTitle, QStringLiteral(".csv")), fromUtf8(m::kCsvFilter));
    if (path.isEmpty())
        return;
    // Only the flows go to the writer, not the rates; writeFlowsWorkbook() gets the whole sheet.
    const ExportResult written = writeFlowsCsv(sheet_.flows(), path.toStdString(), separators_);
    refuse(written.status == ExportStatus::Failed ? written.message : std::string());
}

void FlowsWindow::exportWorkbook()
{
    const QString path =
        QFileDialog::getSaveFileName(this, fromUtf8(m::kActionExportXlsx).remove(QChar(0x2026)),
                                     suggestedFile(m::kFlowsTitle, QStringLiteral(".xlsx")), fromUtf8(m::kXlsxFilter));
    if (path.isEmpty())
        return;
    const ExportResult written = writeFlowsWorkbook(sheet_, path.toStdString(), separators_);
    refuse(written.status == ExportStatus::Failed ? written.message : std::string());
}

void FlowsWindow::exportPdfReport()
{
    const QString path =
        QFileDialog::getSaveFileName(this, fromUtf8(m::kActionExportPdf).remove(QChar(0x2026)),
                                     suggestedFile(m::kFlowsTitle, QStringLiteral(".pdf")), fromUtf8(m::kPdfFilter));
    if (path.isEmpty())
        return;
    // currentFigures() may compute before the report is made, so the PDF does not pair new flows
    // with old figures. The text exportPdf() returns replaces the refusal shown.
    refuse(exportPdf(flowsReport(sheet_, currentFigures(), separators_), path, QLocale::system()).toStdString());
}

void FlowsWindow::copyAll()
{
    // A session without a clipboard takes nothing: said, never left unsaid.
    if (!putOnClipboard(fromUtf8(flowsCopyText(sheet_, currentFigures(), separators_))))
        refuse(std::string(m::kCopyFailed));
}

} // namespace velmora::gui

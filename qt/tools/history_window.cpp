// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/history_window.h"

#include "history/workbook.h"
#include "qt/dialogs/dialog_look.h"
#include "qt/tools/tool_window_keys.h"

#include "qt/app/history_setting.h"

#include "messages/messages.h"
#include "qt/app/separators.h"
#include "qt/dialogs/files.h"
#include "qt/dialogs/help_dialogs.h"
#include "qt/printing/history_report.h"
#include "qt/tools/text_cells.h"
#include "qt/window/text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace velmora::gui {
namespace {

namespace msg = velmora::messages;

// How long typing must pause before the search runs.
constexpr int kSearchDelayMs = 250;
// Column widths are measured on at most this many rows, never on all of them.
constexpr int kWidthSample = 50;

// A cell of the copied text: tabs and line breaks would split the entry.
QString flat(QString s)
{
    for (QChar &c : s)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return s;
}

} // namespace

// ---------------------------------------------------------------- HistoryModel

HistoryModel::HistoryModel(const history::Store *store, const QLocale &locale, QObject *parent)
    : QAbstractTableModel(parent), store_(store), locale_(locale)
{
    reload();
}

void HistoryModel::setStore(const history::Store *store)
{
    store_ = store;
    reload();
}

void HistoryModel::setFilter(const QString &text)
{
    filter_ = text;
    reload();
}

void HistoryModel::reload()
{
    beginResetModel();
    blocks_.clear();
    readOrder_.clear();
    const std::int64_t n = store_ ? store_->count(history::Filter{filter_.toStdString()}) : 0;
    // With no search, the count is that of every entry: not counted twice.
    seen_ = now(filter_.isEmpty() ? std::optional<std::int64_t>(n) : std::nullopt);
    rows_ = static_cast<int>(std::clamp<std::int64_t>(n, 0, INT_MAX));
    endResetModel();
}

HistoryModel::Seen HistoryModel::now(std::optional<std::int64_t> entries) const
{
    if (!store_)
        return {};
    Seen s;
    s.changes = store_->changes();
    s.entries = entries ? *entries : store_->count({});
    const std::vector<history::Record> newest = store_->page({}, 0, 1);
    s.newest = newest.empty() ? 0 : newest.front().id;
    return s;
}

bool HistoryModel::outdated() const
{
    return store_ && !(now() == seen_);
}

const history::Record *HistoryModel::recordAt(int row) const
{
    if (!store_ || row < 0 || row >= rows_)
        return nullptr;
    const qint64 block = row / kBlock;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        if (readOrder_.size() >= kBlocksKept) {
            blocks_.remove(readOrder_.front());
            readOrder_.pop_front();
        }
        it = blocks_.insert(block, store_->page(history::Filter{filter_.toStdString()}, block * kBlock, kBlock));
        readOrder_.push_back(block);
    }
    const std::size_t at = static_cast<std::size_t>(row - block * kBlock);
    // Another program may have removed entries since the count: a short block.
    return at < it->size() ? &(*it)[at] : nullptr;
}

QString HistoryModel::timeText(const std::string &utc) const
{
    return historyTimeText(utc, locale_);
}

QString HistoryModel::cellText(const history::Record &record, int column) const
{
    switch (column) {
    case Time:
        return timeText(record.time);
    case Topic:
        return fromUtf8(record.caption);
    case Result:
        return fromUtf8(record.result);
    case Data: {
        QStringList answers;
        for (const std::string &a : record.answers)
            answers << fromUtf8(a);
        return answers.join(QStringLiteral("; "));
    }
    default:
        return {};
    }
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const history::Record *r = recordAt(index.row());
    if (!r)
        return {};
    if (role == Qt::ToolTipRole) {
        // The whole entry: the answers one a line and the formula.
        if (index.column() != Data)
            return {};
        QStringList lines;
        for (const std::string &a : r->answers)
            lines << fromUtf8(a);
        if (!r->formula.empty())
            lines << fromUtf8(r->formula);
        return lines.join(u'\n');
    }
    return cellText(*r, index.column());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // clang-format off
    switch (section) {
    case Time: return fromUtf8(msg::kHistoryColumnTime);
    case Topic: return fromUtf8(msg::kHistoryColumnTopic);
    case Result: return fromUtf8(msg::kHistoryColumnResult);
    case Data: return fromUtf8(msg::kHistoryColumnData);
    default: return {};
    }
    // clang-format on
}

// --------------------------------------------------------------- HistoryWindow

HistoryWindow::HistoryWindow(history::Keeper &keeper, Reopen reopen, const QLocale &locale, QWidget *parent,
                             Opening opening)
    : QWidget(parent), keeper_(keeper), reopen_(std::move(reopen)), locale_(locale)
{
    setWindowFlag(Qt::Window);
    setObjectName("History");
    setWindowTitle(fromUtf8(msg::kHistoryTitle));

    auto *layout = new QVBoxLayout(this);
    note_ = new QLabel;
    note_->setObjectName("note");
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(note_, 1);

    model_ = new HistoryModel(nullptr, locale_, this);

    searchDelay_ = new QTimer(this);
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(kSearchDelayMs);
    connect(searchDelay_, &QTimer::timeout, this, &HistoryWindow::applySearch);

    dontKeep_ = new QCheckBox(withMnemonic(msg::kHistoryDontKeep, u'N'));
    dontKeep_->setObjectName("dontKeep");
    // The setting is the user's choice; applying it here as well keeps the
    // keeper in step even if nothing applied it at start.
    dontKeep_->setChecked(!historyRecordingEnabled());
    keeper_.setRecording(!dontKeep_->isChecked());
    connect(dontKeep_, &QCheckBox::toggled, this, &HistoryWindow::setDontKeep);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(dontKeep_);
    // The short line that says which file an export wrote, for a while.
    status_ = new QLabel;
    status_->setObjectName("status");
    status_->hide();
    bottom->addWidget(status_);
    bottom->addStretch(1);
    auto *close = new QPushButton(withMnemonic(msg::kActionClose, u'h'));
    close->setObjectName("close");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // As in the program's other windows.
    auto *printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, this, &HistoryWindow::printWithDialog);
    announceAsWindow(*this);

    // The writer thread may still be creating or checking the file: without
    // a store the window says so, and takes the store when it is ready.
    if (opening == Opening::AfterFirstFrame) {
        steps_ = Steps::WaitingForShow;
    } else {
        attachStore();
        if (!store_)
            showNote();
    }
    resize(900, 540);
}

bool HistoryWindow::attachStore()
{
    if (store_ || !openStore())
        return false;
    buildTable();
    finishTable();
    return true;
}

bool HistoryWindow::openStore()
{
    store_ = keeper_.store();
    if (!store_)
        return false;
    model_->setStore(store_);
    return true;
}

void HistoryWindow::finishTable()
{
    showNote();
    updateCount();
    updateActions();
    sizeColumns();
}

void HistoryWindow::attachInSteps()
{
    // Each step in a pass of its own, the table's own first paint in the
    // next: a history of 100 000 entries takes a few milliseconds to open
    // and count, as many to make its table, fewer to size its columns.
    steps_ = Steps::Running;
    QTimer::singleShot(0, this, [this] {
        if (store_ || !openStore()) {
            steps_ = Steps::None;
            if (!store_)
                showNote();
            else if (std::exchange(refreshAfterSteps_, false))
                refresh();
            return;
        }
        QTimer::singleShot(0, this, [this] {
            // The focus the window took as it showed, when the table was not
            // there yet, goes where it would have gone with the table.
            QWidget *shownWith = focusWidget();
            buildTable();
            if (shownWith && focusWidget() == shownWith)
                for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
                    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
                        w->setFocus(Qt::OtherFocusReason);
                        break;
                    }
            QTimer::singleShot(0, this, [this] {
                finishTable();
                steps_ = Steps::None;
                // What was recorded while the table was being made.
                if (std::exchange(refreshAfterSteps_, false))
                    refresh();
            });
        });
    });
}

void HistoryWindow::showNote()
{
    // A damaged file moved aside, or a newer file opened read-only, is told
    // here once; a history that stays read-only keeps its note.
    const QString notice = fromUtf8(keeper_.takeNotice());
    if (!notice.isEmpty() || store_)
        noteText_ = notice;
    if (!store_)
        noteText_ = fromUtf8(msg::kHistoryCannotKeep);
    else if (store_->readOnly() && noteText_.isEmpty())
        noteText_ = store_->notice().empty() ? fromUtf8(msg::kHistoryReadOnly) : fromUtf8(store_->notice());
    note_->setText(noteText_);
    note_->setVisible(!noteText_.isEmpty());
}

void HistoryWindow::buildTable()
{
    auto *body = new QWidget;
    body->setObjectName("entries");
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setObjectName("search");
    search_->setPlaceholderText(fromUtf8(msg::kHistorySearch));
    search_->setAccessibleName(fromUtf8(msg::kHistorySearchName));
    search_->setClearButtonEnabled(true);
    // The clear button Qt adds says what it does, to a screen reader too.
    for (QAction *a : search_->actions()) {
        a->setText(fromUtf8(msg::kHistoryClearSearch));
        a->setToolTip(fromUtf8(msg::kHistoryClearSearch));
    }
    for (QToolButton *b : search_->findChildren<QToolButton *>())
        b->setAccessibleName(fromUtf8(msg::kHistoryClearSearch));
    connect(search_, &QLineEdit::textChanged, searchDelay_, qOverload<>(&QTimer::start));
    connect(search_, &QLineEdit::returnPressed, this, &HistoryWindow::applySearch);
    top->addWidget(search_, 1);
    count_ = new QLabel;
    count_->setObjectName("count");
    top->addWidget(count_);
    layout->addLayout(top);
    table_ = new QTableView;
    table_->setObjectName("table");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setItemDelegate(new TextCellDelegate(table_));
    table_->verticalHeader()->hide();
    // Fixed heights, and widths from a sample: nothing measures every row.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(fromUtf8(msg::kHistoryTableName));
    leaveTableByTab(*table_);
    table_->installEventFilter(this);
    connect(table_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        selectRow(index.row());
        reopenSelected();
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryWindow::updateActions);
    connect(model_, &QAbstractItemModel::modelReset, this, &HistoryWindow::updateActions);
    layout->addWidget(table_, 1);

    auto *buttons = new QHBoxLayout;
    // Every button has its Alt+letter.
    auto button = [&](const char *name, std::string_view caption, QChar key, auto slot) {
        auto *b = new QPushButton(withMnemonic(caption, key));
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    reopenButton_ = button("reopen", msg::kHistoryReopen, u'R', &HistoryWindow::reopenSelected);
    copyButton_ = button("copy", msg::kActionCopy, u'o', &HistoryWindow::copySelection);
    exportButton_ = button("exportCsv", msg::kActionExportCsv, u'C', &HistoryWindow::exportCsvWithDialog);
    exportXlsxButton_ = button("exportXlsx", msg::kActionExportXlsx, u'f', &HistoryWindow::exportXlsxWithDialog);
    printButton_ = button("print", msg::kActionPrint, u'S', &HistoryWindow::printWithDialog);
    deleteButton_ = button("delete", msg::kHistoryDelete, u'E', &HistoryWindow::askRemoveSelected);
    clearButton_ = button("clear", msg::kHistoryClear, u'l', &HistoryWindow::askClearHistory);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Between the note, which now takes only its own height, and the bottom row.
    auto *outer = static_cast<QVBoxLayout *>(this->layout());
    outer->setStretch(0, 0);
    outer->insertWidget(1, body, 1);
    // Shown now also when the window is already on screen.
    body->show();
    // Tab goes from the last button of the table's row on to "Non conservare".
    setTabOrder(clearButton_, dontKeep_);
}

HistoryWindow::~HistoryWindow() = default;

bool HistoryWindow::readOnly() const
{
    return !store_ || store_->readOnly();
}

QString HistoryWindow::noteText() const
{
    return noteText_;
}

int HistoryWindow::rowCount() const
{
    return model_->rowCount();
}

void HistoryWindow::reload()
{
    model_->reload();
    updateCount();
}

void HistoryWindow::setSearch(const QString &text)
{
    if (!search_)
        return;
    const QSignalBlocker quiet(search_);
    search_->setText(text);
    applySearch();
}

void HistoryWindow::applySearch()
{
    searchDelay_->stop();
    if (!search_ || search_->text() == model_->filter())
        return;
    model_->setFilter(search_->text());
    updateCount();
    if (table_)
        table_->scrollToTop();
}

bool HistoryWindow::selectRow(int row)
{
    if (!table_ || row < 0 || row >= model_->rowCount())
        return false;
    const QModelIndex index = model_->index(row, 0);
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(index);
    return true;
}

std::vector<int> HistoryWindow::selectedRows() const
{
    std::vector<int> rows;
    if (!table_)
        return rows;
    for (const QItemSelectionRange &range : table_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool HistoryWindow::reopenSelected()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return false;
    // The current row when it is among the selected ones, else the newest.
    const int current = table_->currentIndex().row();
    const int row = std::binary_search(rows.begin(), rows.end(), current) ? current : rows.front();
    const history::Record *r = model_->recordAt(row);
    if (!r)
        return false;
    // A copy: the callback may record or reload, which frees the block.
    const history::Record record = *r;
    if (reopen_)
        reopen_(record);
    return true;
}

QString HistoryWindow::selectionText() const
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return {};
    QStringList lines;
    QStringList header;
    for (int c = 0; c < HistoryModel::ColumnCount; ++c)
        header << model_->headerData(c, Qt::Horizontal).toString();
    lines << header.join(u'\t');
    for (int row : rows) {
        const history::Record *r = model_->recordAt(row);
        if (!r)
            continue;
        QStringList cells;
        for (int c = 0; c < HistoryModel::ColumnCount; ++c)
            cells << flat(model_->cellText(*r, c));
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

void HistoryWindow::copySelection()
{
    const QString t = selectionText();
    // A session without a clipboard takes nothing: said, never left unsaid.
    if (!t.isEmpty() && !putOnClipboard(t))
        showStatus(fromUtf8(msg::kCopyFailed));
}

QString HistoryWindow::exportCsv(const QString &path)
{
    if (!store_)
        return fromUtf8(msg::kHistoryCannotKeep);
    const std::string failure =
        history::writeCsv(std::filesystem::path(QFile::encodeName(path).toStdString()), *store_,
                          history::Filter{model_->filter().toStdString()}, separatorsOf(locale_).decimal);
    if (failure.empty())
        showStatus(fromUtf8(msg::historyFileWritten(path.toStdString())));
    return fromUtf8(failure);
}

QString HistoryWindow::exportXlsx(const QString &path)
{
    if (!store_)
        return fromUtf8(msg::kHistoryCannotKeep);
    const std::string failure =
        history::writeWorkbook(std::filesystem::path(QFile::encodeName(path).toStdString()), *store_,
                               history::Filter{model_->filter().toStdString()}, separatorsOf(locale_));
    if (failure.empty())
        showStatus(fromUtf8(msg::historyFileWritten(path.toStdString())));
    return fromUtf8(failure);
}

void HistoryWindow::printWithDialog()
{
    if (!store_ || model_->rowCount() == 0)
        return;
    const std::optional<PrintResult> result =
        printHistory(this, *store_, history::Filter{model_->filter().toStdString()}, locale_);
    if (!result)
        return;
    if (result->status == PrintStatus::Accepted || result->status == PrintStatus::SavedToFile)
        // A confirmation needs no click.
        showStatus(result->message);
    else
        warn(result->message);
}

void HistoryWindow::showStatus(const QString &message)
{
    status_->setText(message);
    status_->show();
    QTimer::singleShot(6000, status_, [label = status_, message] {
        if (label->text() == message)
            label->hide();
    });
}

QString HistoryWindow::statusText() const
{
    return status_->isHidden() ? QString() : status_->text();
}

void HistoryWindow::exportXlsxWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, fromUtf8(msg::kActionExportXlsx),
                                                      QDir(documentsFolder()).filePath(fromUtf8(msg::kHistoryXlsxName)),
                                                      fromUtf8(msg::kXlsxFilter));
    if (path.isEmpty())
        return;
    if (const QString failure = exportXlsx(path); !failure.isEmpty())
        warn(failure);
}

void HistoryWindow::exportCsvWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, fromUtf8(msg::kActionExportCsv),
                                                      suggestedFile(msg::kHistoryCsvCaption, QStringLiteral(".csv")),
                                                      fromUtf8(msg::kCsvFilter));
    if (path.isEmpty())
        return;
    if (const QString failure = exportCsv(path); !failure.isEmpty())
        warn(failure);
}

QString HistoryWindow::removeSelected()
{
    if (!store_ || store_->readOnly())
        return {};
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return {};
    // The ids first: removing changes which record each row shows.
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (int row : rows)
        if (const history::Record *r = model_->recordAt(row))
            ids.push_back(r->id);
    QString failure;
    for (std::int64_t id : ids)
        if (!store_->remove(id)) {
            failure = store_->notice().empty() ? fromUtf8(msg::kHistoryDeleteFailed) : fromUtf8(store_->notice());
            break;
        }
    reload();
    // The entry that took the place of the first one removed.
    selectRow(std::min(rows.front(), model_->rowCount() - 1));
    return failure;
}

QString HistoryWindow::clearHistory()
{
    if (!store_ || store_->readOnly())
        return {};
    // Cleared but its space freed later, or not cleared at all: said as it is.
    const history::Store::Cleared cleared = store_->clear();
    const QString failure = cleared == history::Store::Cleared::All ? QString() : fromUtf8(store_->notice());
    if (cleared != history::Store::Cleared::Not && search_) {
        // Nothing is left to search in.
        const QSignalBlocker quiet(search_);
        search_->clear();
        model_->setFilter({});
    }
    reload();
    return failure;
}

void HistoryWindow::askRemoveSelected()
{
    const std::size_t n = selectedRows().size();
    if (!store_ || store_->readOnly() || n == 0)
        return;
    const auto box = makeMessageBox(QMessageBox::Question, fromUtf8(msg::kHistoryTitle),
                                    fromUtf8(msg::historyDeleteQuestion(static_cast<std::int64_t>(n))),
                                    QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName("deleteQuestion");
    box->button(QMessageBox::Yes)->setText(fromUtf8(msg::kHistoryYes));
    box->button(QMessageBox::No)->setText(fromUtf8(msg::kHistoryNo));
    // A removed entry cannot be brought back: a stray Enter answers "No".
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    if (box->exec() != QMessageBox::Yes)
        return;
    if (const QString failure = removeSelected(); !failure.isEmpty())
        warn(failure);
}

void HistoryWindow::askClearHistory()
{
    if (!store_ || store_->readOnly())
        return;
    const std::unique_ptr<QMessageBox> made =
        makeMessageBox(QMessageBox::Question, fromUtf8(msg::kHistoryTitle), fromUtf8(msg::kHistoryClearQuestion),
                       QMessageBox::Yes | QMessageBox::No, this);
    QMessageBox &box = *made;
    box.setObjectName("clearQuestion");
    box.button(QMessageBox::Yes)->setText(fromUtf8(msg::kHistoryYes));
    box.button(QMessageBox::No)->setText(fromUtf8(msg::kHistoryNo));
    // Clearing cannot be undone: a stray Enter answers "No".
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    if (const QString failure = clearHistory(); !failure.isEmpty())
        warn(failure);
}

void HistoryWindow::setDontKeep(bool checked)
{
    setHistoryRecordingEnabled(!checked);
    keeper_.setRecording(!checked);
}

void HistoryWindow::updateActions()
{
    if (!table_)
        return;
    const bool selected = table_->selectionModel()->hasSelection();
    const bool writable = !store_->readOnly();
    reopenButton_->setEnabled(selected);
    copyButton_->setEnabled(selected);
    exportButton_->setEnabled(model_->rowCount() > 0);
    exportXlsxButton_->setEnabled(model_->rowCount() > 0);
    printButton_->setEnabled(model_->rowCount() > 0);
    deleteButton_->setEnabled(writable && selected);
    clearButton_->setEnabled(writable && (model_->rowCount() > 0 || !model_->filter().isEmpty()));
}

void HistoryWindow::updateCount()
{
    if (!count_)
        return;
    const int n = model_->rowCount();
    if (n > 0)
        count_->setText(fromUtf8(msg::kHistoryEntries) + locale_.toString(n));
    else
        count_->setText(fromUtf8(model_->filter().isEmpty() ? msg::kHistoryEmpty : msg::kHistoryNoMatch));
}

void HistoryWindow::sizeColumns()
{
    if (!table_)
        return;
    const QFontMetricsF metrics(table_->font());
    // The cells' text stands inside the style's margin on either side, as
    // TextCellDelegate paints it; a little more keeps columns apart.
    const int padding = 2 * (table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1) +
                        2 * static_cast<int>(metrics.averageCharWidth());
    // A column is as wide as its widest text in the sample, up to a number of
    // average characters far beyond any window's title or result.
    const int chars = static_cast<int>(std::ceil(metrics.averageCharWidth()));
    // clang-format off
    struct Limits { int column; qreal least; int most; };
    const Limits limits[] = {
        {HistoryModel::Time,   metrics.horizontalAdvance(model_->timeText("2026-12-22T22:22:22Z")), 40 * chars},
        {HistoryModel::Topic,  metrics.horizontalAdvance(fromUtf8(msg::kHistoryColumnTopic)), 90 * chars},
        {HistoryModel::Result, metrics.horizontalAdvance(fromUtf8(msg::kHistoryColumnResult)), 40 * chars},
    };
    // clang-format on
    const int sample = std::min(model_->rowCount(), kWidthSample);
    for (const Limits &l : limits) {
        qreal width = l.least;
        for (int row = 0; row < sample; ++row)
            if (const history::Record *r = model_->recordAt(row))
                width = std::max(width, metrics.horizontalAdvance(model_->cellText(*r, l.column)));
        // Never narrower than the header needs for its own caption.
        const int wanted = std::max(static_cast<int>(std::ceil(width)) + padding,
                                    table_->horizontalHeader()->sectionSizeHint(l.column));
        table_->setColumnWidth(l.column, std::min(wanted, l.most));
    }
}

void HistoryWindow::warn(const QString &sentence)
{
    showWarning(this, fromUtf8(msg::kHistoryTitle), sentence);
}

void HistoryWindow::refresh()
{
    if (steps_ == Steps::Running)
        refreshAfterSteps_ = true;
    if (steps_ != Steps::None)
        return;
    // Opened before the writer had the file ready: asked again each time,
    // and once there the whole history shows.
    if (attachStore())
        return;
    if (model_->outdated())
        reload();
}

bool HistoryWindow::event(QEvent *event)
{
    // Back to the window after computing elsewhere, in this program or
    // another one: what was recorded meanwhile shows.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    const bool result = QWidget::event(event);
    // Its first frame painted, the window reads its store.
    if (event->type() == QEvent::Paint && steps_ == Steps::WaitingForFrame)
        attachInSteps();
    return result;
}

void HistoryWindow::showEvent(QShowEvent *event)
{
    // Results recorded while the window was hidden (also by another
    // program) appear when it shows again.
    if (steps_ == Steps::WaitingForShow)
        steps_ = Steps::WaitingForFrame;
    refresh();
    QWidget::showEvent(event);
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndex current = table_->currentIndex();
            if (current.isValid() && !table_->selectionModel()->isRowSelected(current.row()))
                selectRow(current.row());
            reopenSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora::gui

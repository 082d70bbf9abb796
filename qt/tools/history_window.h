// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Cronologia": every recorded result, newest first, with a search,
// reopening, copy, CSV export, removal and clearing. The table reads the store
// a block of rows at a time, so a history of any length opens at once.
#pragma once

#include "history/keeper.h"
#include "history/store.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace velmora::gui {

// The records of a store that match a filter, as a table. A thin adapter: the
// row count comes from Store::count, the rows from Store::page in blocks, of
// which only the last few read are kept.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Topic, Result, Data, ColumnCount };

    // store may be null (no history): the table is empty.
    HistoryModel(const history::Store *store, const QLocale &locale, QObject *parent = nullptr);

    // The store to show, once there is one.
    void setStore(const history::Store *store);
    // Shows the records matching text (all when empty).
    void setFilter(const QString &text);
    QString filter() const { return filter_; }
    // Counts again and forgets the rows read: the store changed.
    void reload();
    // Whether the store has changed since the rows were counted: written
    // through this store, or by another program (its entries counted, and
    // the newest of them, differ).
    bool outdated() const;

    // The record of a row, or null outside the table. The pointer is good
    // until the next call that reads the store.
    const history::Record *recordAt(int row) const;
    // A cell's text as the table shows it.
    QString cellText(const history::Record &record, int column) const;
    // The recorded UTC time in the user's format and time zone, the year in
    // four digits.
    QString timeText(const std::string &utc) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static constexpr int kBlock = 200;

private:
    static constexpr std::size_t kBlocksKept = 16;

    const history::Store *store_;
    QLocale locale_;
    QString filter_;
    int rows_ = 0;
    // What the store held when counted: its changes(), every entry and the
    // newest one's id.
    struct Seen {
        std::int64_t changes = 0;
        std::int64_t entries = 0;
        std::int64_t newest = 0;
        bool operator==(const Seen &) const = default;
    };
    Seen now(std::optional<std::int64_t> entries = std::nullopt) const;
    Seen seen_;
    mutable QHash<qint64, std::vector<history::Record>> blocks_;
    mutable std::deque<qint64> readOrder_; // oldest read first
};

class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    using Reopen = std::function<void(const history::Record &)>;
    // When the window reads its store: at once, or once it is shown, after
    // its first frame, in steps of a few milliseconds each (opening the store
    // and counting its entries, building the table, sizing its columns), so
    // that a long history keeps neither the first frame nor input waiting.
    enum class Opening { AtOnce, AfterFirstFrame };

    // Shows the keeper's history (opening its store if not open yet); reopen
    // is called with the record the user chose to see again. Dates and the
    // CSV's decimal separator follow locale.
    HistoryWindow(history::Keeper &keeper, Reopen reopen, const QLocale &locale, QWidget *parent = nullptr,
                  Opening opening = Opening::AtOnce);
    ~HistoryWindow() override;

    // Whether there is a history to show, and whether it may be changed.
    bool available() const { return store_ != nullptr; }
    bool readOnly() const;
    // The note shown above the table (a read-only or unavailable history, a
    // damaged file moved aside), or empty.
    QString noteText() const;

    QTableView *table() const { return table_; }
    HistoryModel *model() const { return model_; }
    QLineEdit *searchField() const { return search_; }

    // The line that says which file the last export wrote, while shown.
    QString statusText() const;

    // The rows shown now (those matching the search).
    int rowCount() const;
    // The selected rows as tab-separated text: a header line, then one line
    // per entry (time, topic, result, data).
    QString selectionText() const;

public slots:
    // Reads the store again (after results were recorded); the search stays.
    void reload();
    // Reads it again when it changed since it was read, also by another
    // program; called when the window shows, gets the focus, or the program
    // records a result. While the window has no store (the history's writer
    // was still creating or checking the file when it opened) it asks the
    // keeper again, and shows the history once there is one.
    void refresh();
    // Applies a search at once, without waiting for typing to pause.
    void setSearch(const QString &text);
    // Selects row (0 = newest shown) and scrolls to it; false outside the table.
    bool selectRow(int row);
    // Reopens the entry of the current row; false when no row is selected.
    bool reopenSelected();
    // Writes every entry shown to path as CSV; the Italian sentence of a
    // failure, or empty.
    QString exportCsv(const QString &path);
    void exportCsvWithDialog();
    // The same records as a spreadsheet workbook.
    QString exportXlsx(const QString &path);
    void exportXlsxWithDialog();
    // "Stampa…" (Ctrl+P): the print dialog, then every entry shown, and a
    // short status when printed; nothing while no entry is shown.
    void printWithDialog();
    void copySelection();
    // Removes the selected entries; the Italian sentence of a failure, or empty.
    QString removeSelected();
    // "Elimina": asks first how many entries go, removes them on "Sì".
    void askRemoveSelected();
    // Removes every entry without asking; the sentence of a failure, or empty.
    QString clearHistory();
    // Asks "Cancellare tutta la cronologia?" and clears on "Sì".
    void askClearHistory();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes the keeper's store when there is one and the window has none yet,
    // and builds the table for it; true when it did.
    bool attachStore();
    // The steps of attachStore, the first ones each in a pass of its own
    // when the window opens after its first frame.
    bool openStore();
    void finishTable();
    void attachInSteps();
    void buildTable();
    void showNote();
    void setDontKeep(bool checked);
    void showStatus(const QString &message);
    void applySearch();
    void updateActions();
    void updateCount();
    void sizeColumns();
    void warn(const QString &sentence);
    std::vector<int> selectedRows() const;

    history::Keeper &keeper_;
    history::Store *store_ = nullptr;
    Reopen reopen_;
    QLocale locale_;
    QString noteText_;
    QLabel *note_ = nullptr;
    HistoryModel *model_ = nullptr;
    QTableView *table_ = nullptr;
    QLineEdit *search_ = nullptr;
    QTimer *searchDelay_ = nullptr;
    QLabel *count_ = nullptr;
    QPushButton *reopenButton_ = nullptr;
    QPushButton *copyButton_ = nullptr;
    QPushButton *exportButton_ = nullptr;
    QPushButton *exportXlsxButton_ = nullptr;
    QPushButton *printButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QPushButton *clearButton_ = nullptr;
    QCheckBox *dontKeep_ = nullptr;
    QLabel *status_ = nullptr;
    // Reading the store waits for the window's first frame, then goes on
    // step by step; refresh waits for it.
    enum class Steps { None, WaitingForShow, WaitingForFrame, Running } steps_ = Steps::None;
    // A change told while the steps were reading: looked at once they end.
    bool refreshAfterSteps_ = false;
};

} // namespace velmora::gui

// SPDX-License-Identifier: GPL-3.0-or-later
// The "Cronologia" window over real history files in a temporary folder: what
// its table shows, the search, reopening, removal and clearing as they reach
// the file, a read-only and a missing history, and 100 000 entries.
#include "messages/messages.h"
#include "qt/app/history_setting.h"
#include "qt/tools/history_window.h"
#include "qt/window/text.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace velmora;
using velmora::gui::HistoryModel;
using velmora::gui::HistoryWindow;
using velmora::history::Filter;
using velmora::history::Keeper;
using velmora::history::Record;
using velmora::history::Store;

namespace {

namespace fs = std::filesystem;

// Handed to the windows explicitly, so that what they format by locale does not depend on the
// language settings of the machine running the tests.
const QLocale kItalian("it_IT");

QString qstr(std::string_view s)
{
    return gui::fromUtf8(s);
}

// Builds a record as if a form had just computed it. The form name and the separators are fixed,
// so tests vary just the time, caption, answers and result. The "form16" search row relies on this
// shared form name.
Record entry(std::string time, std::string caption, std::vector<std::string> answers, std::string result)
{
    Record r;
    r.time = std::move(time);
    r.form = "Form16";
    r.caption = std::move(caption);
    r.answers = std::move(answers);
    r.decimal = U',';
    r.grouping = U'.';
    // The result is copied into the captions here and moved into r.result two lines below. The
    // order matters: after the move, the parameter no longer holds its text.
    r.captions = {{"Label10", result}};
    r.formula = "R = C·i / (1 − (1 + i)^−n)";
    r.result = std::move(result);
    return r;
}

// Recorded out of order: the window sorts by time.
const std::vector<Record> &fewEntries()
{
    // Tests use both numberings, so keep them in step: stored entries 0, 1 and 2 are from 2, 4 and
    // 3 March, hence table rows 0, 1 and 2 show entries 1, 2 and 0. The empty third answer of the
    // second entry stands for a cancelled prompt.
    static const std::vector<Record> entries = {
        entry("2026-03-02T09:30:00Z", "RATA DI UN MUTUO", {"100000", "6", "12", "30"}, "599,55"),
        entry("2026-03-04T17:05:00Z", "MONTANTE DI UN CAPITALE", {"2500", "3,5", "", "10"}, "3.526,50"),
        entry("2026-03-03T12:00:00Z", "SCONTO DI UNA TRATTA", {"8000", "90"}, "7.880,00"),
    };
    return entries;
}

fs::path pathOf(const QTemporaryDir &dir)
{
    return fs::path(dir.path().toStdString());
}

// The path where a Store opened on the test folder puts its database. Tests that go to SQLite
// directly depend on it: a wrong name in an existing folder would make sqlite3_open create a new,
// empty database instead of failing.
fs::path fileOf(const QTemporaryDir &dir)
{
    return pathOf(dir) / "velmora" / "history.sqlite3";
}

// Writes through a Store of its own, so the records reach the file without passing through the
// window or keeper under test. By default a failing QVERIFY in a helper returns from the helper
// alone: the calling test is marked failed but goes on running.
void recordAll(const QTemporaryDir &dir, const std::vector<Record> &records)
{
    Store store = Store::open(pathOf(dir));
    QVERIFY(store.available());
    for (const Record &r : records)
        QVERIFY(store.record(r));
}

// n records in one transaction, straight into the file: recording them one
// by one would take most of the test's time.
void fillFast(const QTemporaryDir &dir, int n)
{
    // The unnamed Store is destroyed at the end of this statement, before the file is opened again
    // below.
    Store::open(pathOf(dir)); // creates the schema
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(fileOf(dir).c_str(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    // The values 44 and 46 are the code points of ',' and '.', the same separators that entry()
    // sets. The statement is compiled once and run for each record with new values for time,
    // answers, result and search text.
    QCOMPARE(sqlite3_prepare_v2(db,
                                "INSERT INTO entries (time, form, caption, answers, ticks, decimal, grouping, captions,"
                                " formula, result, search) VALUES (?1, 'Form16', 'RATA DI UN MUTUO', ?2, '[]', 44, 46,"
                                " '[]', 'R = C·i', ?3, ?4)",
                                -1, &st, nullptr),
             SQLITE_OK);
    for (int i = 0; i < n; ++i) {
        // Entry i at 2020-01-01 plus i minutes: the last inserted is the newest.
        const QDateTime when = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60LL * i);
        // A UTC time in ISO format ends in Z, as the times in fewEntries() do. Entry 1 gets
        // 2020-01-01T00:01:00Z, and entry 99999 gets 2020-03-10T10:39:00Z. Times of this fixed
        // shape sort as text in the order of time.
        const std::string time = when.toString(Qt::ISODate).toStdString();
        // The answers are stored as a JSON array of strings: entry 7 gets ["7","6"], which the
        // table shows as "7; 6".
        const std::string answers = "[\"" + std::to_string(i) + "\",\"6\"]";
        const std::string result = std::to_string(i) + ",00";
        // This insert does not go through Store::record(), so the search text has to be put
        // together here, in lower case and with one part per line. The entry number in it is what
        // the search at the end of the large test finds.
        const std::string search = "form16\nrata di un mutuo\n" + time + "\n" + result + "\n" + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy the text during the call. The bindings outlive the
        // strings, which end with each pass of the loop, so SQLite must not keep pointers to them.
        sqlite3_bind_text(st, 1, time.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, answers.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, result.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, search.c_str(), -1, SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        // A statement that has been stepped must be reset before new values can be bound to it;
        // otherwise the next bind calls would be refused.
        sqlite3_reset(st);
    }
    // The statement is finalized before the connection closes, because sqlite3_close refuses to
    // close a connection that still has prepared statements.
    sqlite3_finalize(st);
    QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Reads the model's display role, that is, the text the table paints, so checks cover the
// formatting of dates and answers as well as the stored values.
QString cell(const HistoryWindow &w, int row, int column)
{
    return w.model()->index(row, column).data().toString();
}

// The captions in the order shown, so comparing this list checks both the filter and the sorting.
QStringList topics(const HistoryWindow &w)
{
    QStringList out;
    for (int row = 0; row < w.rowCount(); ++row)
        out << cell(w, row, HistoryModel::Topic);
    return out;
}

// Looks a button up by object name, not by its text, which carries the '&' of its Alt+letter. The
// result is null when the window has no such button.
QPushButton *button(const HistoryWindow &w, const char *name)
{
    return w.findChild<QPushButton *>(name);
}

// Answers the next message box with the button whose text is answer.
void answerNextBox(const QString &answer, bool *asked)
{
    // Call this before the click that opens the box. The click does not return until the box is
    // closed, so the timer has to be waiting already and fires inside the box's own event loop.
    // The answer is captured by value, since this function has returned by then; asked must
    // outlive the box. With no box open, asked stays as it was.
    QTimer::singleShot(0, [answer, asked] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        *asked = box->text() == qstr(messages::kHistoryClearQuestion);
        for (QAbstractButton *b : box->buttons())
            if (b->text() == answer)
                b->click();
    });
}

// A window over a history kept in its own temporary folder.
struct Fixture {
    // The order of the members matters. The keeper is built from the folder's path, so the folder
    // comes first. Destruction runs the other way: the window goes before the list its callback
    // fills and the keeper it was given, and the folder is deleted last.
    QTemporaryDir dir;
    Keeper keeper{pathOf(dir)};
    std::vector<Record> reopened;
    std::unique_ptr<HistoryWindow> window;

    // Makes the window and returns a reference that lasts until window is reset or open() is
    // called again. Tests call it after writing their records, so an AtOnce window has them from
    // the start. The callback captures this, so the fixture must stay where it is in memory.
    HistoryWindow &open(HistoryWindow::Opening opening = HistoryWindow::Opening::AtOnce)
    {
        window = std::make_unique<HistoryWindow>(
            keeper, [this](const Record &r) { reopened.push_back(r); }, kItalian, nullptr, opening);
        return *window;
    }
    // Counts through a newly opened Store with an empty filter, so the answer is what has reached
    // the file, whatever the window shows or is searching for.
    std::int64_t countInFile() const { return Store::open(pathOf(dir)).count({}); }
};

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data supplies the rows
// for the slot it is named after, which then runs once per row. The tests make their own temporary
// folders, so no history passes from one to the next.
class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. The setting is stored
    // outside the fixtures, so without this the tests after dontKeepIsASetting() would start with
    // recording switched off.
    void init() { gui::setHistoryRecordingEnabled(true); }

    void showsNewestFirstWithItsColumns()
    {
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        QCOMPARE(w.objectName(), QString("History"));
        QCOMPARE(w.windowTitle(), QString("Cronologia"));
        QVERIFY(w.noteText().isEmpty());
        QCOMPARE(w.searchField()->placeholderText(), QString("Cerca…"));
        QCOMPARE(w.rowCount(), 3);
        const QStringList headers = {"Data e ora", "Argomento", "Risultato", "Dati"};
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(w.model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(topics(w), QStringList({"MONTANTE DI UN CAPITALE", "SCONTO DI UNA TRATTA", "RATA DI UN MUTUO"}));
        // The UTC time in local time (TZ is Rome's: one hour ahead in March).
        QCOMPARE(cell(w, 0, HistoryModel::Time), QString("04/03/2026 18:05"));
        QCOMPARE(cell(w, 0, HistoryModel::Result), QString("3.526,50"));
        // A cancelled prompt stays in its place.
        QCOMPARE(cell(w, 0, HistoryModel::Data), QString("2500; 3,5; ; 10"));
        QCOMPARE(cell(w, 2, HistoryModel::Data), QString("100000; 6; 12; 30"));
    }

    // An open window shows what was recorded since it was read, by this
    // program or another one, at the latest when it shows or gets the focus.
    // Opened after its first frame (as the program opens it), the window
    // reads nothing before it shows, then shows the whole history.
    void showsWhatWasRecordedMeanwhile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("afterFirstFrame");
        // Three ways of telling the window, times two ways of opening it, give six rows.
        for (const bool later : {false, true}) {
            const char *opening = later ? "after its first frame" : "at once";
            QTest::addRow("focused again, read %s", opening) << "activate" << later;
            QTest::addRow("hidden and shown again, read %s", opening) << "show" << later;
            QTest::addRow("told by the program, read %s", opening) << "refresh" << later;
        }
    }
    void showsWhatWasRecordedMeanwhile()
    {
        QFETCH(QString, how);
        QFETCH(bool, afterFirstFrame);
        Fixture f;
        recordAll(f.dir, {fewEntries()[0], fewEntries()[1]});
        HistoryWindow &w =
            f.open(afterFirstFrame ? HistoryWindow::Opening::AfterFirstFrame : HistoryWindow::Opening::AtOnce);
        // An AtOnce window has read both records in its constructor; the other kind still has no
        // rows, since nothing has been shown yet.
        QCOMPARE(w.rowCount(), afterFirstFrame ? 0 : 2);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // With the later opening, the label does not exist until the table is made. Waiting for it
        // first keeps the next line from reading the text of a null pointer.
        QTRY_VERIFY(w.findChild<QLabel *>("count"));
        QTRY_COMPARE(w.findChild<QLabel *>("count")->text(), QString("Risultati: 2"));
        QCOMPARE(w.rowCount(), 2);
        QVERIFY(w.noteText().isEmpty());
        // Another program (its own connection to the file) records a result.
        recordAll(f.dir, {fewEntries()[2]});
        if (how == "activate") {
            // Sending the event directly avoids depending on a window manager to move the focus.
            // It is handled before sendEvent returns, so the row count can be checked straight
            // away.
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&w, &activate);
        } else if (how == "show") {
            w.hide();
            w.show();
        } else {
            // A call by name within the same thread runs at once. It returns false if refresh is
            // not known to Qt's meta-object system, and the check then fails.
            QVERIFY(QMetaObject::invokeMethod(&w, "refresh"));
        }
        // A plain compare, without waiting: the window has to have read the file again by the time
        // the event or call above returns.
        QCOMPARE(w.rowCount(), 3);
        QCOMPARE(w.findChild<QLabel *>("count")->text(), QString("Risultati: 3"));
    }

    // A result written while the window, opened after its first frame, is
    // still making its table (the program tells it as the writer finishes)
    // shows once the table is made: the window is not left one result behind.
    void aResultWrittenWhileTheTableIsMadeShows()
    {
        Fixture f;
        recordAll(f.dir, {fewEntries()[0]});
        HistoryWindow &w = f.open(HistoryWindow::Opening::AfterFirstFrame);
        // The window makes its table in three passes of the event loop after
        // its first frame; the result is written, and told, in the third,
        // after the table has read the file.
        struct AtFirstPaint : QObject {
            std::function<void()> then;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Emptying then before calling it makes this a one-time action: later paints find
                // it empty and start nothing. Returning false lets the paint go on to the window
                // as usual.
                if (event->type() == QEvent::Paint && then)
                    std::exchange(then, {})();
                return false;
            }
        } atFirstPaint;
        bool told = false;
        atFirstPaint.then = [&] {
            // A zero timer started inside another one's handler fires in a later pass of the event
            // loop. Three nested timers therefore count three passes from the first paint, and the
            // innermost one writes the record and tells the window.
            QTimer::singleShot(0, [&] {
                QTimer::singleShot(0, [&] {
                    QTimer::singleShot(0, [&] {
                        recordAll(f.dir, {fewEntries()[1]});
                        w.refresh();
                        told = true;
                    });
                });
            });
        };
        // The filter must be in place before show(), or the first paint could go by unseen and the
        // timers would start from a later one.
        w.installEventFilter(&atFirstPaint);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(told);
        QTRY_COMPARE(w.rowCount(), 2);
        QTRY_COMPARE(w.findChild<QLabel *>("count")->text(), QString("Risultati: 2"));
        w.removeEventFilter(&atFirstPaint);
    }

    // Keyboard only: Tab leaves the table and reaches every button, each of
    // which has its Alt+letter; a screen reader hears of a window with a named
    // table, search field and clear button.
    void tabLeavesTheTableAndEveryControlIsNamed()
    {
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        w.show();
        // Waits for the window to be active, not merely exposed, because
        // QApplication::focusWidget() is null while no window of the program has the focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The buttons that act on a selection are disabled without one, and Tab skips disabled
        // widgets. The selection lets Tab reach them.
        w.selectRow(0);
        w.table()->setFocus();
        QSet<QString> reached;
        // Thirty presses are well above the nine names checked, which leaves room for other stops
        // and for going round the window again. The exact tab order is not tested, only that the
        // names turn up.
        for (int k = 0; k < 30; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        for (const char *name :
             {"search", "table", "reopen", "copy", "exportCsv", "delete", "clear", "dontKeep", "close"})
            QVERIFY2(reached.contains(name), name);
        // Tool buttons and buttons without text are left out, as they have no place for an '&'
        // letter; the clear button inside the search field is one of these.
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
            if (!b->text().isEmpty() && !qobject_cast<QToolButton *>(b))
                QVERIFY2(b->text().contains(u'&'), qPrintable(b->text()));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QString("Cronologia"));
        const auto name = [](QWidget *widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(w.table()), QString("Risultati registrati"));
        QCOMPARE(name(w.searchField()), QString("Cerca nella cronologia"));
        // With text in it, the field offers its clear button, which Qt adds as a QToolButton child
        // of the line edit.
        w.searchField()->setText("x");
        const QList<QToolButton *> clear = w.searchField()->findChildren<QToolButton *>();
        QVERIFY(!clear.isEmpty());
        for (QToolButton *b : clear)
            QCOMPARE(name(b), QString("Cancella la ricerca"));
    }

    void searchFilters_data()
    {
        // The expected captions are listed newest first, as the table shows them. The rows cover a
        // caption, an answer, a result and the form name, plus a text found nowhere.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("topic") << "tratta" << QStringList{"SCONTO DI UNA TRATTA"};
        QTest::newRow("topic, other case") << "Mutuo" << QStringList{"RATA DI UN MUTUO"};
        QTest::newRow("an answer") << "2500" << QStringList{"MONTANTE DI UN CAPITALE"};
        QTest::newRow("a result") << "7.880" << QStringList{"SCONTO DI UNA TRATTA"};
        QTest::newRow("the window, all of them")
            << "form16" << QStringList{"MONTANTE DI UN CAPITALE", "SCONTO DI UNA TRATTA", "RATA DI UN MUTUO"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void searchFilters()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Real key presses take the path with the delay. setSearch() would not do here, because it
        // filters at once.
        QTest::keyClicks(w.searchField(), text);
        // The search waits for typing to pause, then runs by itself.
        QCOMPARE(w.rowCount(), 3);
        QTRY_COMPARE(topics(w), shown);
        const auto *count = w.findChild<QLabel *>("count");
        // The label shows a count when something is found, for example "Risultati: 1" for
        // "tratta", and a message of its own in place of a zero.
        QCOMPARE(count->text(),
                 shown.isEmpty() ? qstr(messages::kHistoryNoMatch) : "Risultati: " + QString::number(shown.size()));
        // Clearing the field shows every entry again.
        w.setSearch({});
        // Checked without waiting: unlike typing, setSearch() has taken effect when it returns.
        QCOMPARE(w.rowCount(), 3);
    }

    void reopenCallsBackWithTheEntry_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Riapri") << "button";
        QTest::newRow("double click") << "double click";
        QTest::newRow("Enter") << "enter";
    }
    void reopenCallsBackWithTheEntry()
    {
        QFETCH(QString, how);
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!button(w, "reopen")->isEnabled()); // nothing selected yet
        QTableView *table = w.table();
        const QModelIndex second = w.model()->index(1, HistoryModel::Topic);
        if (how == "button") {
            QVERIFY(w.selectRow(1));
            QVERIFY(button(w, "reopen")->isEnabled());
            button(w, "reopen")->click();
        } else if (how == "double click") {
            // visualRect() gives viewport coordinates, so the mouse events go to the viewport and
            // not to the table around it.
            const QPoint at = table->visualRect(second).center();
            // The single click comes first, as with a real mouse: Qt's item views accept a double
            // click on a cell only if that cell was the one last pressed.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        } else {
            table->setFocus();
            table->setCurrentIndex(second);
            QTest::keyClick(table, Qt::Key_Return);
        }
        QCOMPARE(f.reopened.size(), std::size_t(1));
        // Row 1 of the table is the entry of 3 March, which is stored at index 2.
        Record expected = fewEntries()[2];
        // The id is assigned when the record is stored, so the expected copy does not have it.
        // Taking it over lets the next line compare whole records; the line after looks the id up
        // in the file to confirm that it belongs to this entry.
        expected.id = f.reopened[0].id;
        QCOMPARE(f.reopened[0], expected);
        QCOMPARE(Store::open(pathOf(f.dir)).byId(expected.id)->caption, expected.caption);
    }

    void copyPutsTheSelectedEntriesOnTheClipboard()
    {
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        w.selectRow(0);
        // Select without Clear adds row 2 to the row already selected. Row 1 stays out, so the
        // test also covers a selection with a gap.
        w.table()->selectionModel()->select(w.model()->index(2, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        button(w, "copy")->click();
        // A header line comes first, then one line per selected row, with tabs between the columns
        // and a newline after the last row. The 10:30 is 09:30 UTC in Rome's winter time.
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("Data e ora\tArgomento\tRisultato\tDati\n"
                         "04/03/2026 18:05\tMONTANTE DI UN CAPITALE\t3.526,50\t2500; 3,5; ; 10\n"
                         "02/03/2026 10:30\tRATA DI UN MUTUO\t599,55\t100000; 6; 12; 30\n"));
    }

    // "Elimina" asks first; only "Sì" takes the entries out of the file.
    void removeAsksThenTakesTheEntriesOutOfTheFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("Sì") << "Sì" << QStringList{"RATA DI UN MUTUO"};
        QTest::newRow("No") << "No"
                            << QStringList{"MONTANTE DI UN CAPITALE", "SCONTO DI UNA TRATTA", "RATA DI UN MUTUO"};
    }
    void removeAsksThenTakesTheEntriesOutOfTheFile()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, left);
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        w.selectRow(0);
        w.table()->selectionModel()->select(w.model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QString asked;
        // Set before the click for the same reason as in answerNextBox(), but this one keeps the
        // whole question, since its text contains the number of selected entries. If no box opens,
        // asked stays empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer)
                    b->click();
        });
        button(w, "delete")->click();
        QCOMPARE(asked, QString("Eliminare i 2 risultati scelti dalla cronologia? Non si potranno recuperare."));
        QCOMPARE(topics(w), left);
        // The table and the file are checked separately, so rows that vanished from view but
        // stayed in the file would be noticed. After "Sì", 3 - 2 = 1 is left.
        QCOMPARE(f.countInFile(), left.size());
        if (left.size() == 1) {
            QCOMPARE(Store::open(pathOf(f.dir)).page({}, 0, 10).front().caption, std::string("RATA DI UN MUTUO"));
            // The entry that took the place of the removed ones is selected.
            QCOMPARE(w.table()->selectionModel()->selectedRows().size(), 1);
        }
    }

    void clearAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("Sì") << "Sì" << 0;
        QTest::newRow("No") << "No" << 3;
    }
    void clearAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(int, left);
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        w.show();
        // Clearing during a search clears everything, not just what is shown.
        w.setSearch("mutuo");
        bool asked = false;
        answerNextBox(answer, &asked);
        button(w, "clear")->click();
        QVERIFY(asked);
        QCOMPARE(f.countInFile(), left);
        // After "No" the search for "mutuo" is still in force, so one row shows while the file
        // holds three. After "Sì" there are no rows and the search field is emptied too.
        QCOMPARE(w.rowCount(), left == 0 ? 0 : 1);
        QCOMPARE(w.searchField()->text().isEmpty(), left == 0);
        QCOMPARE(button(w, "clear")->isEnabled(), left != 0);
        if (left == 0) {
            // Nothing of the entries is left in the file's bytes, nor its journal.
            f.window.reset();
            // A count of zero would not prove this, because SQLite can leave deleted text in
            // unused parts of the file. The two strings are a caption and an answer from different
            // entries. The journal may not exist, and is then skipped.
            for (const fs::path &p : {fileOf(f.dir), fs::path(fileOf(f.dir).string() + "-wal")}) {
                QFile file(QString::fromStdString(p.string()));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                QVERIFY2(!bytes.contains("TRATTA") && !bytes.contains("100000"), p.c_str());
            }
        }
    }

    void exportsTheEntriesShown()
    {
        Fixture f;
        recordAll(f.dir, fewEntries());
        HistoryWindow &w = f.open();
        w.setSearch("mutuo");
        const QString path = f.dir.filePath("uscita.csv");
        // An empty string means success; otherwise the return value is the message for the user.
        QCOMPARE(w.exportCsv(path), QString());
        QCOMPARE(w.statusText(), QString("Cronologia esportata in «%1».").arg(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString csv = QString::fromUtf8(bytes);
        // Italian separators: ';' between fields, and only the entry found.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The expected time comes from the same conversion that the history code offers, so this
        // line checks the order and separators of the fields. The final ';' shows that a fourth
        // field follows the result.
        QVERIFY(csv.contains(QString::fromStdString(history::localTime("2026-03-02T09:30:00Z")) +
                             ";RATA DI UN MUTUO;599,55;"));
        QVERIFY(!csv.contains("TRATTA"));

        // The folder "manca" does not exist, so the file cannot be created. The message is
        // compared by its beginning alone, and no file may be left behind.
        const QString nowhere = f.dir.filePath("manca/uscita.csv");
        const QString failure = w.exportCsv(nowhere);
        QVERIFY2(failure.startsWith(qstr(messages::kFileFailedBefore)), qPrintable(failure));
        QVERIFY(!QFile::exists(nowhere));
    }

    void dontKeepIsASetting()
    {
        Fixture f;
        HistoryWindow &w = f.open();
        auto *box = w.findChild<QCheckBox *>("dontKeep");
        QCOMPARE(box->text(), QString("&Non conservare la cronologia"));
        // The box is the reverse of the setting: checked means that results are not recorded. It
        // starts unchecked because init() switched recording on.
        QVERIFY(!box->isChecked());
        QVERIFY(f.keeper.recording());
        box->click();
        QVERIFY(!f.keeper.recording());
        QVERIFY(!gui::historyRecordingEnabled());
        // A later run starts with results not recorded.
        Keeper next(pathOf(f.dir));
        // A second keeper and window over the same folder stand for the later run. Nothing here
        // tells them about the click, so they can know of it only through the stored setting.
        HistoryWindow again(next, {}, kItalian);
        QVERIFY(again.findChild<QCheckBox *>("dontKeep")->isChecked());
        QVERIFY(!next.recording());
    }

    void newerFileIsShownReadOnly()
    {
        Fixture f;
        recordAll(f.dir, fewEntries());
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(fileOf(f.dir).c_str(), &db), SQLITE_OK);
        // SQLite keeps user_version in the database file for the program's own use. Raising it to
        // 99 makes the file look written by a later program, while its tables stay readable.
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        HistoryWindow &w = f.open();
        QVERIFY(w.readOnly());
        QCOMPARE(w.noteText(), qstr(messages::kHistoryNewerVersion));
        // The window has not been shown, so isVisible() would be false for its children.
        // isVisibleTo() tells whether the label would show once the window does.
        QVERIFY(w.findChild<QLabel *>("note")->isVisibleTo(&w));
        QCOMPARE(w.rowCount(), 3);
        w.selectRow(0);
        QVERIFY(button(w, "reopen")->isEnabled());
        QVERIFY(!button(w, "delete")->isEnabled());
        QVERIFY(!button(w, "clear")->isEnabled());
        // No box is answered in this test, so the call must return without asking. Its empty
        // result looks the same as success, hence the count in the file on the next line.
        QCOMPARE(w.removeSelected(), QString());
        QCOMPARE(f.countInFile(), 3);
    }

    void noPlaceForAHistory()
    {
        QTemporaryDir dir;
        // The data folder is a file: nothing can be kept under it.
        const QString notAFolder = dir.filePath("data");
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Keeper keeper(fs::path(notAFolder.toStdString()));
        HistoryWindow w(keeper, {}, kItalian);
        QVERIFY(!w.available());
        QCOMPARE(w.noteText(), qstr(messages::kHistoryCannotKeep));
        QVERIFY(!w.findChild<QTableView *>());
        QCOMPARE(w.rowCount(), 0);
        // No table was made, yet these calls must still be possible: they return false to say that
        // nothing was selected or reopened.
        QVERIFY(!w.selectRow(0));
        QVERIFY(!w.reopenSelected());
    }

    // Opened while the history's writer is still creating the file (another
    // program holds the opening lock): no store yet. Once the file is ready
    // the window takes it, told by the keeper, on focus or when shown again.
    void takesTheHistoryOnceTheFileIsReady_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("told by the keeper") << "listener";
        QTest::newRow("focused again") << "activate";
        QTest::newRow("hidden and shown again") << "show";
    }
    void takesTheHistoryOnceTheFileIsReady()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const fs::path folder = pathOf(dir) / "velmora";
        QVERIFY(::mkdir(folder.c_str(), 0700) == 0);
        const int lock = ::open((folder / "history.sqlite3.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        // A flock lock belongs to the opened file, not to the process. The keeper, opening the
        // same lock file for itself, is therefore held up just as if another program had the lock.
        QVERIFY(::flock(lock, LOCK_EX) == 0);

        Keeper keeper(pathOf(dir));
        HistoryWindow w(keeper, {}, kItalian);
        // The queued connection makes refresh() run later from the window's event loop, whichever
        // thread the keeper calls the listener from.
        if (how == "listener")
            keeper.setListener([&w] { QMetaObject::invokeMethod(&w, "refresh", Qt::QueuedConnection); });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.available());
        QCOMPARE(w.noteText(), qstr(messages::kHistoryCannotKeep));

        ::close(lock); // the writer creates the file now
        if (how == "listener") {
            QTRY_VERIFY(w.available());
        } else {
            // Closing the lock lets the writer start, and flush() waits until it is done.
            // Otherwise the focus or show event could arrive before the file is ready, and nothing
            // would follow to tell the window. The listener case waits for the keeper's call
            // instead.
            QVERIFY(keeper.flush());
            if (how == "activate") {
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(&w, &activate);
            } else {
                w.hide();
                w.show();
            }
            QVERIFY(w.available());
        }
        QVERIFY(w.noteText().isEmpty());
        QVERIFY(!w.findChild<QLabel *>("note")->isVisibleTo(&w));
        QVERIFY(w.table()->isVisibleTo(&w));
        QVERIFY(w.searchField()->isVisibleTo(&w));
        QCOMPARE(w.findChild<QLabel *>("count")->text(), qstr(messages::kHistoryEmpty));

        // What is recorded from now on shows.
        keeper.record(fewEntries()[0]);
        // record() alone does not promise that the entry is in the file yet; flush() makes sure of
        // it before the window reads again.
        QVERIFY(keeper.flush());
        QVERIFY(QMetaObject::invokeMethod(&w, "refresh"));
        QCOMPARE(w.rowCount(), 1);
        QCOMPARE(cell(w, 0, HistoryModel::Result), QString("599,55"));
        QVERIFY(button(w, "exportCsv")->isEnabled());
        // The listener refers to w, which is declared after the keeper and so destroyed before it.
        // Removing the listener keeps the keeper from calling into a window that is gone.
        keeper.setListener({});
    }

    // On first open every column but the last (which takes the rest) is wide
    // enough for its header and for the text of each row shown.
    void columnsFitTheirTextOnFirstOpen()
    {
        Fixture f;
        std::vector<Record> entries = fewEntries();
        // A long caption and a long result in the newest entry, which is the first row, so the
        // columns must grow past what their headers need.
        entries.push_back(entry("2026-03-05T08:00:00Z", "VALORE ATTUALE DI UNA RENDITA ANTICIPATA DIFFERITA",
                                {"599,55", "100000", "6", "12", "30"}, "-21.857.753.123,75"));
        recordAll(f.dir, entries);
        HistoryWindow &w = f.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QTableView *table = w.table();
        const QHeaderView *header = table->horizontalHeader();
        // The cells' text stands inside the style's margin on either side.
        const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        QStringList tooNarrow;
        // Data is the last column, so stopping before it checks the time, topic and result
        // columns. Misfits are collected, not reported at once, so that one run lists them
        // together.
        for (int c = 0; c < HistoryModel::Data; ++c) {
            const int section = header->sectionSize(c);
            if (header->sectionSizeHint(c) > section)
                tooNarrow << QStringLiteral("header %1: %2 > %3").arg(c).arg(header->sectionSizeHint(c)).arg(section);
            for (int row = 0; row < w.rowCount(); ++row) {
                const QString text = cell(w, row, c);
                const qreal width = QFontMetricsF(table->font()).horizontalAdvance(text) + margins;
                if (width > section)
                    tooNarrow << QStringLiteral("%1: %2 >= %3").arg(text).arg(width).arg(section);
            }
        }
        QVERIFY2(tooNarrow.isEmpty(), qPrintable(tooNarrow.join("; ")));
    }

    void hundredThousandEntries()
    {
        Fixture f;
        constexpr int kEntries = 100000;
        fillFast(f.dir, kEntries);
        QElapsedTimer clock;
        // Started after the file is filled, so the time logged covers opening and showing the
        // window, not preparing the data.
        clock.start();
        HistoryWindow &w = f.open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qInfo("history window with %d entries shown in %lld ms", kEntries, clock.elapsed());
        QCOMPARE(w.rowCount(), kEntries);
        QCOMPARE(cell(w, 0, HistoryModel::Result), QString("99999,00"));

        // Scrolling to the end reaches the oldest entry.
        QTableView *table = w.table();
        table->setFocus();
        table->setCurrentIndex(w.model()->index(0, 0));
        // Ctrl+End moves the current cell to the last row, which must also scroll it into view.
        // The table needs the focus and a current cell at the top for this to be a full jump.
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(table->currentIndex().row(), kEntries - 1);
        QCOMPARE(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // Looks two pixels above the viewport's bottom edge, so it meets the last row itself.
        // rowAt() gives -1 where there is no row, which would fail the next check.
        const int lastShown = table->rowAt(table->viewport()->height() - 2);
        QCOMPARE(lastShown, kEntries - 1);
        QCOMPARE(cell(w, kEntries - 1, HistoryModel::Result), QString("0,00"));
        QCOMPARE(cell(w, kEntries - 1, HistoryModel::Data), QString("0; 6"));

        // A search runs over all of them.
        w.setSearch("99998");
        // With entries numbered 0 to 99999, "99998" occurs in the number and result of just one.
        QCOMPARE(w.rowCount(), 1);
    }
};

int main(int argc, char **argv)
{
    // The user's real history and settings are never touched.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    ::setenv("HOME", qPrintable(home.path()), 1);
    ::setenv("XDG_DATA_HOME", qPrintable(home.filePath("data")), 1);
    ::setenv("XDG_CONFIG_HOME", qPrintable(home.filePath("config")), 1);
    // Rome's time zone as a POSIX rule: no time zone data needed.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    // Created after the environment is set, because Qt and the libraries under it may read the
    // home folders and time zone while starting up. The temporary home is declared first and so
    // outlives both the application and the tests.
    QApplication app(argc, argv);
    HistoryWindowTest test;
    // The exit status is the number of failed tests, so zero means success.
    return QTest::qExec(&test, argc, argv);
}

#include "history_window_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows of its own (schedule, history, loan plan, comparison,
// cash flows, days) from the keyboard and to a screen reader, as the
// program's other windows: F1 opens the guide, Ctrl+W closes the window,
// Ctrl+Q ends the program and Ctrl+P prints what the window shows where it
// prints; Tab leaves every table, every button has its own mnemonic, each
// window is a window to a screen reader and each table, field and chart is
// named; the table's current cell has a frame that stands out in the default
// and a dark palette.
#include "session.h"

#include "calculators/loan/plan_fields.h"
#include "calculators/loan/schedule.h"
#include "history/keeper.h"
#include "history/store.h"
#include "qt/tools/history_window.h"
#include "qt/tools/plan_window.h"
#include "qt/tools/schedule_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMap>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace velmora;
using namespace velmora::testing;

namespace {

double contrastRatio(const QColor &a, const QColor &b)
{
    const auto lum = [](const QColor &c) {
        const auto ch = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A running program with a history of one entry; its settings are the test's.
struct Program {
    QTemporaryDir data;
    std::unique_ptr<history::Keeper> keeper;
    Session session;

    Program()
    {
        {
            history::Store store = history::Store::open(data.path().toStdString());
            history::Record r;
            r.time = "2026-03-02T09:30:00Z";
            r.form = "Form16";
            r.caption = "ULTIMO PAGAMENTO DI UN PRESTITO";
            r.answers = {"599,55", "100000", "6", "12", "30"};
            r.result = "599,97";
            store.record(r);
        }
        keeper = std::make_unique<history::Keeper>(data.path().toStdString());
        session.port.setHistory(keeper.get());
        session.app.start();
    }

    QWidget *open(const QString &which)
    {
        QWidget *w = openToolWindow(session, which);
        if (!w || !QTest::qWaitForWindowActive(w))
            return nullptr;
        // The program's window may take the focus back as it comes up
        // (a window manager's placement, a busy machine): the keys go to
        // the window in front.
        QTest::qWait(100);
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }) ? w : nullptr;
    }
};

// The object name of the next modal dialog to open, which is then closed.
void closeNextDialog(QString *name)
{
    QTimer::singleShot(0, [name] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            *name = modal->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
}

} // namespace

Q_DECLARE_METATYPE(QPalette)

class ToolWindowKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        // No print server: the print dialog still opens, nothing is printed.
        qputenv("CUPS_SERVER", "/nonexistent/velmora-test/cups.sock");
    }

    void keysWorkAsInTheOtherWindows_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("effect");
        for (const QString &which : toolWindowNames()) {
            QTest::newRow(qPrintable(QStringLiteral("%1 F1").arg(which)))
                << which << QKeySequence(QKeySequence::HelpContents) << "Guide";
            QTest::newRow(qPrintable(QStringLiteral("%1 Ctrl+W").arg(which)))
                << which << QKeySequence(QKeySequence::Close) << "closed";
            QTest::newRow(qPrintable(QStringLiteral("%1 Ctrl+Q").arg(which)))
                << which << QKeySequence(QKeySequence::Quit) << "quit";
            // The windows that print.
            if (which == QLatin1String("schedule") || which == QLatin1String("history") ||
                which == QLatin1String("plan"))
                QTest::newRow(qPrintable(QStringLiteral("%1 Ctrl+P").arg(which)))
                    << which << QKeySequence(QKeySequence::Print) << "printDialog";
        }
    }
    void keysWorkAsInTheOtherWindows()
    {
        QFETCH(QString, which);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, effect);
        // The offscreen platform knows no Ctrl+Q; the run under a window
        // manager has the desktop's keys.
        if (keys.isEmpty())
            QSKIP("this platform has no key for it");
        Program program;
        QWidget *w = program.open(which);
        QVERIFY(w);
        QString dialog;
        closeNextDialog(&dialog);
        QTest::keySequence(w, keys);
        if (effect == "closed") {
            QTRY_VERIFY(!w->isVisible());
        } else if (effect == "quit") {
            QTRY_COMPARE(program.session.quits, 1);
        } else {
            QTRY_COMPARE(dialog, effect);
            QVERIFY(w->isVisible());
        }
    }

    void everyControlIsReachedAndNamed_data()
    {
        QTest::addColumn<QString>("which");
        for (const QString &which : toolWindowNames())
            QTest::newRow(qPrintable(which)) << which;
    }
    void everyControlIsReachedAndNamed()
    {
        QFETCH(QString, which);
        Program program;
        QWidget *w = program.open(which);
        QVERIFY(w);
        const auto nameOf = [](QWidget *widget) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
            return a ? a->text(QAccessible::Name) : QString();
        };
        // A window, named by its title.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QVERIFY(!w->windowTitle().isEmpty());
        QCOMPARE(nameOf(w), w->windowTitle());

        QStringList unnamed;
        for (QWidget *c : w->findChildren<QWidget *>()) {
            const bool named = qobject_cast<QAbstractItemView *>(c) || qobject_cast<QLineEdit *>(c) ||
                               qobject_cast<QComboBox *>(c) || qobject_cast<QGraphicsView *>(c);
            if (named && c->isVisibleTo(w) && !qobject_cast<QAbstractItemView *>(c->parentWidget()) &&
                nameOf(c).isEmpty())
                unnamed << QStringLiteral("%1 %2").arg(c->metaObject()->className(), c->objectName());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("unnamed: ") + unnamed.join(QStringLiteral(", "))));

        // Alt+letter for every button, a letter of its own.
        QMap<QString, QString> keys;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(w) || b->text().isEmpty())
                continue;
            const QString key = QKeySequence::mnemonic(b->text()).toString();
            QVERIFY2(!key.isEmpty(), qPrintable(QStringLiteral("no mnemonic: ") + b->text()));
            QVERIFY2(!keys.contains(key),
                     qPrintable(QStringLiteral("%1 for %2 and %3").arg(key, keys[key], b->text())));
            keys.insert(key, b->text());
        }

        // Tab and Shift+Tab leave each table (the arrows move inside it).
        for (QAbstractItemView *table : w->findChildren<QTableView *>()) {
            if (!table->isVisibleTo(w))
                continue;
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                table->setFocus(Qt::TabFocusReason);
                QTRY_COMPARE(QApplication::focusWidget(), table);
                table->setCurrentIndex(table->model()->index(0, 0));
                QTest::keyClick(table, key);
                QWidget *now = QApplication::focusWidget();
                QVERIFY2(now && now != table && !table->isAncestorOf(now),
                         qPrintable(
                             QStringLiteral("%1 stays in %2").arg(QKeySequence(key).toString(), table->objectName())));
            }
        }
    }

    // The current cell in a 2-pixel frame that reads against the cell, the
    // row selected or not, in the default and a dark palette.
    void theFocusedCellStandsOut_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("selected");
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, Qt::white);
        dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        for (const char *which : {"schedule", "history", "plan", "comparison", "flows"})
            for (const auto &[name, palette] : {std::pair{"default", QApplication::palette()}, {"dark", dark}})
                for (bool selected : {true, false})
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1 %2 %3").arg(which, name, selected ? "selected" : "not selected")))
                        << which << palette << selected;
    }
    void theFocusedCellStandsOut()
    {
        QFETCH(QString, which);
        QFETCH(QPalette, palette);
        QFETCH(bool, selected);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        {
            Program program;
            QWidget *w = program.open(which);
            QVERIFY(w);
            auto *table = w->findChild<QTableView *>();
            QVERIFY(table);
            const QModelIndex cell = table->model()->index(0, 1);
            table->setFocus(Qt::TabFocusReason);
            table->selectionModel()->setCurrentIndex(cell, selected ? QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows
                                                                    : QItemSelectionModel::Clear);
            QTRY_VERIFY(table->hasFocus());
            const QImage image = table->viewport()->grab().toImage();
            const double ratio = image.devicePixelRatio();
            const QRect rect = table->visualRect(cell);
            const auto at = [&](int x, int y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
            // The cell's own colour just inside the frame, above its text.
            const QColor under = at(rect.left() + 3, rect.top() + 2);
            for (const QPoint p : {QPoint(rect.left(), rect.center().y()), QPoint(rect.left() + 1, rect.center().y()),
                                   QPoint(rect.center().x(), rect.top()), QPoint(rect.center().x(), rect.bottom())}) {
                const double contrast = contrastRatio(at(p.x(), p.y()), under);
                QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1 on %2 at %3,%4: %5:1")
                                                         .arg(at(p.x(), p.y()).name(), under.name())
                                                         .arg(p.x() - rect.left())
                                                         .arg(p.y() - rect.top())
                                                         .arg(contrast, 0, 'f', 2)));
            }
        }
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(ToolWindowKeysTest)
#include "tool_window_keys_test.moc"

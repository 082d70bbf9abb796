// SPDX-License-Identifier: GPL-3.0-or-later
// "Copia risultati" says it copied only when the clipboard holds the copy: run
// on the offscreen platform (a clipboard that takes everything) and on a
// Wayland compositor with no seat (where the clipboard takes nothing).
#include "session.h"

#include "calculators/loan/schedule.h"
#include "history/keeper.h"
#include "messages/messages.h"
#include "qt/app/separators.h"
#include "qt/tools/history_window.h"
#include "qt/tools/schedule_window.h"
#include "qt/tools/tool_window_keys.h"
#include "report/report.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

#include <QClipboard>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void theStatusSaysWhetherTheCopyWasTaken()
    {
        BuiltWindows built;
        QVERIFY(built.build(*findWindowDef("Form16")));
        const Report report{.caption = "ULTIMO PAGAMENTO DI UN PRESTITO",
                            .results = {{"ULTIMO PAGAMENTO (U)", "599,97"}},
                            .data = {},
                            .formula = "U = R + C"};
        const std::string text = "ULTIMO PAGAMENTO DI UN PRESTITO\nULTIMO PAGAMENTO (U)\t599,97\n";
        QApplication::clipboard()->clear();
        built.session.port.copy(*built.windows.back(), report, text);

        const bool taken = QApplication::clipboard()->text() == qstr(text);
        // Where the session is known to have no clipboard, the copy must fail.
        if (qEnvironmentVariableIsSet("VELMORA_TEST_NO_CLIPBOARD"))
            QVERIFY(!taken);
        const QString status = built.session.port.mainWindow()->statusBar()->currentMessage();
        QCOMPARE(status, qstr(taken ? messages::kCopied : messages::kCopyFailed));
    }

    // The schedule's and the history's "Copia" the same way: what they say
    // follows what the clipboard holds.
    void theToolWindowsSayWhetherTheCopyWasTaken()
    {
        const QLocale italian("it_IT");
        gui::ScheduleWindow schedule(
            Schedule::build(LoanTerms{ScheduleKind::TermGiven, CalcValue("3672,09"), CalcValue("10000"), CalcValue("5"),
                                      CalcValue("1"), CalcValue("3"), "Form16"},
                            Numbers(gui::separatorsOf(italian))),
            italian);
        QApplication::clipboard()->clear();
        schedule.copySelection();
        bool taken = QApplication::clipboard()->text() == schedule.copyText();
        if (qEnvironmentVariableIsSet("VELMORA_TEST_NO_CLIPBOARD"))
            QVERIFY(!taken);
        QCOMPARE(schedule.statusText(), qstr(taken ? messages::scheduleRowsCopied(3) : messages::kCopyFailed));

        QTemporaryDir dir;
        {
            history::Store store = history::Store::open(dir.path().toStdString());
            history::Record r;
            r.form = "Form16";
            r.caption = "ULTIMO PAGAMENTO DI UN PRESTITO";
            r.result = "599,97";
            QVERIFY(store.record(r));
        }
        history::Keeper keeper(dir.path().toStdString());
        gui::HistoryWindow history(keeper, {}, italian);
        QVERIFY(history.selectRow(0));
        QApplication::clipboard()->clear();
        history.copySelection();
        taken = QApplication::clipboard()->text() == history.selectionText();
        if (qEnvironmentVariableIsSet("VELMORA_TEST_NO_CLIPBOARD"))
            QVERIFY(!taken);
        QCOMPARE(history.statusText(), taken ? QString() : qstr(messages::kCopyFailed));
    }

    // The loan plan's, the cash flows' and the days' "Copia" too: the
    // failure said in the window, and said only when the copy was refused.
    void theOtherToolWindowsSayWhetherTheCopyWasTaken_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("said");
        QTest::newRow("plan") << "plan"
                              << "status";
        QTest::newRow("flows") << "flows"
                               << "refusal";
        QTest::newRow("days") << "days"
                              << "refusal";
    }
    void theOtherToolWindowsSayWhetherTheCopyWasTaken()
    {
        QFETCH(QString, which);
        QFETCH(QString, said);
        Session s;
        s.app.start();
        QWidget *w = openToolWindow(s, which);
        QVERIFY(w);
        QApplication::clipboard()->clear();
        // The window's own "Copia", a button or its menu's entry.
        if (auto *button = w->findChild<QAbstractButton *>(QStringLiteral("copy"))) {
            button->click();
        } else {
            QAction *copy = nullptr;
            for (QAction *a : w->findChildren<QAction *>())
                if (a->text() == gui::withMnemonic(messages::kActionCopy, u'C'))
                    copy = a;
            QVERIFY(copy);
            copy->trigger();
        }
        const bool taken = !QApplication::clipboard()->text().isEmpty();
        if (qEnvironmentVariableIsSet("VELMORA_TEST_NO_CLIPBOARD"))
            QVERIFY(!taken);
        auto *label = w->findChild<QLabel *>(said);
        QVERIFY(label);
        QCOMPARE(label->text() == qstr(messages::kCopyFailed), !taken);
    }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar of the real windows: which actions each window shows, and what
// "Copia risultati" puts on the real clipboard for a solver and a loan window.
#include "session.h"

#include "calculators/loan/plan_fields.h"
#include "history/keeper.h"
#include "messages/messages.h"
#include "program/windows.h"
#include "qt/tools/history_window.h"
#include "qt/tools/plan_window.h"
#include "qt/window/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace velmora;
using namespace velmora::testing;

class MenuBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> s_;
    // Owns the answering timers of one test.
    std::unique_ptr<QObject> scope_;

    QAction *action(const char *script) const
    {
        return s_->port.mainWindow()->menuBar()->findChild<QAction *>(QString::fromLatin1(script));
    }

    // Answers the prompts of the next click in order, then any message box.
    void answerPrompts(QStringList answers, QString *message = nullptr)
    {
        auto *timer = new QTimer(scope_.get());
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, [timer, answers, message]() mutable {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->property("answered").toBool())
                return;
            modal->setProperty("answered", true);
            auto *dialog = qobject_cast<QDialog *>(modal);
            connect(
                dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty("answered", false); },
                Qt::SingleShotConnection);
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                if (message)
                    *message = box->text();
                box->accept();
            } else if (auto *prompt = qobject_cast<QInputDialog *>(modal); prompt && !answers.isEmpty()) {
                prompt->setTextValue(answers.takeFirst());
                prompt->accept();
            } else {
                dialog->reject();
            }
            if (answers.isEmpty() && !qobject_cast<QInputDialog *>(modal))
                timer->deleteLater();
        });
        timer->start();
    }

    void open(const char *option)
    {
        QVERIFY(s_->app.selectOption(option));
        QVERIFY(s_->app.click("Form1", "Command1"));
    }

    // Form16's result for a loan of that capital.
    void loanResult(const QString &instalment, const QString &capital)
    {
        answerPrompts({instalment, capital, "6", "12", "30"});
        QVERIFY(s_->app.click("Form16", "Command4"));
    }

    // The capital of the plan the schedule action showed.
    QString shownCapital() const
    {
        gui::PlanWindow *w = s_->port.planWindow();
        if (!w)
            return {};
        w->waitForPlan();
        return w->plan() ? QString::fromStdString(centsText(w->plan()->conditions().capital, {U',', U'.'})) : QString();
    }

    // The "Chiudi" of a tool window's File menu.
    static QAction *closeAction(QWidget &w)
    {
        for (QAction *a : w.findChildren<QAction *>())
            if (a->text().remove(u'&') == qstr(messages::kActionClose))
                return a;
        return nullptr;
    }

    // A session with the program's own history in a folder of its own,
    // removed (and XDG_DATA_HOME given back) when the test ends, however.
    std::unique_ptr<QTemporaryDir> data_;
    std::optional<QByteArray> dataHomeBefore_;

    void startWithProgramHistory()
    {
        data_ = std::make_unique<QTemporaryDir>();
        dataHomeBefore_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
        s_ = std::make_unique<Session>();
        s_->port.useProgramHistory();
        s_->app.setResultListener([this](const Window &w, const ResultRecord &r) { s_->port.record(w, r); });
        s_->app.start();
    }

private slots:
    void init()
    {
        scope_ = std::make_unique<QObject>();
        s_ = std::make_unique<Session>();
        s_->app.start();
        QApplication::clipboard()->setText(QStringLiteral("prima"));
    }
    void cleanup()
    {
        scope_.reset();
        s_.reset();
        if (dataHomeBefore_)
            qputenv("XDG_DATA_HOME", *dataHomeBefore_);
        dataHomeBefore_.reset();
        data_.reset();
    }

    // The program's own history, opened at the first result:
    // the result is in it, and "Cronologia" shows it.
    void theProgramsHistoryRecordsAResultAndShowsIt()
    {
        startWithProgramHistory();
        open("Option16");
        answerPrompts({"599,55", "100000", "6", "12", "30"});
        QVERIFY(s_->app.click("Form16", "Command4"));
        // Written by the history's own thread: the window, opened at once
        // (maybe while that thread is still creating the file), shows it
        // once it is written.
        action("history")->trigger();
        auto *window = qobject_cast<gui::HistoryWindow *>(s_->port.historyWindow());
        QVERIFY(window && window->isVisible());
        QTRY_COMPARE(window->rowCount(), 1);
        QCOMPARE(window->model()->recordAt(0)->form, std::string("Form16"));
    }

    // A plan opened from a loan's result is recorded as it opens, once, as
    // the script driver records it: opened again on the same loan, nothing
    // new is recorded.
    void aPlanOpenedFromALoanIsRecordedOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Piano di ammortamento") << "schedule";
        QTest::newRow("Piano di un prestito") << "plan";
    }
    void aPlanOpenedFromALoanIsRecordedOnce()
    {
        QFETCH(QString, action);
        startWithProgramHistory();
        open("Option16");
        loanResult("599,55", "100000");
        for (int time = 0; time < 2; ++time) {
            this->action(qPrintable(action))->trigger();
            QVERIFY(!shownCapital().isEmpty());
        }
        this->action("history")->trigger();
        auto *window = qobject_cast<gui::HistoryWindow *>(s_->port.historyWindow());
        QVERIFY(window);
        QTRY_COMPARE(window->rowCount(), 2);
        QStringList forms;
        for (int row = 0; row < window->rowCount(); ++row)
            forms << QString::fromStdString(window->model()->recordAt(row)->form);
        forms.sort();
        QCOMPARE(forms, (QStringList{"Form16", "Plan"}));
    }

    // The schedule (shown in the plan window) or history window closed and
    // opened again shows what the results since then make of it, not what it
    // showed before.
    void aWindowOpenedAgainShowsTheLatestResult_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("schedule") << "schedule";
        QTest::newRow("history") << "history";
    }
    void aWindowOpenedAgainShowsTheLatestResult()
    {
        QFETCH(QString, window);
        startWithProgramHistory();
        open("Option16");
        loanResult("599,55", "100000");
        action(qPrintable(window))->trigger();
        QWidget *shown =
            window == "schedule" ? static_cast<QWidget *>(s_->port.planWindow()) : s_->port.historyWindow();
        QVERIFY(shown && shown->isVisible());
        shown->close();
        QVERIFY(!shown->isVisible());
        scope_ = std::make_unique<QObject>();
        loanResult("299,78", "50000");
        action(qPrintable(window))->trigger();
        QVERIFY(shown->isVisible());
        if (window == "schedule")
            QCOMPARE(shownCapital(), QString("50.000,00"));
        else
            QTRY_COMPARE(qobject_cast<gui::HistoryWindow *>(shown)->rowCount(), 2);
    }

    // However the schedule's plan window or the history window is closed, it
    // is only hidden: opened again, it is the same window on the same native
    // window.
    void aClosedWindowOpensAgainOnItsNativeWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        for (const char *window : {"schedule", "history"})
            for (const char *how : {"Esc", "close box"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(window, how))) << window << how;
        QTest::newRow("schedule, Chiudi") << "schedule"
                                          << "Chiudi";
    }
    void aClosedWindowOpensAgainOnItsNativeWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        startWithProgramHistory();
        open("Option16");
        loanResult("599,55", "100000");
        const bool schedule = window == "schedule";
        const auto shown = [&] {
            return schedule ? static_cast<QWidget *>(s_->port.planWindow()) : s_->port.historyWindow();
        };
        action(qPrintable(window))->trigger();
        QWidget *first = shown();
        QVERIFY(first && QTest::qWaitForWindowExposed(first));
        const WId native = first->winId();
        if (how == "Esc")
            QTest::keyClick(first, Qt::Key_Escape);
        else if (how == "close box")
            first->windowHandle()->close();
        else if (schedule)
            closeAction(*first)->trigger();
        else
            first->findChild<QPushButton *>("close")->click();
        QVERIFY(!first->isVisible());
        action(qPrintable(window))->trigger();
        QCOMPARE(shown(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->winId(), native);
    }

    void theMenuHasNoReportCopyOrClose()
    {
        QVERIFY(action("quit")->isVisible());
        QVERIFY(action("history")->isVisible());
        QVERIFY(action("help")->isVisible());
        for (const char *absent : {"copy", "pdf", "print", "preview", "close", "schedule"})
            QVERIFY2(!action(absent)->isVisible(), absent);
        QCOMPARE(action("copy")->shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(action("quit")->shortcut(), QKeySequence(QKeySequence::Quit));
    }

    void aSolverWindowCopiesItsComputedQuantityFirst()
    {
        open("Option1");
        QVERIFY(!action("schedule")->isVisible());
        for (const char *box : {"Check2", "Check3", "Check5", "Check6"})
            QVERIFY(s_->app.setCheck("Form2", box, 1));
        answerPrompts({"9753,05", "10000", "-0,5", "5"});
        QVERIFY(s_->app.click("Form2", "Command3"));
        action("copy")->trigger();
        const QString text = QApplication::clipboard()->text();
        QVERIFY2(text.startsWith(QStringLiteral("VALORE DI UN INVESTIMENTO FUTURO\n"
                                                "Numero di periodi composti per anno (N)\t12,4\n"
                                                "Investimento iniziale (P)\t10000\n")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("\nFormula applicata\t T = P * (1 + i / N / 100) ^ (N * A): N calcolato "
                                             "per approssimazioni successive\n")));
        QVERIFY(QApplication::clipboard()->mimeData()->html().contains(QStringLiteral("<td>12,4</td>")));
    }

    void aLoanWindowCopiesItsResultThenItsRowsAndEnablesTheSchedule()
    {
        open("Option16");
        QVERIFY(action("schedule")->isVisible());
        // Nothing to send anywhere yet: shown, but disabled (their shortcuts too).
        const char *resultActions[] = {"pdf", "xlsx", "print", "preview", "copy", "schedule"};
        for (const char *name : resultActions) {
            QVERIFY2(action(name)->isVisible() && !action(name)->isEnabled(), name);
            QVERIFY2(!s_->app.menuEnabled("Form16", *menuActionNamed(name)), name);
        }
        QVERIFY(action("history")->isEnabled());
        QTest::keyClick(s_->port.mainWindow(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("prima"));

        answerPrompts({"599,55", "100000", "6", "12", "30"});
        QVERIFY(s_->app.click("Form16", "Command4"));
        for (const char *name : resultActions)
            QVERIFY2(action(name)->isEnabled(), name);
        action("copy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ULTIMO PAGAMENTO DI UN PRESTITO\n"
                                                                   "ULTIMO PAGAMENTO (U)\t599,97\n"
                                                                   "Pagamento regolare (R)\t599,55\n"
                                                                   "Capitale (C)\t100000\n"
                                                                   "Tasso di interesse annuale (i)\t6\n"
                                                                   "Numero di pagamenti per anno (N)\t12\n"
                                                                   "Termine in anni anni (A)\t30\n"
                                                                   "Formula applicata\tU = Int((R + C) * 100 + 0.5) / "
                                                                   "100: i = i * 100 \n"));
        QVERIFY(s_->app.menuEnabled("Form16", MenuAction::Schedule));
        QVERIFY(action("schedule")->isEnabled());
        action("schedule")->trigger();
        // The schedule opens in the plan window, in the window's arithmetic:
        // its last row is the window's last payment.
        gui::PlanWindow *plan = s_->port.planWindow();
        QVERIFY(plan && plan->isVisible());
        QVERIFY(!s_->port.scheduleWindow());
        plan->waitForPlan();
        QVERIFY(plan->plan());
        QCOMPARE(plan->plan()->rows().size(), std::size_t(360));
        QCOMPARE(plan->plan()->rows().back().instalment, Cents(59997));
        QCOMPARE(plan->plan()->summary().rounding, PlanRounding::Window);
    }

    void theControlsKeepTheirPlacesBelowTheMenuBar()
    {
        open("Option14");
        const gui::FormWidget *form = s_->port.form("Form14");
        const QWidget *bar = s_->port.mainWindow()->menuBar();
        QVERIFY(bar->isVisible());
        // The page starts below the menu bar, and every control stands on it
        // where its table row puts it, at the page's scale.
        QVERIFY(form->mapTo(s_->port.mainWindow(), QPoint(0, 0)).y() >= bar->geometry().bottom());
        for (const ControlSpec &row : findWindowDef("Form14")->controls)
            QCOMPARE(form->control(row.name)->geometry(), gui::controlRect(row, form->layoutScale()));
    }
};

QTEST_MAIN(MenuBarTest)
#include "menu_bar_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told, through Qt's own accessibility interfaces: the
// program's window is a frame named by the page it shows, a value label is
// named by its row, a window's controls come in its reading order, and a new
// result is announced as a notification. (The events are caught here with an
// update handler; that the screen reader hears them is checked over AT-SPI,
// in check_accessibility.py.)
#include "session.h"

#include "calculators/loan/plan_fields.h"
#include "export/flows_csv.h"
#include "messages/messages.h"
#include "program/windows.h"
#include "qt/chart/schedule_chart.h"
#include "qt/window/accessibility.h"
#include "window/reading_order.h"

#include <QAccessible>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(const velmora::WindowDef *)

namespace {

// What the accessibility events of a test said: the notifications shown, by
// their names.
QStringList &notificationsShown()
{
    static QStringList shown;
    return shown;
}

// The names of the prompts' fields as each one took the focus (what a screen
// reader says of a field that gets the focus).
QStringList &promptFieldsFocused()
{
    static QStringList focused;
    return focused;
}

void recordEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
        notificationsShown() << iface->text(QAccessible::Name);
    if (event->type() == QAccessible::Focus && iface && iface->role() == QAccessible::EditableText &&
        qobject_cast<QInputDialog *>(iface->object() ? iface->object()->parent() : nullptr))
        promptFieldsFocused() << iface->text(QAccessible::Name);
}

// Answers the prompts of the next click in order (an empty answer cancels),
// then closes any message box.
void answerPrompts(QObject *scope, QStringList answers)
{
    auto *timer = new QTimer(scope);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, scope, [answers]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("answered").toBool())
            return;
        // Answered as a person answers: once the question's field has the
        // keyboard, which is when a screen reader reads the question. A
        // window manager slow to hand the keyboard to the dialog would
        // otherwise have a question answered before it was ever heard.
        auto *prompt = qobject_cast<QInputDialog *>(modal);
        const QWidget *focused = QApplication::focusWidget();
        if (prompt && (!focused || focused->window() != prompt))
            return;
        modal->setProperty("answered", true);
        auto *dialog = qobject_cast<QDialog *>(modal);
        QObject::connect(
            dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty("answered", false); },
            Qt::SingleShotConnection);
        if (prompt && !answers.isEmpty() && !answers.front().isEmpty()) {
            prompt->setTextValue(answers.takeFirst());
            prompt->accept();
        } else {
            if (!answers.isEmpty())
                answers.removeFirst();
            dialog->reject();
        }
    });
    timer->start();
}

constexpr Separators kItalian{U',', U'.'};

// A tool window and its inputs, given as text: the plan's capital, rate and
// term; the cash flows' rate and flows (tab-separated lines); the days'
// two dates and a number of months. compute() gives the window those
// inputs and runs until their figures are shown (it can be called again to
// recompute them unchanged).
struct ToolRun {
    std::unique_ptr<QWidget> window;
    std::function<bool()> compute;
};

ToolRun toolRun(const QString &kind, const QStringList &in)
{
    ToolRun run;
    if (kind == "plan") {
        auto *w = new gui::PlanWindow(kItalian, {}, {});
        run.window.reset(w);
        run.compute = [w, in] {
            PlanConditions c;
            setPlanField(c, PlanField::Capital, in[0].toStdString(), kItalian);
            setPlanField(c, PlanField::Rate, in[1].toStdString(), kItalian);
            setPlanField(c, PlanField::Term, in[2].toStdString(), kItalian);
            w->setConditions(c);
            w->waitForPlan();
            return w->plan() != nullptr;
        };
    } else if (kind == "flows") {
        auto *w = new gui::FlowsWindow(kItalian);
        run.window.reset(w);
        run.compute = [w, in] {
            // The window's first figures (of no flows) in before the new ones.
            if (!QTest::qWaitFor([w] { return !w->computing(); }))
                return false;
            cashflows::FlowSheet sheet;
            FlowsImport read = readFlowsCsvText(in[1].toStdString(), kItalian);
            if (!sheet.setRate(in[0].toStdString(), kItalian).empty() || !read.error.empty() ||
                !sheet.replaceAll(std::move(read.flows)).empty())
                return false;
            w->setSheet(sheet);
            return QTest::qWaitFor([w] { return !w->computing(); });
        };
    } else {
        auto *w = new gui::DaysWindow(kItalian);
        run.window.reset(w);
        run.compute = [w, in] {
            dates::DaySheet sheet;
            if (!sheet.setFrom(in[0].toStdString()).empty() || !sheet.setTo(in[1].toStdString()).empty() ||
                !sheet.setStep(in[2].toStdString(), dates::Step::Months).empty())
                return false;
            w->setSheet(sheet);
            return true;
        };
    }
    return run;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> s_;

    gui::FormWidget *open(std::string_view form)
    {
        if (!QTest::qWaitForWindowExposed(s_->port.mainWindow()))
            return nullptr;
        if (form != "Form1") {
            s_->app.selectOption(optionFor(form));
            s_->app.click("Form1", "Command1");
        }
        return s_->app.state(form) == WindowState::Visible ? s_->port.form(form) : nullptr;
    }

    static QStringList childNames(QAccessibleInterface *iface)
    {
        QStringList names;
        for (int i = 0; i < iface->childCount(); ++i)
            names << iface->child(i)->object()->objectName();
        return names;
    }

private slots:
    void initTestCase()
    {
        gui::installFontSubstitutes();
        QAccessible::installUpdateHandler(recordEvent);
    }
    void init()
    {
        s_ = std::make_unique<Session>();
        s_->app.start();
    }
    void cleanup() { s_.reset(); }

    // Only the focused control's name changes are read: a new result is
    // said as a notification shown, named by its row and value.
    void aNewResultIsAnnounced_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("a loan's last payment")
            << "Option16"
            << "Form16" << QStringList{} << QStringList{"599,55", "100000", "6", "12", "30"}
            << QStringList{"ULTIMO PAGAMENTO (U) 599,97"};
        QTest::newRow("a solver's computed quantity") << "Option1"
                                                      << "Form2" << QStringList{"Check2", "Check3", "Check5", "Check6"}
                                                      << QStringList{"9753,05", "10000", "-0,5", "5"}
                                                      << QStringList{"Numero di periodi composti per anno (N) 12,4"};
        QTest::newRow("a cancelled entry: nothing")
            << "Option16"
            << "Form16" << QStringList{} << QStringList{"599,55", ""} << QStringList{};
    }

    void aNewResultIsAnnounced()
    {
        QFETCH(QString, option);
        QFETCH(QString, form);
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, announced);
        // The platform's bridge to the screen readers turns accessibility on,
        // once it finds a bus to talk on: not offscreen.
        QVERIFY(QTest::qWaitForWindowExposed(s_->port.mainWindow()));
        if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        else if (!QAccessible::isActive())
            QSKIP("no screen reader bridge here (run under an accessibility bus)");
        QVERIFY(s_->app.selectOption(option.toStdString()));
        QVERIFY(s_->app.click("Form1", "Command1"));
        for (const QString &box : ticks)
            QVERIFY(s_->app.setCheck(form.toStdString(), box.toStdString(), 1));
        notificationsShown().clear();
        QObject scope;
        answerPrompts(&scope, answers);
        const WindowDef &def = *findWindowDef(form.toStdString());
        QVERIFY(s_->app.click(form.toStdString(), commandFor(def, CommandRole::DataEntry)));
        QCOMPARE(notificationsShown(), announced);
        // The notification is part of the window a screen reader walks.
        if (!announced.isEmpty()) {
            auto *notice = s_->port.mainWindow()->findChild<QWidget *>(gui::kResultAnnouncementName);
            QVERIFY(notice && notice->isVisible());
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(notice);
            QCOMPARE(iface->role(), QAccessible::Notification);
            QCOMPARE(iface->parent()->object(), s_->port.mainWindow());
        }
    }

    // The tool windows' results are told as the calculators' are, by their
    // main figures as shown; figures recomputed unchanged are not told again
    // (the cash flows are recomputed at each flow typed). Without a screen
    // reader, nothing is told at all.
    void aToolWindowAnnouncesItsNewResult_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("announced");
        QTest::newRow("plan: instalments, instalment, TAEG, total cost")
            << "plan" << QStringList{"100.000", "4", "10"}
            << "Nuovo piano: 120 rate da 1.012,45, TAEG 4,07 %, costo totale del credito 21.494,25.";
        QTest::newRow("flows: NPV and the one IRR")
            << "flows" << QStringList{"10", "0\t-1000\n1\t600\n2\t600"} << "VAN: 41,32. TIR: 13,0662 %.";
        QTest::newRow("flows: two IRRs and their sentence")
            << "flows" << QStringList{"15", "0\t-100\n1\t230\n2\t-132"}
            << "VAN: 0,19. TIR: 10,0000 %; 20,0000 %. " + qstr(messages::kFlowsSeveralRoots).arg(2);
        QTest::newRow("flows: no IRR, the sentence why")
            << "flows" << QStringList{"", "0\t100\n1\t100"}
            << qstr("VAN: ") + qstr(messages::kFlowsNoRate) + ". " + qstr(messages::kFlowsNoSignChange);
        QTest::newRow("days: the actual days and the date reached")
            << "days" << QStringList{"31/01/2024", "31/03/2024", "1"}
            << "Giorni effettivi: 60. Data risultante: 29/02/2024.";
    }

    void aToolWindowAnnouncesItsNewResult()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, inputs);
        QFETCH(QString, announced);
        QVERIFY(QTest::qWaitForWindowExposed(s_->port.mainWindow()));
        if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        ToolRun run = toolRun(window, inputs);
        run.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        notificationsShown().clear();
        QVERIFY(run.compute());
        if (!QAccessible::isActive()) {
            // Nobody listens: no notification made.
            QVERIFY(!run.window->findChild<QWidget *>(gui::kResultAnnouncementName));
            return;
        }
        QTRY_COMPARE(notificationsShown(), QStringList{announced});
        auto *notice = run.window->findChild<QWidget *>(gui::kResultAnnouncementName);
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(notice)->parent()->object(), run.window.get());
        notificationsShown().clear();
        QVERIFY(run.compute());
        QCoreApplication::processEvents();
        QCOMPARE(notificationsShown(), QStringList{});
    }

    // A figure typed into the plan is told once it is settled on (Enter, or
    // the field left), not at each plan worked out on the way.
    void aPlanTypedIsToldOnceSettled()
    {
        if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QSKIP("needs a screen reader's bus");
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        ToolRun run = toolRun("plan", {"100.000", "4", "10"});
        run.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        QVERIFY(run.compute());
        QTRY_COMPARE(notificationsShown().size(), 1);
        notificationsShown().clear();
        auto *w = static_cast<gui::PlanWindow *>(run.window.get());
        QLineEdit *term = nullptr;
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (e->accessibleName() == qstr(messages::kPlanFieldTerm))
                term = e;
        QVERIFY(term);
        term->setFocus();
        term->selectAll();
        QTest::keyClicks(term, QStringLiteral("20"));
        w->waitForPlan();
        QCoreApplication::processEvents();
        QCOMPARE(w->plan()->rows().size(), std::size_t(240));
        QCOMPARE(notificationsShown(), QStringList{});
        QTest::keyClick(term, Qt::Key_Return);
        w->waitForPlan();
        QTRY_COMPARE(notificationsShown().size(), 1);
        QVERIFY2(notificationsShown().front().startsWith("Nuovo piano: 240 rate"),
                 qPrintable(notificationsShown().front()));
    }

    // The comparison's chart and the NPV profile say in words what they show,
    // as it is after the last change of their data: the comparison each
    // offer's debt at the end of its first and last year, the profile the
    // rates it spans and those where it is nil.
    void aChartSaysWhatItShows_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("description");
        QTest::newRow("comparison of two offers, the cheapest named")
            << "compare" << QStringList{"4", "3,5"}
            << qstr(messages::kCompareChartLines) +
                   " Offerta 1: 91.699,52 alla fine del primo anno, 0,00 alla fine dell'anno 10."
                   " Offerta 2 (la più conveniente): 91.498,16 alla fine del primo anno, 0,00 alla fine dell'anno 10.";
        QTest::newRow("comparison emptied") << "compare" << QStringList{"4", "-"} << qstr(messages::kCompareChartNone);
        QTest::newRow("profile with one IRR")
            << "profile" << QStringList{"10|0\t-1000\n1\t600\n2\t600"}
            << "La linea mostra il VAN per tassi da -7 % a 33 %; segnato il tasso in cui si annulla: 13,0662 %.";
        QTest::newRow("profile of new flows, two IRRs")
            << "profile" << QStringList{"10|0\t-1000\n1\t600\n2\t600", "15|0\t-100\n1\t230\n2\t-132"}
            << "La linea mostra il VAN per tassi da -10 % a 40 %; segnati i tassi in cui si annulla: 10,0000 %; "
               "20,0000 %.";
        QTest::newRow("profile with no IRR")
            << "profile" << QStringList{"|0\t100\n1\t100"}
            << "La linea mostra il VAN per tassi da -50 % a 100 %; nessun tasso in cui si annulla.";
    }

    void aChartSaysWhatItShows()
    {
        QFETCH(QString, chart);
        QFETCH(QStringList, steps);
        QFETCH(QString, description);
        QWidget *view = nullptr;
        std::unique_ptr<QWidget> window;
        if (chart == "compare") {
            PlanComparison comparison;
            auto *w = new gui::CompareWindow(comparison, kItalian);
            window.reset(w);
            for (const QString &step : steps) {
                if (step == "-") {
                    comparison.remove(comparison.offers().size() - 1);
                } else {
                    PlanConditions c;
                    setPlanField(c, PlanField::Capital, "100.000", kItalian);
                    setPlanField(c, PlanField::Rate, step.toStdString(), kItalian);
                    setPlanField(c, PlanField::Term, "10", kItalian);
                    QVERIFY(comparison.add(Plan::compute(c)).empty());
                }
                w->refresh();
            }
            view = w->findChild<QWidget *>(QStringLiteral("balances"));
            QVERIFY(view);
            QCOMPARE(view->accessibleName(), qstr(messages::kCompareBalances));
            QCOMPARE(view->accessibleDescription(), description);
            return;
        }
        if (!gui::chartModuleLoads())
            QSKIP("the chart module is not built here");
        // The same window each step: what it shows follows the flows.
        auto *w = new gui::FlowsWindow(kItalian);
        window.reset(w);
        for (const QString &step : steps) {
            const QStringList parts = step.split(u'|');
            cashflows::FlowSheet sheet;
            FlowsImport read = readFlowsCsvText(parts[1].toStdString(), kItalian);
            QVERIFY(read.error.empty());
            QVERIFY(sheet.setRate(parts[0].toStdString(), kItalian).empty());
            QVERIFY(sheet.replaceAll(std::move(read.flows)).empty());
            QVERIFY(QTest::qWaitFor([w] { return !w->computing(); }));
            w->setSheet(sheet);
            QVERIFY(QTest::qWaitFor([w] { return !w->computing(); }));
        }
        for (QWidget *child : window->findChildren<QWidget *>())
            if (child->accessibleName() == qstr(messages::kFlowsProfile))
                view = child;
        QVERIFY(view);
        QCOMPARE(view->accessibleDescription(), description);
    }

    // Each question of a data entry is heard as its field takes the focus,
    // named by the question, also when the dialog stays on the screen
    // between two questions and only its text changes.
    void everyQuestionIsHeard()
    {
        QVERIFY(QTest::qWaitForWindowExposed(s_->port.mainWindow()));
        if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        else if (!QAccessible::isActive())
            QSKIP("no screen reader bridge here (run under an accessibility bus)");
        const WindowDef &def = *findWindowDef("Form16");
        QVERIFY(open(def.name));
        QVERIFY(QTest::qWaitForWindowActive(s_->port.mainWindow()));
        promptFieldsFocused().clear();
        QObject scope;
        answerPrompts(&scope, {"599,55", "100000", "6", "12", "30"});
        QVERIFY(s_->app.click(def.name, commandFor(def, CommandRole::DataEntry)));
        QStringList questions;
        for (std::string_view prompt : def.roles.prompts)
            questions << qstr(prompt);
        QStringList heard = promptFieldsFocused();
        heard.removeDuplicates();
        QCOMPARE(heard, questions);
    }

    void theWindowIsAFrameNamedByItsPage()
    {
        QVERIFY(open("Form1"));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(s_->port.mainWindow());
        QVERIFY(frame);
        QCOMPARE(frame->role(), QAccessible::Window); // AT-SPI "frame"
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("PROGRAMMI DI VELMORA"));
        QVERIFY(open("Form16"));
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("ULTIMO PAGAMENTO DI UN PRESTITO"));
        s_->app.click("Form16", "Command3");
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("PROGRAMMI DI VELMORA"));
    }

    void aValueLabelIsNamedByItsRow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("valueLabel");
        QTest::addColumn<QString>("name");
        QTest::newRow("result") << "Label10"
                                << "599,97"
                                << "Label10"
                                << "ULTIMO PAGAMENTO (U) 599,97";
        QTest::newRow("echo, blanks collapsed") << "Label16"
                                                << "100000"
                                                << "Label16"
                                                << "Capitale (C) 100000";
        QTest::newRow("emptied: the caption alone") << "Label10"
                                                    << ""
                                                    << "Label10"
                                                    << "ULTIMO PAGAMENTO (U)";
        QTest::newRow("the row's caption changes") << "Label5"
                                                   << "NUOVO    (X)   ="
                                                   << "Label10"
                                                   << "NUOVO (X)";
    }

    void aValueLabelIsNamedByItsRow()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, valueLabel);
        QFETCH(QString, name);
        gui::FormWidget *form = open("Form16");
        QVERIFY(form);
        HandlerContext(s_->app.port(), s_->app.numbers(), *s_->app.window("Form16"))
            .setCaption(control.toStdString(), caption.toStdString());
        QWidget *label = form->control(valueLabel.toStdString());
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), name);
    }

    // Every window's canvas lists its controls in reading order, without the
    // row caption labels; each child finds its way back to its place.
    void controlsComeInReadingOrder_data()
    {
        QTest::addColumn<const WindowDef *>("def");
        for (const WindowDef *def : allWindows())
            QTest::newRow(def->name.data()) << def;
    }

    void controlsComeInReadingOrder()
    {
        QFETCH(const WindowDef *, def);
        gui::FormWidget *form = open(def->name);
        QVERIFY(form);
        QStringList expected;
        for (std::size_t i : readingOrder(*def)) {
            const std::string_view name = def->controls[i].name;
            if (std::none_of(def->roles.rows.begin(), def->roles.rows.end(),
                             [&](const EchoRow &row) { return row.caption == name; }))
                expected << qstr(name);
        }
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(form->canvas());
        QCOMPARE(childNames(canvas), expected);
        for (int i = 0; i < canvas->childCount(); ++i) {
            QAccessibleInterface *child = canvas->child(i);
            QCOMPARE(child->parent(), canvas);
            QCOMPARE(canvas->indexOfChild(child), i);
        }
        // And the canvas is reached from the frame, as a screen reader walks down.
        QAccessibleInterface *up = canvas;
        while (up && up->object() != s_->port.mainWindow())
            up = up->parent();
        QVERIFY(up);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"

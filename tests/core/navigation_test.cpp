// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/windows.h"
#include "replay_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace velmora::testing {
namespace {

// Puts a line break after every command, the last one included, so tests can assemble scripts from
// names they look up in the topic table.
std::string script(std::initializer_list<std::string> lines)
{
    std::string s;
    for (const auto &l : lines)
        s += l + "\n";
    return s;
}

// Windows are created on first use: at startup the whole event log is one create and one show, and
// each window other than Form1 must still be NotCreated.
TEST(Startup, OnlyTheMenuIsCreatedAndShown)
{
    Session s = replaySession();
    // Checked with ASSERT because the next lines index the events. The comparison with complete
    // log lines also fixes their exact text.
    ASSERT_EQ(s.events().size(), 2u);
    EXPECT_EQ(s.events()[0].line(), R"({"event":"create","form":"Form1"})");
    EXPECT_EQ(s.events()[1].line(), R"({"event":"show","form":"Form1"})");
    for (const WindowDef *def : allWindows())
        EXPECT_EQ(s.driver->app().state(def->name),
                  def->name == "Form1" ? WindowState::Visible : WindowState::NotCreated);
}

TEST(Menu, GoWithNothingSelectedDoesNothing)
{
    Session s = replaySession();
    // Without this the two startup events would make the emptiness check fail.
    s.clearEvents();
    s.run("click Form1 Command1\n");
    EXPECT_TRUE(s.events().empty());
    EXPECT_EQ(s.driver->app().state("Form1"), WindowState::Visible);
}

TEST(Menu, EachOptionOpensAWindowOfItsOwn)
{
    std::vector<std::string_view> opened;
    for (const Topic &t : menuTopics()) {
        EXPECT_NE(findWindowDef(t.form), nullptr) << t.option;
        // Relies on the menu being the first entry of allWindows(): no option may lead back to the
        // menu itself.
        EXPECT_NE(t.form, allWindows().front()->name) << t.option;
        opened.push_back(t.form);
    }
    // adjacent_find sees only neighbours, so the names have to be sorted before it can find a
    // repeated one.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(std::adjacent_find(opened.begin(), opened.end()), opened.end()) << "two options open one window";
}

TEST(Menu, EveryOptionOpensItsWindowAndReturnComesBack)
{
    for (const Topic &t : menuTopics()) {
        SCOPED_TRACE(t.form);
        Session s = replaySession(script({"select " + std::string(t.option)}));
        s.clearEvents();
        s.run(script({"click Form1 Command1"}));
        // The order is part of the behaviour: the new window is shown before the menu is hidden,
        // so the program is not left without a visible window in between.
        ASSERT_EQ(s.events().size(), 3u);
        EXPECT_EQ(s.events()[0].type(), "create");
        EXPECT_EQ(s.events()[0].form(), t.form);
        EXPECT_EQ(s.events()[1].type(), "show");
        EXPECT_EQ(s.events()[2].type(), "hide");
        EXPECT_EQ(s.events()[2].form(), "Form1");

        s.clearEvents();
        // The Return button is looked up by its role, so the test does not depend on the name a
        // window gives it.
        s.run(script({"click " + std::string(t.form) + " " + commandFor(t.form, CommandRole::Return)}));
        ASSERT_EQ(s.events().size(), 2u);
        EXPECT_EQ(s.events()[0].line(), R"({"event":"show","form":"Form1"})");
        EXPECT_EQ(s.events()[1].type(), "hide");
        EXPECT_EQ(s.events()[1].form(), t.form);

        // The second visit shows the existing window, without creating it again.
        s.clearEvents();
        // No select line is needed here, since the option chosen earlier is still set when the
        // menu comes back.
        s.run("click Form1 Command1\n");
        ASSERT_EQ(s.events().size(), 2u);
        EXPECT_EQ(s.events()[0].type(), "show");
        EXPECT_EQ(s.events()[0].form(), t.form);
    }
}

TEST(Menu, SelectingAnotherOptionClearsThePreviousOne)
{
    // Two options are selected in a row and only then is the button clicked, so the window that
    // opens shows which selection counted.
    Session s = replaySession("select Option10\nselect Option18\nclick Form1 Command1\n");
    EXPECT_EQ(s.driver->app().state("Form18"), WindowState::Visible);
    EXPECT_EQ(s.driver->app().state("Form10"), WindowState::NotCreated);
    // The window belongs to the session's driver, so this reference is good only while the session
    // exists.
    const Window &menu = *s.driver->app().window("Form1");
    int selected = 0;
    // A selected option holds 1 and other kinds of control add nothing, so the sum counts the
    // selected options. Together with the check on Option18 it proves that one option is set and
    // that it is the latest.
    for (const ControlState &c : menu.controls())
        selected += c.row->kind == ControlKind::Option ? c.value : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(menu.at("Option18").value, 1);
}

// Leaving a window hides it without resetting its controls. Check2, which the script leaves alone,
// must still be 0 when the two ticked boxes are found set.
TEST(Menu, SelectionAndTicksSurviveReturn)
{
    Session s = replaySession("select Option1\nclick Form1 Command1\ncheck Form2 Check3 1\ncheck Form2 Check5 1\n"
                              "click Form2 Command2\nclick Form1 Command1\n");
    EXPECT_EQ(s.driver->app().window("Form1")->at("Option1").value, 1);
    EXPECT_EQ(s.driver->app().window("Form2")->at("Check3").value, 1);
    EXPECT_EQ(s.driver->app().window("Form2")->at("Check5").value, 1);
    EXPECT_EQ(s.driver->app().window("Form2")->at("Check2").value, 0);
}

TEST(Exit, EveryExitButtonEndsTheProgram)
{
    {
        // The select line after the exit must have no effect: the exit event has to remain the
        // last one in the log.
        Session s = replaySession("click Form1 Command2\nselect Option1\n");
        EXPECT_EQ(s.status, replay::Driver::Status::Exited);
        EXPECT_EQ(s.events().back().line(), R"({"event":"exit"})");
    }
    for (const Topic &t : menuTopics()) {
        SCOPED_TRACE(t.form);
        // Several windows created and hidden first.
        Session s = replaySession(script(
            {"select Option3", "click Form1 Command1", "click Form4 Command1", "select " + std::string(t.option),
             "click Form1 Command1", "click " + std::string(t.form) + " " + commandFor(t.form, CommandRole::Exit)}));
        EXPECT_EQ(s.status, replay::Driver::Status::Exited);
        EXPECT_EQ(s.events().back().type(), "exit");
        EXPECT_TRUE(s.driver->app().ended());
    }
}

// The single event expected after the click shows both that no other window was printed and that
// nothing was hidden, shown or recomputed.
TEST(Print, PrintsOnlyTheWindowCarryingTheButtonAndChangesNothing)
{
    for (const Topic &t : menuTopics()) {
        SCOPED_TRACE(t.form);
        Session s = replaySession(script({"select " + std::string(t.option), "click Form1 Command1"}));
        s.clearEvents();
        s.run(script({"click " + std::string(t.form) + " " + commandFor(t.form, CommandRole::Print)}));
        ASSERT_EQ(s.events().size(), 1u);
        EXPECT_EQ(s.events()[0].type(), "print");
        EXPECT_EQ(s.events()[0].form(), t.form);
        EXPECT_EQ(s.driver->app().state(t.form), WindowState::Visible);
    }
}

TEST(Print, APrinterFailureIsReportedInItalian)
{
    struct Case {
        PrintOutcome outcome;
        const char *text;
    } cases[] = {
        {PrintOutcome::NoPrinter, "Nessuna stampante predefinita: impossibile stampare. Per conservare i risultati "
                                  "puoi usare «Esporta PDF…» nel menu File."},
        {PrintOutcome::Refused, "La stampante non accetta lavori in questo momento: la stampa è stata rifiutata. "
                                "Riprova più tardi oppure usa «Esporta PDF…» nel menu File."},
        {PrintOutcome::Failed, "La stampa non è riuscita: la finestra non è stata stampata."},
    };
    for (const Case &c : cases) {
        Session s = replaySession("select Option14\nclick Form1 Command1\n");
        // The outcome has to be set before the click, because the click is what asks for the
        // print.
        s.driver->setPrintOutcome(c.outcome);
        s.clearEvents();
        s.run("click Form14 Command2\n");
        // On a failure the message takes the place of the print event, so exactly one event is
        // expected here as well.
        ASSERT_EQ(s.events().size(), 1u);
        EXPECT_EQ(s.events()[0].type(), "message");
        EXPECT_EQ(s.events()[0].text(), c.text);
    }
}

// The same close command has two effects depending on the window. Form12 must end up Hidden, not
// destroyed, so that a later visit can show it again.
TEST(CloseBox, OnATopicWindowItReturnsToTheMenuOnTheMenuItExits)
{
    Session s = replaySession("select Option12\nclick Form1 Command1\nclose Form12\n");
    EXPECT_EQ(s.driver->app().state("Form12"), WindowState::Hidden);
    EXPECT_EQ(s.driver->app().state("Form1"), WindowState::Visible);
    s.run("close Form1\n");
    EXPECT_EQ(s.status, replay::Driver::Status::Exited);
}

// A line that cannot be carried out must stop the script with an error as its last event, so a
// mistyped script does not pass as a successful run.
TEST(Script, ActionsOnHiddenOrUnknownThingsAreScriptErrors)
{
    const char *bad[] = {
        "click Form2 Command1",  // not created
        "click Form1 Command9",  // no such button
        "select Option9",        // there is no option 9
        "check Form1 Option1 1", // not a check box
        "frobnicate",
        "dump NoSuchWindow",
        "separators , ,",
    };
    for (const char *line : bad) {
        SCOPED_TRACE(line);
        // Each line gets a session of its own, because the first error already sets the status
        // that the next line would be judged by.
        Session s = replaySession(std::string(line) + "\n");
        EXPECT_EQ(s.status, replay::Driver::Status::ScriptError);
        EXPECT_EQ(s.events().back().type(), "script-error");
    }
}

} // namespace
} // namespace velmora::testing

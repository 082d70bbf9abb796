// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar's actions through the replay driver: what "Copia risultati"
// puts on the clipboard, reports, and the script errors of actions a window
// does not have.
#include "replay_harness.h"

#include "messages/messages.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

std::string clipboard(const Session &s)
{
    const auto copies = s.of("clipboard");
    return copies.empty() ? std::string("<none>") : copies.back()->text();
}

TEST(CopyResults, ALoanWindowGivesItsResultThenItsDataInRowOrder)
{
    Session s = openTopic("Option16", true);
    // The order matters: the answers are queued before the click that asks for them, and the copy
    // comes after the click because it is disabled until the window has a result.
    s.run(answerLines({"599,55", "100000", "6", "12", "30"}) + "click Form16 Command4\nmenu Form16 copy\n");
    // Each row after the title is a name, a tab and a value. Numbers follow the session's decimal
    // comma, while the formula keeps its own "0.5" and its final blank because it is fixed text.
    // The result, 599,97, is the payment of 599,55 plus the 0,42 left after 360 periods.
    EXPECT_EQ(clipboard(s), "ULTIMO PAGAMENTO DI UN PRESTITO\n"
                            "ULTIMO PAGAMENTO (U)\t599,97\n"
                            "Pagamento regolare (R)\t599,55\n"
                            "Capitale (C)\t100000\n"
                            "Tasso di interesse annuale (i)\t6\n"
                            "Numero di pagamenti per anno (N)\t12\n"
                            "Termine in anni anni (A)\t30\n"
                            "Formula applicata\tU = Int((R + C) * 100 + 0.5) / 100: i = i * 100 \n");
}

// A result the window shows with its unit is copied and reported with it.
TEST(CopyResults, ARateKeepsItsPercentSign)
{
    // clang-format off
    const struct { const char *option, *form; std::vector<Answer> answers; const char *row; } cases[] = {
        {"Option10", "Form10", {"20000", "8000", "5"}, "QUOTA DI DEPREZZAMENTO (D)\t16,745 %"},
        {"Option7", "Form8", {"1000", "2000", "12", "10"}, "TASSO DI INTERESSE NOMINALE (i)\t6,95152928142413 %"},
        {"Option8", "Form9", {"1000", "2000", "10"}, "TASSO DI INTERESSE NOMINALE (i)\t7,17734625362931 %"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        Session s = openTopic(c.option, true);
        // The three windows happen to compute with the same button name, so the script differs
        // only in the form and the answers.
        s.run(answerLines(c.answers) + "click " + c.form + " Command4\nmenu " + c.form + " copy\n");
        const std::string text = clipboard(s);
        const std::size_t first = text.find('\n') + 1;
        // Cuts out the second line only, since the result's row is what carries the percent sign.
        EXPECT_EQ(text.substr(first, text.find('\n', first) - first), c.row) << text;
    }
}

TEST(CopyResults, ASolverWindowPutsTheQuantityItComputedFirst)
{
    Session s = openTopic("Option1", true);
    // The four ticks choose the quantities that are given, one answer for each; the initial
    // investment (P) is left to be computed and so must lead the copied rows. This window computes
    // with Command3, not Command4.
    s.run("check Form2 Check3 1\ncheck Form2 Check4 1\ncheck Form2 Check5 1\ncheck Form2 Check6 1\n" +
          answerLines({"1000", "5", "12", "10"}) + "click Form2 Command3\nmenu Form2 copy\n");
    const std::string text = clipboard(s);
    const std::string firstRows = "VALORE DI UN INVESTIMENTO FUTURO\nInvestimento iniziale (P)\t";
    // Compares only the beginning, up to the tab, because the computed value is not what this test
    // is about. substr stops at the end of a shorter text, so a missing copy fails here without an
    // exception.
    ASSERT_EQ(text.substr(0, firstRows.size()), firstRows) << text;
    // The line breaks on both sides make this match a complete row, so a value that merely starts
    // with 1000 would not pass.
    EXPECT_NE(text.find("\nValore futuro del capitale (T)\t1000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nFormula applicata\t (ì=ì/N/100):  (P=(T/(1+i)^(N*A))\n"), std::string::npos) << text;
}

// The actions that send or read a window's result are disabled while it has
// none: before the first result and once a click emptied its labels; the
// others stay enabled.
TEST(MenuEnabled, TheResultActionsWaitForAResult)
{
    // clang-format off
    const struct { MenuAction action; bool needsResult; } cases[] = {
        {MenuAction::ExportPdf, true}, {MenuAction::ExportXlsx, true}, {MenuAction::Print, true},
        {MenuAction::Preview, true},   {MenuAction::Copy, true},       {MenuAction::Schedule, true},
        {MenuAction::Close, false},    {MenuAction::History, false},   {MenuAction::Plan, false},
        {MenuAction::Help, false},     {MenuAction::About, false},
    };
    // clang-format on
    Session s = openTopic("Option16", true);
    // Asks the program anew at each call, so the same table can be checked in all three states of
    // one session.
    const auto enabled = [&s](MenuAction a) { return s.driver->app().menuEnabled("Form16", a); };
    for (const auto &c : cases)
        EXPECT_EQ(enabled(c.action), !c.needsResult) << menuItem(c.action).script << " before a result";
    // The first result enables everything, so this round expects true for each action whatever its
    // needsResult flag says.
    s.run(answerLines({"599,55", "100000", "6", "12", "30"}) + "click Form16 Command4\n");
    for (const auto &c : cases)
        EXPECT_TRUE(enabled(c.action)) << menuItem(c.action).script << " with a result";
    // The cancelled prompt leaves an answer empty, which clears the result label. The actions must
    // then go back to their first state, so being enabled depends on the present result and not on
    // there having been one.
    s.run("cancel\nclick Form16 Command4\n");
    for (const auto &c : cases)
        EXPECT_EQ(enabled(c.action), !c.needsResult) << menuItem(c.action).script << " once the labels were emptied";
}

// A file dialog takes a path queued by an earlier "save" line, and one that finds none counts as
// cancelled.
TEST(MenuScript, ReportsGoToThePortAndFileDialogsTakeQueuedPaths)
{
    Session s = openTopic("Option15", true);
    s.run(answerLines({"100000", "6", "12", "30"}) + "click Form15 Command4\n");
    // Removes the events of opening and computing, so the counts below concern the menu actions
    // only.
    s.clearEvents();
    // The first "pdf" comes before "save" and finds no path; the second one uses it; the preview
    // needs none. The path contains a blank, so the rest of the script line has to be taken as one
    // name.
    s.run("menu Form15 pdf\nsave /tmp/a b.pdf\nmenu Form15 pdf\nmenu Form15 preview\n");
    const auto prints = s.of("print");
    ASSERT_EQ(prints.size(), 2u); // the first dialog had no path queued: cancelled
    EXPECT_EQ(prints[0]->fields().at("path"), "/tmp/a b.pdf");
    EXPECT_EQ(prints[1]->fields().at("kind"), "preview");
    EXPECT_TRUE(s.of("file").empty()); // no PDF is written without Qt
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits only.
struct ScriptErrorCase {
    const char *name;
    const char *script;
    const char *reason;
};

class MenuScriptErrors : public ::testing::TestWithParam<ScriptErrorCase> {};

TEST_P(MenuScriptErrors, AreReported)
{
    // The script runs from the start of the program, so a case that needs another window has to
    // open it itself.
    Session s = replaySession(GetParam().script);
    EXPECT_EQ(s.status, replay::Driver::Status::ScriptError);
    // Stops before back() is called on an empty list.
    ASSERT_FALSE(s.of("script-error").empty());
    EXPECT_EQ(s.of("script-error").back()->fields().at("reason"), GetParam().reason);
}

// The reasons tell three situations apart: an action no window knows, an action the named window
// lacks or cannot offer while it is not visible, and an action that exists but is disabled. Copy
// on Form1 and copy on the unopened Form16 share the second wording.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuScriptErrors,
    ::testing::Values(ScriptErrorCase{"CopyOnTheMenu", "menu Form1 copy\n", "no menu action copy on a visible Form1"},
                      ScriptErrorCase{"UnknownAction", "menu Form1 fly\n", "no menu action fly"},
                      ScriptErrorCase{"HiddenWindow", "menu Form16 copy\n", "no menu action copy on a visible Form16"},
                      ScriptErrorCase{"ScheduleBeforeAResult",
                                      "select Option16\nclick Form1 Command1\nmenu Form16 schedule\n",
                                      "the menu action schedule of Form16 is not enabled"},
                      ScriptErrorCase{"CopyBeforeAResult", "select Option14\nclick Form1 Command1\nmenu Form14 copy\n",
                                      "the menu action copy of Form14 is not enabled"},
                      ScriptErrorCase{"PdfBeforeAResult", "select Option14\nclick Form1 Command1\nmenu Form14 pdf\n",
                                      "the menu action pdf of Form14 is not enabled"},
                      ScriptErrorCase{"ScheduleOffALoan", "select Option3\nclick Form1 Command1\nmenu Form4 schedule\n",
                                      "no menu action schedule on a visible Form4"},
                      ScriptErrorCase{"PlanCsvBeforeAPlan", "menu Form1 plan\nmenu Plan csv\n",
                                      "the menu action csv of Plan is not enabled"},
                      ScriptErrorCase{"PlanCompareBeforeAPlan", "menu Form1 plan\nmenu Plan compare\n",
                                      "the menu action compare of Plan is not enabled"},
                      ScriptErrorCase{"BadWait", "wait soon\n", "wait needs a number of milliseconds from 0 to 600000"},
                      ScriptErrorCase{"BadConfirm", "confirm maybe\n", "a confirmation is yes or no"}),
    [](const auto &info) { return std::string(info.param.name); });

// Both steps run in one session: closing the topic window must lead back to a usable menu, from
// which the quit action then ends the program.
TEST(MenuScript, QuitAndCloseFollowTheButtons)
{
    Session s = openTopic("Option10");
    s.run("menu Form10 close\n");
    EXPECT_EQ(s.driver->app().state("Form1"), WindowState::Visible);
    s.run("menu Form1 quit\n");
    EXPECT_EQ(s.status, replay::Driver::Status::Exited);
}

} // namespace
} // namespace velmora::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// A window described only in this file, run by the real application: adding a
// window needs no change to shared code, and its roles drive the report.
#include "app/application.h"
#include "calculators/calculator_frame.h"
#include "program/windows.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kMenuControls[] = {
    {"Option1", ControlKind::Option, "Raddoppio", 0, 0, 3000, 375, kGreen},
    {"Command1", ControlKind::Command, "Vai", 0, 600, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Esci", 1500, 600, 1215, 495, std::nullopt},
};
// Roles, bindings and rows refer to these controls by name, so renaming one means changing each
// table that names it. The padding and trailing "=" in the captions are deliberate: the copied
// report must show "DOPPIO (D)    =" as "DOPPIO (D)".
constexpr ControlSpec kToyControls[] = {
    {"Caption1", ControlKind::Label, "DOPPIO (D)    =", 0, 0, 3000, 375, kPink},
    {"Value1", ControlKind::Label, "", 3000, 0, 1500, 375, kPink},
    {"Caption2", ControlKind::Label, "Numero   (X)          =", 0, 400, 3000, 375, kYellow},
    {"Value2", ControlKind::Label, "", 3000, 400, 1500, 375, kYellow},
    {"Formula", ControlKind::Label, "", 0, 800, 3000, 375, kYellow},
    {"Enter", ControlKind::Command, "Introduci i dati ", 0, 1200, 1215, 495, std::nullopt},
    {"Back", ControlKind::Command, "Ritorna", 1500, 1200, 1215, 495, std::nullopt},
    {"Print", ControlKind::Command, "Stampa", 3000, 1200, 1215, 495, std::nullopt},
    {"Quit", ControlKind::Command, "Esci", 4500, 1200, 1215, 495, std::nullopt},
};
// clang-format on

struct Toy {
    CalcValue X, D;
};
constexpr Prompt<Toy> kPrompts[] = {{&Toy::X, "X ="}};
// Reads X, which the prompt fills, and writes only D: X = 1,5 gives D = 3. The product goes
// through Numbers, and an X of 1E308 makes the click fail instead of showing a result.
void compute(Toy &q, const Numbers &n)
{
    q.D = n.mul(q.X, CalcValue(2));
}
// X is written back beside the result, so the window shows the number the answer was read as.
constexpr LabelBinding<Toy> kLabels[] = {{"Value1", &Toy::D}, {"Value2", &Toy::X}};
// Each row pairs a caption label with its value label. The Value1 row becomes the result line of
// the report because Value1 is bound to D, the field named as the result; the Value2 row is data.
constexpr EchoRow kRows[] = {{"Caption1", "Value1"}, {"Caption2", "Value2"}};
// Ties the option button to the name of the window that "Vai" opens; the second string must match
// the name in toyWindow().
constexpr Topic kTopics[] = {{"Option1", "Toy"}};

const WindowDef &toyWindow()
{
    // Built once, on the first call, and alive until the program ends, so the fixture can hold a
    // plain pointer to it.
    static const WindowDef def = makeCalculatorWindow(CalculatorWindow<Toy>{
        .name = "Toy",
        .caption = "RADDOPPIO",
        .clientWidth = 6000,
        .clientHeight = 2000,
        .controls = kToyControls,
        .buttons = {.back = "Back", .print = "Print", .exit = "Quit", .dataEntry = "Enter"},
        .prompts = kPrompts,
        .compute = compute,
        .formulaLabel = "Formula",
        .formula = "D = X * 2",
        .labels = kLabels,
        .result = &Toy::D,
        .rows = kRows,
    });
    return def;
}

const WindowDef &toyMenu()
{
    static const WindowDef def{"Menu",
                               "MENU",
                               6000,
                               2000,
                               kMenuControls,
                               {{"Command1", CommandRole::Go}, {"Command2", CommandRole::Exit}},
                               {},
                               {.topics = kTopics}};
    return def;
}

// Answers prompts from a queue and keeps what the program said.
struct ScriptedPort : Port {
    std::deque<std::string> answers;
    std::vector<std::string> messages, copies, shownForms;
    void created(const Window &) override {}
    void shown(const Window &w) override { shownForms.emplace_back(w.name()); }
    void hidden(const Window &) override {}
    void captionChanged(const Window &, const ControlState &) override {}
    // An empty queue answers as a Cancel, so a test that queues too few answers gets the
    // insufficient data path and does not hang.
    std::optional<std::string> ask(const Window &, std::string_view) override
    {
        if (answers.empty())
            return std::nullopt;
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(const Window &, std::string_view text) override { messages.emplace_back(text); }
    PrintOutcome print(const Window &) override { return PrintOutcome::Printed; }
    void quit() override {}
    void copy(const Window &, const Report &, const std::string &text) override { copies.push_back(text); }
};

struct ToyProgram : ::testing::Test {
    // Members are initialised in declaration order: app takes both port and windows, so they must
    // stay above it.
    const WindowDef *windows[2] = {&toyMenu(), &toyWindow()};
    ScriptedPort port;
    // Comma for decimals and point for thousands: "1,5" is read as one and a half.
    Application app{port, Separators{U',', U'.'}, windows};
    std::vector<ResultRecord> recorded;

    void SetUp() override
    {
        // Set before any click, so that recorded counts every result of the test.
        app.setResultListener([this](const Window &, const ResultRecord &r) { recorded.push_back(r); });
        app.start();
        // The option must be selected before "Vai", which opens the window of the selected topic.
        // A failed ASSERT here makes the test body be skipped.
        ASSERT_TRUE(app.selectOption("Option1"));
        ASSERT_TRUE(app.click("Menu", "Command1"));
    }
};

TEST_F(ToyProgram, RunsThroughTheFrameAndIsCopiedByItsRoles)
{
    EXPECT_EQ(port.shownForms, (std::vector<std::string>{"Menu", "Toy"}));
    // Nothing to copy yet: the action waits for a result.
    EXPECT_EQ(app.menu("Toy", MenuAction::Copy), Application::MenuOutcome::Disabled);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_TRUE(port.copies.empty());

    port.answers = {"1,5"};
    ASSERT_TRUE(app.click("Toy", "Enter"));
    EXPECT_EQ(app.window("Toy")->at("Value1").caption, "3");
    ASSERT_EQ(recorded.size(), 1u);
    // The answer is recorded as typed, not as a reformatted number.
    EXPECT_EQ(recorded[0].answers, std::vector<std::string>{"1,5"});
    EXPECT_EQ(recorded[0].resultLabels, std::vector<std::string>{"Value1"});
    EXPECT_EQ(recorded[0].formula, "D = X * 2");
    EXPECT_EQ(recorded[0].decimal, U',');

    EXPECT_EQ(app.menu("Toy", MenuAction::Copy), Application::MenuOutcome::Done);
    ASSERT_EQ(port.copies.size(), 1u);
    // Result rows come first, then data rows, then the formula, with a tab between caption and
    // value. The inner blanks of "Numero   (X)" are collapsed to one.
    EXPECT_EQ(port.copies[0], "RADDOPPIO\nDOPPIO (D)\t3\nNumero (X)\t1,5\nFormula applicata\tD = X * 2\n");
}

TEST_F(ToyProgram, InsufficientDataIsNotAResultAndClearsTheLastOne)
{
    port.answers = {"2"};
    app.click("Toy", "Enter");
    ASSERT_TRUE(app.window("Toy")->lastResult());
    app.click("Toy", "Enter"); // nothing queued: a Cancel, so an empty answer
    EXPECT_EQ(port.messages.back(), messages::kInsufficientData);
    EXPECT_FALSE(app.window("Toy")->lastResult());
    // Still the one record from the first click (2 gives 4): the cancelled entry never reached the
    // listener.
    EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(ToyProgram, AFailureKeepsTheShownResult)
{
    port.answers = {"2"};
    app.click("Toy", "Enter");
    port.answers = {"1E308"};
    app.click("Toy", "Enter"); // 2E308 overflows
    // The 4 is from the first click. Unlike a cancelled entry, a failed computation leaves both
    // the caption and the last result in place, so the window can still be copied.
    EXPECT_EQ(app.window("Toy")->at("Value1").caption, "4");
    EXPECT_TRUE(app.window("Toy")->lastResult());
    EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(ToyProgram, MenuActionsFollowTheRoles)
{
    // The menu window has only Go and Exit commands and no result, hence neither Copy nor Close.
    // Toy gets Close from its "Back" button.
    EXPECT_FALSE(app.hasMenu("Menu", MenuAction::Copy));
    EXPECT_FALSE(app.hasMenu("Menu", MenuAction::Close));
    EXPECT_TRUE(app.hasMenu("Menu", MenuAction::History));
    EXPECT_FALSE(app.hasMenu("Toy", MenuAction::Schedule)); // not a loan
    EXPECT_TRUE(app.hasMenu("Toy", MenuAction::Close));
    // Unavailable means the window does not offer the action at all; Disabled, as for Copy before
    // a result, means it is offered but cannot run yet.
    EXPECT_EQ(app.menu("Toy", MenuAction::Schedule), Application::MenuOutcome::Unavailable);
    EXPECT_EQ(app.menu("Toy", MenuAction::Close), Application::MenuOutcome::Done);
    EXPECT_EQ(app.state("Toy"), WindowState::Hidden);
    EXPECT_EQ(app.state("Menu"), WindowState::Visible);
}

TEST_F(ToyProgram, ReopenRestoresEveryCaptionAndRefusesForeignControls)
{
    // No answers are queued or recorded here: the window is restored from the captions alone, and
    // resultLabels tells the report which of them is the result.
    ResultRecord r;
    r.captions = {{"Formula", "D = X * 2"}, {"Value1", "14"}, {"Value2", "7"}};
    r.resultLabels = {"Value1"};
    ASSERT_TRUE(app.reopen("Toy", r));
    EXPECT_EQ(app.window("Toy")->at("Value1").caption, "14");
    EXPECT_EQ(reportOf(*app.window("Toy"))->results[0].value, "14");

    ResultRecord foreign = r;
    // One unknown control is enough to refuse the whole record, even though the other captions are
    // valid.
    foreign.captions.emplace_back("Label99", "x");
    EXPECT_FALSE(app.reopen("Toy", foreign));
    EXPECT_FALSE(app.reopen("NoSuchWindow", r));
}

TEST(WindowRoles, ADescriptionThatNamesAMissingControlIsRefused)
{
    static constexpr EchoRow badRows[] = {{"Caption1", "Value9"}};
    // A copy, because toyWindow() returns the shared description the other tests run on. Only the
    // rows are changed, so the throw can come only from "Value9", which no control has.
    WindowDef def = toyWindow();
    def.roles.rows = badRows;
    EXPECT_THROW(checkRoles(def), std::logic_error);
}

TEST(WindowRoles, EveryWindowOfTheProgramIsConsistent)
{
    for (const WindowDef *def : allWindows())
        EXPECT_NO_THROW(checkRoles(*def)) << def->name;
}

TEST(RowCaption, CollapsesBlanksAndDropsTheEqualsSign)
{
    EXPECT_EQ(rowCaption("Capitale (C)                                          ="), "Capitale (C)");
    EXPECT_EQ(rowCaption("Numero di periodi composti per anno (N)="), "Numero di periodi composti per anno (N)");
    // Both signs go, along with the blank between them, not just the last "=".
    EXPECT_EQ(rowCaption("TASSO DI INTERESSE NOMINALE (i)= ="), "TASSO DI INTERESSE NOMINALE (i)");
    // Only blanks are collapsed: the repeated word "anni anni" is part of the caption and stays.
    EXPECT_EQ(rowCaption("  Termine in anni anni (A)   "), "Termine in anni anni (A)");
}

} // namespace
} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule and the history through the script language, on real files in
// a temporary folder: what velmora-replay and velmora --script both run.
#include "replay_harness.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Runs script text through a Session and checks what comes out: its status, the events it
// recorded, the window captions and the files left on disk. The fixture gives each test a fresh
// folder, used for the CSV export or as the data folder of a history Keeper. A test first builds a
// Session, which plays its opening script at once, then picks events by type. Tests that go on in
// the same Session clear the events first, so later counts cover the new commands alone.
class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and is copied into dir only afterwards.
        char pattern[] = "/tmp/velmora-script-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Runs after the test body has returned, so its Sessions and Keepers are already destroyed
    // when the folder goes.
    void TearDown() override { fs::remove_all(dir); }

    std::string read(const fs::path &p) const
    {
        // Binary mode keeps the bytes as written, which the byte order mark check and the search
        // in the database need.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir;
};

// The worked example of the loan loop on Form16: three yearly payments.
const std::string kWorkedExample = "select Option16\nclick Form1 Command1\n" +
                                   answerLines({"3672.09", "10000", "5", "1", "3"}) + "click Form16 Command4\n";

TEST_F(ScriptFiles, TheScheduleOfALoanWindowIsDumpedAndWrittenAsCsv)
{
    // The path is given on the save line before the csv command that needs it.
    Session s(kWorkedExample + "menu Form16 schedule\ndump Schedule\nsave " + (dir / "piano.csv").string() +
              "\nmenu Schedule csv\n");
    ASSERT_EQ(s.status, replay::Driver::Status::Continue);
    const auto dumps = s.of("schedule");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]->fields().at("rows"), 3);
    EXPECT_EQ(dumps[0]->fields().at("instalment"), "3,672.09");
    // By hand, with interest rounded to cents: 10000 leaves 6827.91, then 3497.22; the last
    // interest is 174.86, so the final payment is 3672.08, a cent below the others.
    EXPECT_EQ(dumps[0]->fields().at("last"), "3,672.08");
    EXPECT_EQ(dumps[0]->fields().at("balance"), "0.00");
    ASSERT_EQ(s.of("file").size(), 1u);
    const std::string csv = read(dir / "piano.csv");
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find("N. rata,Rata,Quota capitale,Quota interessi,Rimborso anticipato,Debito residuo"),
              std::string::npos);
    // Unlike the dump's "3,672.08", the CSV has no thousands separator, since a comma would split
    // the field.
    EXPECT_NE(csv.find("3,3672.08,"), std::string::npos) << csv;
}

TEST_F(ScriptFiles, ScheduleCommandsNeedAnOpenSchedule)
{
    Session s(kWorkedExample + "menu Schedule csv\n");
    EXPECT_EQ(s.status, replay::Driver::Status::ScriptError);
    // A schedule that was opened and then closed counts as not open, just like one never opened.
    Session closed(kWorkedExample + "menu Form16 schedule\nmenu Schedule close\ndump Schedule\n");
    EXPECT_EQ(closed.status, replay::Driver::Status::ScriptError);
}

// Extra repayments by script: added and cleared on the open schedule, told
// in its dump with the amount actually applied and the new instalment, kept
// when the window is closed and opened again, refused with the window's
// message.
TEST_F(ScriptFiles, ExtraRepaymentsAreScriptable)
{
    const std::string mortgage = "select Option16\nclick Form1 Command1\n" +
                                 answerLines({"599.55", "100000", "6", "12", "30"}) +
                                 "click Form16 Command4\nmenu Form16 schedule\n";
    Session s(mortgage + "schedule extra 60 10000 instalment\ndump Schedule\n"
                         "menu Schedule close\nmenu Form16 schedule\nschedule extra 300 1000000 term\ndump Schedule\n"
                         "schedule extra 0 100 term\nschedule clear\ndump Schedule\n");
    ASSERT_EQ(s.status, replay::Driver::Status::Continue);
    const auto dumps = s.of("schedule");
    ASSERT_EQ(dumps.size(), 3u);
    const auto &lower = dumps[0]->fields();
    // Mode "instalment" keeps all 360 rows and lowers the payment from 599.55 to 535.12. Over the
    // 300 left that is about 19,329 less, or 9,329 once the 10,000 repaid is taken off.
    EXPECT_EQ(lower.at("rows"), 360);
    ASSERT_EQ(lower.at("extras").size(), 1u);
    EXPECT_EQ(lower.at("extras")[0].at("after"), 60);
    EXPECT_EQ(lower.at("extras")[0].at("mode"), "instalment");
    EXPECT_EQ(lower.at("extras")[0].at("applied"), "10,000.00");
    EXPECT_EQ(lower.at("extras")[0].at("instalment"), "535.12");
    EXPECT_EQ(lower.at("newInstalment"), "535.12");
    EXPECT_EQ(lower.at("interestSaved"), "9,329.31");

    // Opened again after closing: the first one is still there; the second
    // asks more than the debt and applies only the debt left.
    const auto &both = dumps[1]->fields();
    ASSERT_EQ(both.at("extras").size(), 2u);
    EXPECT_EQ(both.at("rows"), 300);
    // The amount is dumped as typed, while the applied sum is formatted with separators.
    EXPECT_EQ(both.at("extras")[1].at("amount"), "1000000");
    EXPECT_EQ(both.at("extras")[1].at("repaysAll"), true);
    EXPECT_NE(both.at("extras")[1].at("applied"), "1,000,000.00");
    // The range ends at 300, not 360, because the second repayment has already shortened the plan.
    // The refusal is a message, not a script error, so the script runs on to its clear.
    EXPECT_EQ(s.texts("message"),
              std::vector<std::string>{"Il rimborso anticipato dopo la rata 0 non è possibile: il piano va dalla "
                                       "rata 1 alla rata 300."});
    EXPECT_FALSE(dumps[2]->fields().contains("extras"));
    EXPECT_EQ(dumps[2]->fields().at("rows"), 360);
}

TEST_F(ScriptFiles, MalformedScheduleCommandsAreScriptErrors)
{
    const std::string open = kWorkedExample + "menu Form16 schedule\n";
    // In turn: a payment number that is no number, an unknown mode, a missing mode, no subcommand,
    // and a word too many.
    for (const char *line : {"schedule extra x 100 term", "schedule extra 1 100 sideways", "schedule extra 1 100",
                             "schedule", "schedule clear now"}) {
        SCOPED_TRACE(line);
        Session s(open + line + "\n");
        EXPECT_EQ(s.status, replay::Driver::Status::ScriptError);
    }
    Session closed(kWorkedExample + "schedule clear\n");
    EXPECT_EQ(closed.status, replay::Driver::Status::ScriptError);
}

TEST_F(ScriptFiles, TwoRunsShareTheHistoryAndAnEntryReopensWithEveryCaption)
{
    {
        // The inner scope destroys the first Keeper before the second opens the folder, so the
        // older entry can come only from disk.
        history::Keeper keeper(dir);
        Session first(keeper, kWorkedExample);
        ASSERT_EQ(first.status, replay::Driver::Status::Continue);
    }
    history::Keeper keeper(dir);
    Session second(keeper, "select Option14\nclick Form1 Command1\n" + answerLines({"500", "6", "12", "10"}) +
                               "click Form14 Command4\nmenu Form14 history\ndump History\n");
    const auto entries = second.of("history");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->fields().at("form"), "Form14"); // newest first
    EXPECT_EQ(entries[1]->fields().at("form"), "Form16");
    EXPECT_EQ(entries[1]->fields().at("answers"), nlohmann::ordered_json({"3672.09", "10000", "5", "1", "3"}));
    EXPECT_EQ(entries[1]->fields().at("captions").at("Label10"), "3672.08");

    second.clearEvents();
    // reopen counts from 1 in the dumped order, so 2 is entries[1], the older Form16 calculation.
    second.run("reopen 2\nmenu Form16 copy\nmenu Form16 schedule\ndump Schedule\n");
    ASSERT_EQ(second.status, replay::Driver::Status::Continue);
    EXPECT_EQ(second.caption("Form16", "Label10"), "3672.08");
    EXPECT_EQ(second.driver->app().state("Form16"), WindowState::Visible);
    EXPECT_EQ(second.driver->app().state("Form14"), WindowState::Hidden);
    EXPECT_TRUE(second.of("prompt").empty()); // nothing recomputed
    ASSERT_EQ(second.of("clipboard").size(), 1u);
    EXPECT_NE(second.of("clipboard")[0]->text().find("ULTIMO PAGAMENTO (U)\t3672.08\n"), std::string::npos);
    EXPECT_EQ(second.of("schedule").size(), 1u); // the reopened window works as usual
}

TEST_F(ScriptFiles, ClearingTheHistoryAsksAndRemovesTheDataFromTheFile)
{
    history::Keeper keeper(dir);
    Session s(keeper, kWorkedExample + "menu Form16 history\nmenu History clear\ndump History\n");
    EXPECT_EQ(s.of("confirm").size(), 1u);
    EXPECT_EQ(s.of("confirm")[0]->fields().at("answer"), false); // nothing queued: no
    EXPECT_EQ(s.of("history").size(), 1u);

    s.clearEvents();
    s.run("confirm yes\nmenu History clear\ndump History\n");
    EXPECT_TRUE(s.of("history").empty());
    sqlite3 *db = nullptr;
    // Opened directly with SQLite, while the Keeper is still alive.
    ASSERT_EQ(sqlite3_open((dir / "velmora" / "history.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr),
              SQLITE_OK);
    // sqlite3_open does not read the file yet; getting a row from sqlite_master shows that it is
    // still a valid database.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The statement must be finalized first, or sqlite3_close refuses with SQLITE_BUSY.
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Searches the raw bytes, because deleted rows can linger in free pages where no query would
    // find them.
    EXPECT_EQ(read(dir / "velmora" / "history.sqlite3").find("3672.09"), std::string::npos);
}

TEST_F(ScriptFiles, AHistoryWithNoPlaceIsToldOnceAndComputingGoesOn)
{
    std::ofstream(dir / "file") << "x";
    history::Keeper keeper(dir / "file"); // a data folder that is a file
    // Computes twice, so a single message below means the second failure to store stayed silent.
    Session s(keeper, kWorkedExample + answerLines({"3672.09", "10000", "5", "1", "3"}) + "click Form16 Command4\n");
    EXPECT_EQ(s.caption("Form16", "Label10"), "3672.08");
    EXPECT_EQ(s.of("message").size(), 1u);
}

} // namespace
} // namespace velmora::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// The history store against real SQLite files in a temporary folder: what is
// recorded reads back, listings, two writers at once, a killed process, and
// every fault the file can have.
#include "history/store.h"

#include "messages/messages.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace msg = velmora::messages;
using velmora::history::Filter;
using velmora::history::Record;
using velmora::history::Store;

// Opens the history store on a temporary folder, lets it record, list, clear and export, and then
// checks the outcome from outside as well, through raw bytes, file modes and separate SQLite
// connections. HistoryTest supplies the folder, and the parameterised fixtures derived from it run
// one body over a table of damaged files, foreign databases, unusable places, links or malformed
// rows. Tests that need a kill, a file size limit or parallel writers fork a child, which reports
// by exit status, signal or pipe, because a gtest failure in a child would not reach the parent.
// Assigning Store::open of an empty path to a store drops its connection before the files are
// handled directly.
std::string readBytes(const fs::path &p)
{
    // A file that cannot be opened gives an empty string instead of a failure. The clearing test
    // counts on this when it appends a journal that may not be there.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path &p, const std::string &bytes)
{
    // Truncating leaves no tail of a longer old file. The stream is flushed and closed on return,
    // so a store opened next reads the complete bytes.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Only the permission bits are kept, so a private regular file compares as 0600 without its file
// type. A missing path gives 0, which lets the pipe case of ElsewhereTest compare a target that
// does not exist before and after.
unsigned mode(const fs::path &p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Runs one statement on the file with a connection of its own.
void sql(const fs::path &file, const std::string &statement)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char *error = nullptr;
    // The connection is closed and the message freed before the result is asserted, because a
    // failed ASSERT returns at once and would leak both. It returns from this function only: the
    // calling test goes on.
    int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the text. The pointer stays null when the statement
    // succeeds.
    std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << statement << ": " << why;
}

// Gives records that differ by n in their time and last answer only. A test that must tell many
// records apart sets a result of its own.
Record sample(int n = 1)
{
    Record r;
    // The seconds wrap at 60 and are padded to two digits: 7 gives "07", 75 gives "15". So
    // sample(1) and sample(61) share a time, and a larger n is not a later record once n passes
    // 59.
    r.time = "2026-12-22T10:00:" + std::string(n % 60 < 10 ? "0" : "") + std::to_string(n % 60) + "Z";
    r.form = "Form16";
    r.caption = "RATA DI UN MUTUO";
    // The empty third answer checks that positions survive storage: dropping it would move "6"
    // into its place.
    r.answers = {"599,55", "100000", "", "6", "prova " + std::to_string(n)};
    r.decimal = U',';
    r.grouping = U'.';
    // Label10 appears twice on purpose. Captions are an ordered list, and collapsing them by
    // control name would lose "599,97" or "600,00".
    r.captions = {{"Label10", "599,97"}, {"Label3", "Capitale: € 100.000"}, {"Label10", "600,00"}};
    r.formula = "R = C·i / (1 − (1 + i)^−n)";
    r.result = "599,97";
    return r;
}

// Gives a test a folder of its own, used as the data folder; the store puts its files in "velmora"
// beneath it.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the template has to be a writable array, and
        // the finished name is read back from it.
        char pattern[] = "/tmp/velmora-history-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // A test may have taken the write permission away.
        std::error_code ec;
        // The error_code overloads keep an unreadable entry from throwing out of TearDown.
        // Restoring the folders is enough: deleting a file needs write permission on its folder,
        // not on the file, so a database left at 0400 goes too.
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec))
                ::chmod(it->path().c_str(), 0700);
        ::chmod(dir.c_str(), 0700);
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / "velmora" / "history.sqlite3"; }
    // Every file in the store's folder but the database and its journals.
    std::vector<fs::path> others() const
    {
        std::vector<fs::path> out;
        // A name is listed when it does not begin with "history.sqlite3", or when it carries one
        // of the set-aside marks. So "history.sqlite3-wal" is left out while
        // "history.sqlite3.damaged-" plus a time is listed. The velmora folder must exist, since
        // this directory_iterator throws when it does not.
        for (const auto &e : fs::directory_iterator(dir / "velmora"))
            if (e.path().filename().string().rfind("history.sqlite3", 0) != 0 ||
                e.path().filename().string().find(".damaged-") != std::string::npos ||
                e.path().filename().string().find(".other-") != std::string::npos)
                out.push_back(e.path());
        return out;
    }

    fs::path dir;
};

TEST_F(HistoryTest, RecordReadsBackExactlyAndGetsPrivatePermissions)
{
    Store store = Store::open(dir);
    ASSERT_TRUE(store.available()) << store.notice();
    EXPECT_FALSE(store.readOnly());
    EXPECT_EQ(store.notice(), "");

    // The second record covers what sample() leaves out: ticks, a non-ASCII grouping character,
    // and an answer with quotes, a backslash, a newline and a tab that has to survive being stored
    // as text.
    Record solver = sample(7);
    solver.form = "Form2";
    solver.ticks = {{"Check1", 1}, {"Check2", 0}};
    solver.decimal = U'.';
    solver.grouping = U'\u00A0';
    solver.answers.push_back("\"citato\" \\ ;\n\t");
    ASSERT_TRUE(store.record(sample(1)));
    ASSERT_TRUE(store.record(solver));

    // Newest first: sample(7) has second 07 and sample(1) second 01, so rows[0] is the solver
    // record.
    auto rows = store.page({}, 0, 10);
    ASSERT_EQ(rows.size(), 2u);
    // The store assigns the id, so it is copied from the row read back; the other fields are then
    // compared in one go.
    Record expected = solver;
    expected.id = rows[0].id;
    EXPECT_EQ(rows[0], expected);
    ASSERT_TRUE(store.byId(rows[1].id));
    EXPECT_EQ(store.byId(rows[1].id)->captions, sample(1).captions);
    // The sum of two positive ids plus one is larger than either, so it cannot belong to a record:
    // ids 1 and 2 give 4.
    EXPECT_FALSE(store.byId(rows[0].id + rows[1].id + 1));

    EXPECT_EQ(mode(dir / "velmora"), 0700u);
    EXPECT_EQ(mode(file()), 0600u);
    // The journal has to be looked at while the store is still open, because SQLite removes it
    // when the last connection closes normally.
    EXPECT_EQ(mode(file().string() + "-wal"), 0600u) << "the journal holds the same data";

    // A folder and a file the user opened up on purpose stay as they are:
    // only what the store creates gets its modes.
    store = Store::open(fs::path());
    ::chmod((dir / "velmora").c_str(), 0750);
    ::chmod(file().c_str(), 0640);
    store = Store::open(dir);
    EXPECT_TRUE(store.record(sample()));
    EXPECT_EQ(mode(dir / "velmora"), 0750u);
    EXPECT_EQ(mode(file()), 0640u);
}

TEST(HistoryDataDir, FollowsTheXdgRule)
{
    // The two values are passed in as arguments, so the rule is tested without touching the
    // environment of the test process. A null pointer stands for an unset variable, and an empty
    // one is treated alike. With no usable value the result is an empty path, which Store::open
    // turns into an unavailable store.
    struct Case {
        const char *xdg;
        const char *home;
        const char *expected;
    };
    // clang-format off
    const Case cases[] = {
        {"/data",   "/home/anna", "/data"},
        {nullptr,   "/home/anna", "/home/anna/.local/share"},
        {"",        "/home/anna", "/home/anna/.local/share"},
        {"rel/dir", "/home/anna", "/home/anna/.local/share"}, // a relative XDG_DATA_HOME is ignored
        {nullptr,   nullptr,      ""},
        {nullptr,   "",           ""},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(velmora::history::dataDirFrom(c.xdg, c.home), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(null)") << " " << (c.home ? c.home : "(null)");
}

TEST_F(HistoryTest, AnEmptyTimeIsNow)
{
    Store store = Store::open(dir);
    Record r = sample();
    r.time.clear();
    // Taken before recording, so the stored time lies between two readings of the clock even when
    // the second changes in between.
    std::string before = velmora::history::utcNow();
    ASSERT_TRUE(store.record(r));
    std::string stored = store.page({}, 0, 1).at(0).time;
    // Comparing as strings is comparing in time, because the format has a fixed width and runs
    // from year down to second. "2026-12-22T10:00:00Z" has 20 characters, which the size check
    // below relies on.
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, velmora::history::utcNow());
    EXPECT_EQ(stored.size(), 20u);
}

TEST_F(HistoryTest, PagesAreNewestFirstAndFiltersIgnoreAsciiCase)
{
    Store store = Store::open(dir);
    // Recorded out of time order; two share a second and then go by id.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"2026-12-22T10:00:05Z", "Form4"},  {"2026-12-22T10:00:01Z", "Form16"}, {"2026-12-22T10:00:09Z", "Form5"},
        {"2026-12-22T10:00:05Z", "Form17"}, {"2025-01-01T00:00:00Z", "Form2"},
    };
    // The result, formula and captions of sample() stay the same in the five records, so a search
    // for "599,97" finds them all, while form, caption and answer tell them apart.
    for (const auto &[time, form] : entries) {
        Record r = sample();
        r.time = time;
        r.form = form;
        r.caption = "Topic of " + form;
        r.answers = {"answer-" + form};
        ASSERT_TRUE(store.record(r));
    }
    std::vector<std::string> forms;
    for (const Record &r : store.page({}, 0, 100))
        forms.push_back(r.form);
    // Form17 and Form4 share second 05. Form17 was recorded later, has the higher id and so comes
    // first.
    EXPECT_EQ(forms, (std::vector<std::string>{"Form5", "Form17", "Form4", "Form16", "Form2"}));
    // The second argument is how many records to skip, the third how many to return at most.
    // Skipping 1 of the five leaves Form17 at the front; skipping 4 leaves one record even when 50
    // are asked for.
    ASSERT_EQ(store.page({}, 1, 2).size(), 2u);
    EXPECT_EQ(store.page({}, 1, 2)[0].form, "Form17");
    EXPECT_EQ(store.page({}, 4, 50).size(), 1u);
    EXPECT_TRUE(store.page({}, 5, 50).empty());
    EXPECT_TRUE(store.page({}, 0, 0).empty());
    // A negative offset counts as 0, so the newest record is returned.
    EXPECT_EQ(store.page({}, -3, 1).at(0).form, "Form5");

    struct Case {
        const char *text;
        std::int64_t matches;
    };
    // clang-format off
    const Case cases[] = {
        {"",            5},
        {"form1",       2},  // Form16 and Form17, by window name
        {"TOPIC OF FORM4", 1}, // the caption, in another case
        {"ANSWER-form5", 1}, // an answer
        {"599,97",      5},  // the result
        {"capitale: €", 5},  // a caption text, non-ASCII kept as it is
        {"2025-01",     1},  // the time
        {"Label10",     0},  // control names are not text the user saw
        {"nowhere",     0},
        {"%",           0},  // no wildcard
    };
    // clang-format on
    for (const Case &c : cases) {
        // The count and the page must apply the filter alike, or a listing would show a total that
        // does not fit its rows.
        EXPECT_EQ(store.count({c.text}), c.matches) << c.text;
        EXPECT_EQ(static_cast<std::int64_t>(store.page({c.text}, 0, 100).size()), c.matches) << c.text;
    }
    // The order holds under a filter too: of the two matches, Form17 at second 05 precedes Form16
    // at second 01.
    EXPECT_EQ(store.page({"form1"}, 0, 100).at(0).form, "Form17");
}

TEST_F(HistoryTest, RemoveTakesOneRecord)
{
    Store store = Store::open(dir);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(store.record(sample(i)));
    auto rows = store.page({}, 0, 10);
    // Of three records the middle one is removed, so a deletion that took a neighbour as well
    // would show in the count of 2.
    ASSERT_TRUE(store.remove(rows[1].id));
    EXPECT_FALSE(store.byId(rows[1].id));
    EXPECT_EQ(store.count({}), 2);
    // The return value reports a fault, not whether a row was there, so a repeated removal still
    // succeeds.
    EXPECT_TRUE(store.remove(rows[1].id)) << "removing a missing record is no fault";
}

TEST_F(HistoryTest, TwoStoresInOneProcessLoseNothing)
{
    // Two stores are two connections to one file, so this checks what one sees of the other
    // without a second process.
    Store a = Store::open(dir);
    Store b = Store::open(dir);
    ASSERT_TRUE(a.available() && b.available());
    for (int i = 0; i < 100; ++i) {
        Record r = sample(i);
        r.result = "a" + std::to_string(i);
        ASSERT_TRUE(a.record(r));
        r.result = "b" + std::to_string(i);
        ASSERT_TRUE(b.record(r));
        // Both stores have written i + 1 records by now: 2 after the first round, 200 after the
        // last. Counting through a every round would catch a view of the file that lags behind.
        ASSERT_EQ(a.count({}), 2 * (i + 1)) << "a sees b's records at once";
    }
}

TEST_F(HistoryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        // The parent has no store open here. An SQLite connection must not be carried across a
        // fork, so each child opens its own.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit on both paths. Returning from the test body would run
        // TearDown in the child and delete the folder while the other writer still uses it.
        if (pid == 0) {
            Store store = Store::open(dir);
            for (int i = 0; i < kEach; ++i) {
                Record r = sample(i);
                r.result = "p" + std::to_string(p) + "-" + std::to_string(i);
                if (!store.record(r))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a record() failed";
    }
    Store store = Store::open(dir);
    // Results run from p0-0 to p1-149 without repeats, so a set of 300 proves that none is
    // missing. The page limit of 1500 is well above that and cuts nothing off.
    std::set<std::string> results;
    for (const Record &r : store.page({}, 0, 10 * kEach))
        results.insert(r.result);
    EXPECT_EQ(results.size(), 2u * kEach);
}

TEST_F(HistoryTest, ARecordSurvivesSigkillRightAfterRecord)
{
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Store store = Store::open(dir);
        // SIGKILL cannot be caught, so no destructor runs and SQLite gets no chance to close the
        // file or checkpoint. Whatever is found later must have been written before record()
        // returned true.
        Record r = sample();
        r.result = "killed-after-this";
        if (store.record(r))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child whose record() failed exits with 1 instead of dying by the signal, which tells the
    // two cases apart here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "record() failed in the child";
    // This has to come before the store is opened again: opening and closing may move the
    // journal's content into the database and remove it.
    ASSERT_GT(fs::file_size(file().string() + "-wal"), 0u) << "the record must have been in the WAL, not checkpointed";

    Store store = Store::open(dir);
    ASSERT_TRUE(store.available()) << store.notice();
    EXPECT_EQ(store.notice(), "");
    ASSERT_EQ(store.count({}), 1);
    EXPECT_EQ(store.page({}, 0, 1)[0].result, "killed-after-this");
}

// A file that is not a history is moved aside, kept byte for byte, and a new
// history starts.
struct Damage {
    // Becomes part of the test's name, so it must be unique in its table and hold only characters
    // gtest accepts there.
    const char *name;
    // Makes the damaged file from a good one holding a few records.
    std::string (*make)(const std::string &good);
};

// Joins the temporary folder of HistoryTest with a table row, so the body gets a fresh folder for
// each kind of damage.
class DamagedFileTest : public HistoryTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndANewOneStarts)
{
    {
        // With 300 records the file spans many pages, so cutting it in half or overwriting one
        // page really hits content. The scope closes the store, which leaves the database file
        // complete on its own.
        Store store = Store::open(dir);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(store.record(sample(i)));
    }
    // A journal left behind could be replayed over the damaged bytes and put good pages back, so
    // the test would no longer meet the damage.
    ASSERT_FALSE(fs::exists(file().string() + "-wal")) << "the last close checkpoints";
    const std::string damaged = GetParam().make(readBytes(file()));
    writeBytes(file(), damaged);

    Store store = Store::open(dir);
    ASSERT_TRUE(store.available());
    EXPECT_FALSE(store.readOnly());
    // Exactly one file is set aside, with the bytes as they were written. The notice carries its
    // full path, so the user can find it, and the live history starts at zero.
    auto kept = others();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), damaged);
    EXPECT_EQ(mode(kept[0]), 0600u);
    EXPECT_EQ(store.notice(),
              std::string(msg::kHistoryDamagedBefore) + kept[0].string() + std::string(msg::kHistoryDamagedAfter));
    EXPECT_EQ(store.count({}), 0);
    EXPECT_TRUE(store.record(sample()));

    // Damaged again within the same second: a second name, the first kept.
    store = Store::open(fs::path());
    // The connection was dropped on the line above, so nothing still open can write to the file
    // while the same damage is put in place a second time.
    writeBytes(file(), damaged);
    store = Store::open(dir);
    EXPECT_EQ(others().size(), 2u);
    EXPECT_TRUE(store.record(sample()));
}

// clang-format off
const Damage kDamages[] = {
    {"NotADatabase", [](const std::string &) { return std::string("Questo non è un database.\n"); }},
    {"HeaderOverwritten", [](const std::string &good) { return std::string(100, 'x') + good.substr(100); }},
    {"TableOverwritten", [](const std::string &good) { std::string d = good; for (std::size_t i = 4096 + 8; i < 4096 + 40 && i < d.size(); ++i) d[i] = '\x7f'; return d; }},
    {"NegativeVersion", [](const std::string &good) { std::string d = good; d.replace(60, 4, "\xff\xff\xff\xfe"); return d; }},
    {"Truncated", [](const std::string &good) { return good.substr(0, good.size() / 2); }},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.name); });

// A database that is not a history (another program's, or a table of another
// layout) is set aside once, kept as it was, and a new history starts; what is
// said names the file it was kept as and does not blame the disk.
struct Foreign {
    const char *name;
    // Run by sql() on a file that does not exist yet, which makes SQLite create it.
    const char *statements;
};

class ForeignFileTest : public HistoryTest, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignFileTest, IsSetAsideOnceAndANewOneStarts)
{
    // SQLite creates a missing file but not a missing folder, so the folder comes first.
    fs::create_directories(dir / "velmora");
    sql(file(), GetParam().statements);
    // Read before the store sees the file, so the copy set aside can be compared with what the
    // other program left.
    const std::string before = readBytes(file());
    {
        Store store = Store::open(dir);
        ASSERT_TRUE(store.available());
        const auto kept = others();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readBytes(kept[0]), before);
        EXPECT_EQ(store.notice(),
                  std::string(msg::kHistoryForeignBefore) + kept[0].string() + std::string(msg::kHistoryForeignAfter));
        EXPECT_TRUE(store.record(sample())) << store.notice();
    }
    // The second start must accept the file the first one created: no notice, the one record still
    // there, and no further file set aside.
    Store again = Store::open(dir);
    EXPECT_EQ(again.notice(), "");
    EXPECT_EQ(again.count({}), 1);
    EXPECT_EQ(others().size(), 1u);
}

// SQLite's user_version is 0 unless set, so the first and last rows carry version 1 and the two
// between them 0. Neither a matching version nor a table called entries makes a file a history:
// its columns have to fit as well.
const Foreign kForeign[] = {
    {"OtherTableVersion1", "CREATE TABLE other(x); PRAGMA user_version=1;"},
    {"OtherProgramsDatabase", "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES('a','1');"},
    {"EntriesOfAnotherLayoutVersion0", "CREATE TABLE entries(id INTEGER PRIMARY KEY, text TEXT NOT NULL);"},
    {"EntriesOfAnotherLayoutVersion1",
     "CREATE TABLE entries(id INTEGER PRIMARY KEY, time TEXT, form TEXT, extra TEXT NOT NULL); "
     "PRAGMA user_version=1;"},
};
INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest, ::testing::ValuesIn(kForeign),
                         [](const auto &info) { return std::string(info.param.name); });

// No place for the history: nothing is kept, nothing fails.
struct NoPlace {
    // Used as the last part of the test's name, like the names in the other tables.
    const char *name;
    // Returns the data folder to pass, after making the obstacle under root.
    fs::path (*make)(const fs::path &root);
};

class NoPlaceTest : public HistoryTest, public ::testing::WithParamInterface<NoPlace> {};

TEST_P(NoPlaceTest, LeavesTheStoreUnavailableWithOneNotice)
{
    // The path returned need not be the fixture's folder: it may be empty, or lie beneath a plain
    // file. Cases that return the folder itself put the obstacle inside it.
    fs::path data = GetParam().make(dir);
    Store store = Store::open(data);
    EXPECT_FALSE(store.available());
    EXPECT_FALSE(store.readOnly());
    EXPECT_EQ(store.notice(), msg::kHistoryCannotKeep);
    // An unavailable store still answers its calls: writes and removals return false, counts 0,
    // pages are empty and clear() reports Not. The failed record() leaves the first notice in
    // place, so the caller can show the same sentence.
    EXPECT_FALSE(store.record(sample()));
    EXPECT_EQ(store.notice(), msg::kHistoryCannotKeep);
    EXPECT_EQ(store.count({}), 0);
    EXPECT_TRUE(store.page({}, 0, 50).empty());
    EXPECT_FALSE(store.byId(1));
    EXPECT_FALSE(store.remove(1));
    EXPECT_EQ(store.clear(), Store::Cleared::Not);
}

// clang-format off
const NoPlace kNoPlaces[] = {
    {"NoDataFolderGiven", [](const fs::path &) { return fs::path(); }},
    {"DataFolderUnderAFile", [](const fs::path &root) { writeBytes(root / "file", "x"); return root / "file" / "share"; }},
    {"DataFolderIsAFile", [](const fs::path &root) { writeBytes(root / "share", "x"); return root / "share"; }},
    {"VelmoraFolderIsAFile", [](const fs::path &root) { writeBytes(root / "velmora", "x"); return root; }},
    {"DatabaseIsAFolder", [](const fs::path &root) { fs::create_directories(root / "velmora" / "history.sqlite3"); return root; }},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Places, NoPlaceTest, ::testing::ValuesIn(kNoPlaces),
                         [](const auto &info) { return std::string(info.param.name); });

// A write that fails part-way (a file size limit in a child process, as a
// full disk would): record() says the disk could not be written, and every
// record it confirmed is there afterwards.
TEST_F(HistoryTest, AFullDiskLosesNoConfirmedRecord)
{
    {
        // Written without a limit and closed before the fork, so the child starts from a complete
        // file that already holds one record.
        Store store = Store::open(dir);
        ASSERT_TRUE(store.record(sample()));
    }
    // The count travels through a pipe because an exit status keeps only eight bits, too few for a
    // number that may pass 255.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends a process that writes past its limit. Ignored, the write
        // fails with an error instead, which is what the store has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        Store store = Store::open(dir);
        rlimit limit{};
        // The limit is 262,144 bytes per file. At over 2,000 bytes a record, 10,000 records would
        // need more than 20,000,000, so the loop must meet a failure long before its end.
        limit.rlim_cur = limit.rlim_max = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Starts at 1 for the record the parent wrote, so the number sent back is the total
        // expected in the file.
        std::int64_t confirmed = 1;
        for (int i = 0; i < 10000; ++i) {
            Record r = sample(i);
            r.formula = std::string(2000, 'f') + std::to_string(i);
            if (!store.record(r))
                break;
            ++confirmed;
        }
        // -1: record() never failed, or failed without saying why.
        if (confirmed == 10001 || store.notice() != msg::kHistoryWriteIo)
            confirmed = -1;
        ::_exit(::write(pipe[1], &confirmed, sizeof confirmed) == sizeof confirmed ? 0 : 1);
    }
    ::close(pipe[1]);
    std::int64_t confirmed = 0;
    // The parent has closed its own writing end, so if the child dies without reporting, the read
    // returns 0 and the assertion fails instead of waiting for ever.
    ASSERT_EQ(::read(pipe[0], &confirmed, sizeof confirmed), static_cast<ssize_t>(sizeof confirmed));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // More than 1 means the child had at least one record confirmed before the failure. The
    // child's -1 is caught here too.
    ASSERT_GT(confirmed, 1);
    Store store = Store::open(dir);
    ASSERT_TRUE(store.available()) << store.notice();
    EXPECT_EQ(store.notice(), "");
    // Equality checks both directions: no confirmed record is missing, and the one refused was not
    // half kept.
    EXPECT_EQ(store.count({}), confirmed);
    EXPECT_TRUE(store.record(sample()));
}

TEST_F(HistoryTest, AFullDiskAtTheFirstStartKeepsNothing)
{
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // The zero-initialised limit allows no byte to be written to a file, so the database
        // cannot even get its first page.
        rlimit limit{};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Store store = Store::open(dir);
        ::_exit(!store.available() && store.notice() == msg::kHistoryCannotKeep && !store.record(sample()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The limit held in the child only. The parent also starts from whatever the failed attempt
    // left in the folder, and that must not stop it.
    EXPECT_TRUE(Store::open(dir).record(sample())) << "a later start with room works";
}

TEST_F(HistoryTest, AReadOnlyFolderKeepsNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ::chmod(dir.c_str(), 0500);
    // The folder may be read and entered but not written, so "velmora" cannot be created in it.
    // TearDown gives the permission back before removing it.
    Store store = Store::open(dir);
    EXPECT_FALSE(store.available());
    EXPECT_EQ(store.notice(), msg::kHistoryCannotKeep);
}

TEST_F(HistoryTest, AFileThatCannotBeWrittenIsReadOnly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only files";
    {
        Store store = Store::open(dir);
        ASSERT_TRUE(store.record(sample()));
    }
    ::chmod(file().c_str(), 0400);
    // Only the file is locked against writing; its folder stays writable. The store must therefore
    // count as available but read-only: the old record is listed, and a new one is refused.
    Store store = Store::open(dir);
    ASSERT_TRUE(store.available()) << store.notice();
    EXPECT_TRUE(store.readOnly());
    EXPECT_EQ(store.notice(), msg::kHistoryReadOnly);
    EXPECT_EQ(store.count({}), 1);
    EXPECT_FALSE(store.record(sample()));
}

TEST_F(HistoryTest, AFileFromANewerVersionIsReadButNeverRewritten)
{
    {
        Store store = Store::open(dir);
        ASSERT_TRUE(store.record(sample(1)));
        ASSERT_TRUE(store.record(sample(2)));
    }
    // Done after the store has closed, so the file alone holds both records and the new version
    // number. The next opening meets a version one above its own.
    sql(file(), "PRAGMA user_version=" + std::to_string(Store::kSchemaVersion + 1));
    const std::string before = readBytes(file());
    {
        Store store = Store::open(dir);
        ASSERT_TRUE(store.available());
        EXPECT_TRUE(store.readOnly());
        EXPECT_EQ(store.notice(), msg::kHistoryNewerVersion);
        EXPECT_EQ(store.count({}), 2);
        EXPECT_EQ(store.page({}, 0, 50).size(), 2u);
        EXPECT_FALSE(store.record(sample(3)));
        // The id comes from a listing, so the record exists and the refusal is due to the version,
        // not to a missing row.
        EXPECT_FALSE(store.remove(store.page({}, 0, 1).at(0).id));
        EXPECT_EQ(store.clear(), Store::Cleared::Not);
        EXPECT_EQ(store.notice(), msg::kHistoryNewerVersion);
    }
    // Compared after the store has closed, because closing a database can still write to it. The
    // empty list of other files shows that a newer history is not set aside like a foreign one.
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_TRUE(others().empty());
}

TEST_F(HistoryTest, ALockHeldTooLongGivesUpWithANotice)
{
    Store store = Store::open(dir);
    ASSERT_TRUE(store.record(sample(1)));
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing a row. A plain BEGIN would
    // take no lock until its first statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(store.record(sample(2)));
    EXPECT_EQ(store.notice(), msg::kHistoryBusy);
    EXPECT_EQ(store.count({}), 1) << "reading goes on while another program writes";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.record(sample(3)));
    // The two are sample(1) and sample(3). The refused sample(2) is not kept by the store for a
    // later try: its caller has to record it again.
    EXPECT_EQ(store.count({}), 2);
}

// "Cancella cronologia" while another program uses the file says what
// happened: everything deleted with its space freed later (a reader keeps the
// file from being rewritten), or nothing deleted (a writer holds the lock).
TEST_F(HistoryTest, ClearWhileAnotherProgramUsesTheFileSaysWhatHappened)
{
    // One row per situation: what the other connection runs first, what clear() must return, the
    // sentence it leaves, and how many of the three records remain.
    struct Case {
        const char *other; // what the other program is doing
        Store::Cleared expected;
        std::string_view notice;
        std::int64_t left;
    };
    const Case cases[] = {
        {"BEGIN; SELECT count(*) FROM entries;", Store::Cleared::AllSpaceLater, msg::kHistoryClearedSpaceLater, 0},
        {"BEGIN IMMEDIATE;", Store::Cleared::Not, msg::kHistoryNotCleared, 3},
    };
    for (const Case &c : cases) {
        Store store = Store::open(dir);
        // Both rounds use the same folder, so the history is emptied first and holds exactly three
        // records afterwards, whatever the previous round left.
        store.clear();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(store.record(sample(i)));
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        // A read transaction stays open while its statement has not finished.
        ASSERT_EQ(sqlite3_exec(other, c.other, nullptr, nullptr, nullptr), SQLITE_OK);
        // Stepping once returns the first of three rows and leaves the statement unfinished, so
        // the other connection is still reading while clear() runs.
        ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT id FROM entries", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);

        // With a reader the rows go but the file cannot be rewritten, so 0 remain; with the lock
        // held elsewhere nothing is deleted and 3 remain.
        EXPECT_EQ(store.clear(), c.expected) << c.other;
        EXPECT_EQ(store.notice(), c.notice);
        // The order matters: sqlite3_close refuses to close a connection that still has an open
        // statement, and the read or write lock would then outlast the round.
        sqlite3_finalize(st);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(store.count({}), c.left);
        if (c.expected == Store::Cleared::AllSpaceLater)
            EXPECT_TRUE(store.reclaim()) << "the space is freed once the other program is done";
    }
}

// Two programs that start at once on a damaged file: one sets it aside and
// starts a new one, the other waits and uses that new file. Counted over many
// runs: every result each program was told was kept is in the live file.
TEST_F(HistoryTest, ProgramsStartingTogetherOnADamagedFileLoseNothing)
{
    // A run expects 3 × 40 = 120 results, so the 20 runs together cover 2,400. Repeating matters
    // because what is tested depends on how the starts happen to interleave.
    constexpr int kTrials = 20, kPrograms = 3, kRecords = 40;
    int lost = 0, malformed = 0, extraAside = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        std::error_code ec;
        fs::remove_all(dir / "velmora", ec);
        fs::create_directories(dir / "velmora");
        // The bytes depend on position and run number only, so a run has the same damaged file
        // whenever the test is repeated. In run 0 the first byte is 0 and the second is 7919 >> 3
        // = 989, cut to 221.
        std::string noise(8192, '\0');
        for (std::size_t i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919 + static_cast<std::size_t>(trial) * 104729) >> 3);
        writeBytes(file(), noise);
        // Serves as a starting gate. The children wait in read() until no process holds the
        // writing end, so each child closes its own copy and the parent closes the last one once
        // all are forked.
        int start[2];
        int told[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(told), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < kPrograms; ++p) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                char go = 0;
                (void)!::read(start[0], &go, 1); // all start at the same moment
                Store store = Store::open(dir);
                // Counts only what record() confirmed, so the parent compares what the programs
                // were told with what the file holds.
                int kept = 0;
                for (int i = 0; i < kRecords; ++i)
                    kept += store.record(sample(i)) ? 1 : 0;
                ::_exit(::write(told[1], &kept, sizeof kept) == sizeof kept ? 0 : 1);
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        ::close(start[1]); // go
        int confirmed = 0;
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            int kept = 0;
            // The number read need not come from the child just waited for. Only the sum is used,
            // and writes this small to a pipe are not split or mixed.
            if (::read(told[0], &kept, sizeof kept) == sizeof kept)
                confirmed += kept;
        }
        ::close(told[0]);
        ::close(told[1]);
        // The live file is read through SQLite directly, because Store::open could set a bad file
        // aside and so hide the result being checked. Rows stays at -1 unless the count is really
        // read.
        sqlite3 *db = nullptr;
        std::int64_t rows = -1;
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                rows = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        // Called even when opening failed, because SQLite normally hands out a handle then too.
        sqlite3_close(db);
        malformed += rows < 0 ? 1 : 0;
        // An unreadable file counts as 120 lost results, not 121: the -1 is raised to 0 before
        // subtracting.
        lost += kPrograms * kRecords - static_cast<int>(std::max<std::int64_t>(rows, 0));
        EXPECT_EQ(confirmed, kPrograms * kRecords);
        // One file aside is expected, so that adds 0. The size is converted to int before the
        // subtraction, since an unsigned 0 - 1 would wrap round.
        extraAside += static_cast<int>(others().size()) - 1;
    }
    EXPECT_EQ(lost, 0) << kTrials << " runs of " << kPrograms << " programs tried, " << lost << " results lost";
    EXPECT_EQ(malformed, 0) << "live files unreadable";
    EXPECT_EQ(extraAside, 0) << "files set aside beyond the one damaged file of each run";
}

// The history never follows a link nor touches what is not the user's own:
// with its folder or its file a link (to another program's database, to a
// text file, to the Documents folder), or its file a pipe, the target is left
// byte for byte and mode for mode, nothing is created there, and one sentence
// says the history cannot be kept there.
struct Elsewhere {
    const char *name;
    // Selects the obstacle the test builds: the store's file as a link to a database or to a text,
    // the store's folder as a link, or a pipe in the file's place.
    enum { FileToDatabase, FileToText, FolderToDocuments, FileIsAPipe } kind;
};

class ElsewhereTest : public HistoryTest, public ::testing::WithParamInterface<Elsewhere> {};

TEST_P(ElsewhereTest, IsNeverFollowedNorChanged)
{
    // Lies beside the velmora folder, so it stands for something of the user's that the store
    // reaches only by following a link. In the pipe case it is not created at all.
    const fs::path target = dir / "elsewhere";
    fs::create_directories(dir / "velmora");
    // The path the notice must name: the file itself, except when the folder is the link.
    fs::path place = file();
    switch (GetParam().kind) {
    case Elsewhere::FileToDatabase:
        sql(target, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('Anna');");
        ::chmod(target.c_str(), 0644);
        fs::create_symlink(target, file());
        break;
    case Elsewhere::FileToText:
        writeBytes(target, "le mie note\n");
        ::chmod(target.c_str(), 0664);
        fs::create_symlink(target, file());
        break;
    case Elsewhere::FolderToDocuments:
        // The folder made above is still empty and is removed so that the link can take its name.
        fs::remove(dir / "velmora");
        fs::create_directories(target);
        ::chmod(target.c_str(), 0755);
        writeBytes(target / "lettera.txt", "cara Anna");
        fs::create_symlink(target, dir / "velmora");
        place = dir / "velmora";
        break;
    case Elsewhere::FileIsAPipe:
        // Opening a pipe to read normally waits for a writer, so a store that opened it without
        // looking at its type first could hang here instead of failing.
        ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
        break;
    }
    const bool isFolder = fs::is_directory(target);
    const std::string bytesBefore = isFolder || !fs::exists(target) ? "" : readBytes(target);
    const unsigned modeBefore = mode(target);
    // Gives an empty set when the target is not a folder, so the comparison of before and after
    // can stay the same for the four kinds.
    const auto listing = [&] {
        std::set<std::string> names;
        if (isFolder)
            for (const auto &e : fs::directory_iterator(target))
                names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> before = listing();

    Store store = Store::open(dir);
    EXPECT_FALSE(store.available());
    EXPECT_EQ(store.notice(), std::string(msg::kHistoryNotOurPlaceBefore) + place.string() +
                                  std::string(msg::kHistoryNotOurPlaceAfter));
    EXPECT_FALSE(store.record(sample()));
    if (!isFolder && fs::exists(target))
        EXPECT_EQ(readBytes(target), bytesBefore);
    // The mode is compared as well because the store gives private modes to what it creates, and
    // applied through a link that would change the user's own file or folder.
    EXPECT_EQ(mode(target), modeBefore);
    EXPECT_EQ(listing(), before);
    // SQLite keeps its journal beside the database it opened, so a followed link could show as a
    // new file next to the target even when the target's bytes are unchanged.
    EXPECT_FALSE(fs::exists(dir / "elsewhere-wal"));
}

const Elsewhere kElsewhere[] = {
    {"FileIsALinkToADatabase", Elsewhere::FileToDatabase},
    {"FileIsALinkToAText", Elsewhere::FileToText},
    {"FolderIsALinkToDocuments", Elsewhere::FolderToDocuments},
    {"FileIsAPipe", Elsewhere::FileIsAPipe},
};
INSTANTIATE_TEST_SUITE_P(Places, ElsewhereTest, ::testing::ValuesIn(kElsewhere),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryTest, ClearLeavesNoTextOfAnEntryInTheFiles)
{
    // Long and unusual enough not to occur in the file by chance. It is put in an answer and in
    // the caption, so two columns have to be wiped.
    const std::string distinctive = "QZX-risposta-inconfondibile-4711";
    Store store = Store::open(dir);
    for (int i = 0; i < 500; ++i) {
        Record r = sample(i);
        r.answers.push_back(distinctive);
        r.caption = distinctive + " nel titolo";
        ASSERT_TRUE(store.record(r));
    }
    // Its page is complete before the clearing starts, so it holds no read open. That is why
    // clear() can return All here, unlike with the unfinished reader in the test above.
    Store reader = Store::open(dir); // a second program that only reads
    ASSERT_EQ(reader.page({}, 0, 50).size(), 50u);
    // The database and its journal are searched together, because deleted text may remain in
    // either. A journal that is absent adds nothing.
    auto everything = [&] { return readBytes(file()) + readBytes(file().string() + "-wal"); };
    // Shows that the search finds the text while it is there; without this the later check could
    // pass for the wrong reason.
    ASSERT_NE(everything().find(distinctive), std::string::npos);

    ASSERT_EQ(store.clear(), Store::Cleared::All) << store.notice();
    EXPECT_EQ(store.count({}), 0);
    EXPECT_EQ(reader.count({}), 0);
    // A count of 0 is not enough: deleting rows can leave their bytes in unused parts of the file,
    // so the raw bytes are searched.
    EXPECT_EQ(everything().find(distinctive), std::string::npos);
    EXPECT_LT(fs::file_size(file()), 64u * 1024) << "the file shrank";

    // The raw file, read by SQLite itself, holds no entry either.
    store = Store::open(fs::path());
    // Both connections are dropped, so what follows reads the file as it stands on disk, with
    // nothing held by the stores.
    reader = Store::open(fs::path());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);

    store = Store::open(dir);
    EXPECT_TRUE(store.record(sample()));
}

// Whatever another program (or a damaged disk) left in a row reads as a record.
struct Malformed {
    const char *column;
    // Pasted into the statement without added quotes, so a row brings its own and can also be a
    // number, a blob or a function call.
    const char *value; // an SQL expression
};

class MalformedRowTest : public HistoryTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRowTest, ReadsBackWithoutFailing)
{
    {
        Store store = Store::open(dir);
        Record r = sample();
        r.ticks = {{"Check1", 1}};
        ASSERT_TRUE(store.record(r));
    }
    // There is no WHERE clause, which is fine with the single record written above. The store is
    // closed by then and reads the changed row afresh.
    sql(file(), std::string("UPDATE entries SET ") + GetParam().column + " = " + GetParam().value);
    Store store = Store::open(dir);
    ASSERT_TRUE(store.available());
    auto rows = store.page({}, 0, 50);
    ASSERT_EQ(rows.size(), 1u);
    // Looks the record up under the id the listing gave. In the last table row that is
    // 9223372036854775807, the largest 64-bit value, which must pass through unchanged.
    EXPECT_TRUE(store.byId(rows[0].id));
    const std::string column = GetParam().column;
    // Even with the form column set to 42, "form16" must still match, so the filter depends on the
    // text in search and not on the form column. Only damage to search itself is exempt.
    if (column != "search")
        EXPECT_EQ(store.count({"form16"}), 1);
    Record good = sample();
    if (column != "form")
        EXPECT_EQ(rows[0].form, good.form);
    // The four bad values fall back to a point: a negative number, 1114112, which is one past the
    // last Unicode code point 1114111, a surrogate, and a word.
    if (column == "decimal")
        EXPECT_EQ(rows[0].decimal, U'.');
    // The number and the null are not text and become empty answers. Skipping them would move "x"
    // from index 1 to 0 and attach it to the wrong question.
    if (column == "answers" && std::string(GetParam().value) == "'[1, \"x\", null]'")
        EXPECT_EQ(rows[0].answers, (std::vector<std::string>{"", "x", ""})) << "positions are kept";
}

// clang-format off
const Malformed kMalformed[] = {
    {"answers",  "'[1, \"x\", null]'"},
    {"answers",  "'{\"not\": \"an array\"}'"},
    {"answers",  "'[\"unterminated'"},
    {"answers",  "x'5b22ff225d'"},   // invalid UTF-8 in a JSON string
    {"answers",  "x'00010203'"},
    {"ticks",    "'[[\"Check1\"], [2, 1], [\"Check2\", \"yes\"], 5]'"},
    {"captions", "'[[\"Label1\", 3], [[]], \"x\"]'"},
    {"captions", "'" "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[" "'"},
    {"decimal",  "-1"},
    {"decimal",  "1114112"},
    {"decimal",  "55296"},             // a surrogate
    {"decimal",  "'virgola'"},
    {"grouping", "9.5"},
    {"time",     "x'ff00fe'"},
    {"form",     "42"},
    {"result",   "zeroblob(10)"},
    {"search",   "x'00'"},
    {"id",       "9223372036854775807"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Rows, MalformedRowTest, ::testing::ValuesIn(kMalformed));

// The local time zone of a test, put back when it ends.
class LocalZone {
public:
    explicit LocalZone(const char *zone)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char *old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone()
    {
        // A variable that was unset is removed again, not set to an empty text, because an empty
        // TZ selects UTC instead of the system's zone.
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty only when TZ was not set at all, which a plain string could not tell from a TZ set to
    // nothing.
    std::optional<std::string> old_;
};

TEST_F(HistoryTest, CsvForItalianAndEnglishSpreadsheets)
{
    // Fixes the zone so that the expected offsets hold on any machine: +01:00 in December, +02:00
    // in July.
    const LocalZone rome("Europe/Rome");
    Record r = sample();
    r.time = "2026-12-22T10:00:00Z";
    // The answers share one cell, joined by " | ". The quotes inside are doubled and the cell is
    // quoted, while "=1+1" gets no apostrophe because the cell does not begin with it.
    r.answers = {"599,55", "il \"mio\" mutuo", "=1+1", "-613,91"};
    r.formula = "=a;b\nsu due righe"; // a spreadsheet must not run it
    const fs::path out = dir / "CRONOLOGIA 2026-12-22.csv";
    // The old content must be gone afterwards: an export replaces an existing file.
    writeBytes(out, "old");
    {
        // With a decimal comma the columns are separated by semicolons, so "599,97" needs no
        // quotes. The formula contains a semicolon and does; its line break becomes a space, which
        // keeps the entry on one line.
        Store store = Store::open(dir);
        ASSERT_TRUE(store.record(r));
        ASSERT_EQ(velmora::history::writeCsv(out, store, {}, U','), "");
    }
    // One line per entry, named by the window's title, in local time with its offset.
    EXPECT_EQ(readBytes(out), "\xEF\xBB\xBF"
                              "Data e ora;Finestra;Risultato;Dati;Formula\r\n"
                              "2026-12-22T11:00:00+01:00;RATA DI UN MUTUO;599,97;"
                              "\"599,55 | il \"\"mio\"\" mutuo | =1+1 | -613,91\";\"'=a;b su due righe\"\r\n");

    r.answers = {"599.55"};
    r.result = "599.97";
    r.formula = "=a;b";
    r.time = "2026-07-01T10:00:00Z"; // summer time
    // The December record is still in this history, so the export below shows that the filter
    // leaves it out.
    Store store = Store::open(dir);
    ASSERT_TRUE(store.record(r));
    // Only the entries the filter finds: the one of that day.
    ASSERT_EQ(velmora::history::writeCsv(out, store, Filter{"2026-07-01"}, U'.'), "");
    // With a decimal point the separator is a comma, so the formula's semicolon no longer calls
    // for quotes; the apostrophe stays. 10:00 UTC becomes 12:00 in summer time.
    EXPECT_EQ(readBytes(out), "\xEF\xBB\xBF"
                              "Data e ora,Finestra,Risultato,Dati,Formula\r\n"
                              "2026-07-01T12:00:00+02:00,RATA DI UN MUTUO,599.97,599.55,'=a;b\r\n");
    // A text that cannot be read as a time comes back as it is, so a damaged row still shows what
    // it holds.
    EXPECT_EQ(velmora::history::localTime("not a time"), "not a time");
}

// The rows a printed history or an export gives are the entries the search
// finds, newest first, each named by its window's title (its id when it has
// none), with its answers joined.
TEST_F(HistoryTest, EntryRowsAreTheFilteredEntriesNewestFirst)
{
    Store store = Store::open(dir);
    // Second 01 against second 02 for the untitled record, so the one recorded later is also the
    // newer and must be listed first.
    Record older = sample(1);
    older.answers = {"599,55", "100000"};
    Record untitled = sample(2);
    untitled.form = "Form18";
    untitled.caption.clear();
    untitled.answers = {"3,5"};
    untitled.result = "12,00";
    Record otherDay = sample(3);
    // The July date keeps this record out of the search for "2026-12-22", and makes it the oldest
    // when there is no search.
    otherDay.time = "2026-07-01T10:00:00Z";
    for (const Record &r : {older, untitled, otherDay})
        ASSERT_TRUE(store.record(r));

    std::vector<velmora::history::EntryRow> rows;
    // Rows are handed over one at a time, and the visitor returns true to go on. They are copied
    // here, so they can be examined after the walk.
    ASSERT_TRUE(velmora::history::eachEntryRow(store, Filter{"2026-12-22"}, [&](const auto &row) {
        rows.push_back(row);
        return true;
    }));
    ASSERT_EQ(rows.size(), 2u);
    const auto cells = [](const velmora::history::EntryRow &r) {
        return std::vector<std::string>{r.utc, r.topic, r.result, r.data, r.formula};
    };
    // The untitled record is named "Form18", its form, because its caption is empty; the other
    // shows its caption.
    EXPECT_EQ(cells(rows[0]),
              (std::vector<std::string>{"2026-12-22T10:00:02Z", "Form18", "12,00", "3,5", untitled.formula}));
    EXPECT_EQ(cells(rows[1]), (std::vector<std::string>{"2026-12-22T10:00:01Z", "RATA DI UN MUTUO", "599,97",
                                                        "599,55 | 100000", older.formula}));

    // No search: every entry; a visitor that stops reads no further.
    int seen = 0;
    // The visitor returns true twice and false at the third row. The call still returns true:
    // stopping early is not a failure.
    ASSERT_TRUE(velmora::history::eachEntryRow(store, {}, [&](const auto &) { return ++seen < 3; }));
    EXPECT_EQ(seen, 3);
}

// The history's own export goes through the same writer as the others: a
// failure names the file and the reason and leaves nothing beside it.
TEST_F(HistoryTest, CsvFailuresSayWhyAndLeaveNothing)
{
    struct Case {
        fs::path path;
        std::string_view reason;
    };
    Store store = Store::open(dir);
    ASSERT_TRUE(store.record(sample()));
    fs::create_directories(dir / "folder");
    writeBytes(dir / "plain", "x");
    writeBytes(dir / "locked.csv", "keep");
    ::chmod((dir / "locked.csv").c_str(), 0444);
    // A missing parent folder, a folder in the file's place, a plain file used as a folder, and an
    // existing file without write permission. Each has a reason of its own.
    const Case cases[] = {
        {dir / "missing" / "a.csv", msg::kFileNoFolder},
        {dir / "folder", msg::kFileIsFolder},
        {dir / "plain" / "a.csv", msg::kFileThroughAFile},
        {dir / "locked.csv", msg::kFileReadOnlyFile},
    };
    for (const Case &c : cases) {
        std::string error = velmora::history::writeCsv(c.path, store, {}, U',');
        // The whole message is compared, so the path must be the one asked for, not that of some
        // intermediate file.
        EXPECT_EQ(error, std::string(msg::kFileFailedBefore) + c.path.string() + std::string(msg::kFileFailedAfter) +
                             std::string(c.reason));
    }
    // The read-only file keeps both its content and its mode, so it was neither rewritten nor
    // replaced by a new file of the same name.
    EXPECT_EQ(readBytes(dir / "locked.csv"), "keep");
    EXPECT_EQ(mode(dir / "locked.csv"), 0444u);
    // The four entries are velmora, folder, plain and locked.csv. A temporary file left by a
    // failed export would make it five.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The history keeper's writer thread against real files: a result waits in
// memory while it cannot be written, the status says so until it can, the
// writer tries again by itself, and a file another program set aside is
// left for the new one.
#include "history/keeper.h"

#include "messages/messages.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace msg = velmora::messages;
using velmora::history::Keeper;
using velmora::history::Record;
using velmora::history::Store;

Record sample(int n, std::size_t size = 0)
{
    Record r;
    r.form = "Form16";
    r.caption = "RATA DI UN MUTUO";
    r.answers = {"599,55", std::to_string(n)};
    r.formula = std::string(size, 'f');
    r.result = "599,97";
    return r;
}

std::string pendingBecause(std::string_view cause)
{
    return std::string(msg::kHistoryPendingBefore) + std::string(cause) + std::string(msg::kHistoryPendingAfter);
}

// Flushes until every queued result is written; false when they are still
// waiting after the writer's longest pauses.
bool waitUntilWritten(Keeper &keeper)
{
    for (int i = 0; i < 200; ++i) {
        if (keeper.flush())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class KeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmora-keeper-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / "velmora" / "history.sqlite3"; }
    std::int64_t countInFile() const { return Store::open(dir).count({}); }

    fs::path dir;
};

// Another program holds the write lock: results wait instead of being lost,
// the status says so (told once), and they are written by themselves once
// the lock is released, with one sentence saying recording works again.
TEST_F(KeeperTest, ALockHeldByAnotherProgramDelaysResultsButLosesNone)
{
    Keeper keeper(dir);
    keeper.record(sample(0));
    ASSERT_TRUE(keeper.flush());
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    keeper.record(sample(1));
    // The caller did not wait for the lock: the writer is still trying.
    EXPECT_EQ(keeper.status(), "");
    EXPECT_FALSE(keeper.flush());
    EXPECT_EQ(keeper.status(), pendingBecause(msg::kHistoryCauseBusy));
    EXPECT_EQ(keeper.takeNotice(), pendingBecause(msg::kHistoryCauseBusy));
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(keeper.record(sample(i)), "") << "the same cause is told once";
    EXPECT_EQ(keeper.status(), pendingBecause(msg::kHistoryCauseBusy)) << "and stays while it lasts";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(waitUntilWritten(keeper));
    EXPECT_EQ(keeper.status(), "");
    EXPECT_EQ(keeper.takeNotice(), msg::kHistoryRecordingAgain);
    EXPECT_EQ(countInFile(), 6);
    ASSERT_NE(keeper.store(), nullptr);
    EXPECT_EQ(keeper.store()->count({}), 6);
}

// The disk fills up in the middle of a run (a file size limit in a child
// process): every result waits, and once there is room again all are written.
TEST_F(KeeperTest, AFullDiskMidSessionLosesNoResult)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        Keeper keeper(dir);
        keeper.record(sample(0));
        if (!keeper.flush())
            ::_exit(10);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{static_cast<rlim_t>(fs::file_size(file())) + 8192, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        constexpr int kResults = 300;
        for (int i = 1; i <= kResults; ++i)
            keeper.record(sample(i, 2000));
        if (keeper.flush() || keeper.status().empty())
            ::_exit(11);                   // the limit was never reached, or not said
        ::setrlimit(RLIMIT_FSIZE, &limit); // room again
        if (!waitUntilWritten(keeper) || !keeper.status().empty())
            ::_exit(12);
        ::_exit(Store::open(dir).count({}) == kResults + 1 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: first result, 11: no fault seen, 12: not written after, 13: lost";
}

// Another program set the file aside (as it does with a damaged one) and
// started a new one: later results go to the new file, and the listing
// follows it.
TEST_F(KeeperTest, AFileSetAsideByAnotherProgramIsLeftForTheNewOne)
{
    Keeper keeper(dir);
    keeper.record(sample(1));
    ASSERT_TRUE(keeper.flush());
    ASSERT_NE(keeper.store(), nullptr);
    ASSERT_EQ(keeper.store()->count({}), 1);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const fs::path from = file().string() + suffix;
        if (fs::exists(from))
            fs::rename(from, file().string() + ".damaged-20261225T000000Z" + suffix);
    }
    ASSERT_TRUE(Store::open(dir).available()); // the other program's new file

    keeper.record(sample(2));
    ASSERT_TRUE(keeper.flush());
    EXPECT_EQ(countInFile(), 1);
    EXPECT_EQ(keeper.store()->count({}), 1);
    EXPECT_EQ(keeper.store()->page({}, 0, 1).at(0).answers.at(1), "2");
}

// Results shown just before the program ends are written as it ends.
TEST_F(KeeperTest, WhatIsQueuedIsWrittenAtTheEnd)
{
    {
        Keeper keeper(dir);
        for (int i = 0; i < 50; ++i)
            keeper.record(sample(i));
    }
    EXPECT_EQ(countInFile(), 50);
}

// "Non conservare la cronologia": nothing is queued nor said.
TEST_F(KeeperTest, RecordingSwitchedOffKeepsNothing)
{
    Keeper keeper(dir);
    keeper.setRecording(false);
    EXPECT_EQ(keeper.record(sample(1)), "");
    EXPECT_TRUE(keeper.flush());
    EXPECT_EQ(keeper.status(), "");
    EXPECT_EQ(countInFile(), 0);
}

} // namespace

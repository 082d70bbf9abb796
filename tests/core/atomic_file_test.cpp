// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer every export uses, against real files: what it may replace,
// the modes it leaves, names at the file system's limit, temporary files left
// by a killed writer, and a file larger than the process may write.
#include "export/atomic_file.h"

#include "messages/messages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace msg = velmora::messages;
using velmora::AtomicFile;
using velmora::FileFailure;

std::string readBytes(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path &p, const std::string &bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct stat statOf(const fs::path &p)
{
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st;
}

// Writes text to path through AtomicFile: "" when written, else the sentence.
std::string save(const fs::path &path, const std::string &text = "new")
{
    try {
        AtomicFile file(path);
        file.write(text);
        file.commit();
    } catch (const FileFailure &f) {
        return f.what();
    }
    return {};
}

std::string failed(const fs::path &path, std::string_view reason)
{
    return std::string(msg::kFileFailedBefore) + path.string() + std::string(msg::kFileFailedAfter) +
           std::string(reason);
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmora-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Everything in the folder, hidden files too.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
    mode_t oldMask = 022;
};

enum class Target { Fifo, Socket, Device, Link, LinkToFile, Folder, ReadOnly, TrailingSlash, ThroughAFile, Missing };

struct Refusal {
    const char *name;
    Target target;
    std::string_view reason;
};

class RefusedTarget : public AtomicFileTest, public ::testing::WithParamInterface<Refusal> {};

// Anything but a missing name or a regular file the user may write is
// refused before a byte is written, and left exactly as it was.
TEST_P(RefusedTarget, IsLeftAsItWas)
{
    const Refusal &c = GetParam();
    fs::path path = dir / "target";
    const fs::path other = dir / "other.txt";
    writeBytes(other, "someone else's");
    switch (c.target) {
    case Target::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
    case Target::Socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(s);
        break;
    }
    case Target::Device:
        // A node like /dev/null; only root may make one.
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "making a device node needs root";
        break;
    case Target::Link:
        fs::create_symlink(dir / "nowhere", path);
        break;
    case Target::LinkToFile:
        fs::create_symlink(other, path);
        break;
    case Target::Folder:
        fs::create_directory(path);
        break;
    case Target::ReadOnly:
        writeBytes(path, "read only");
        ::chmod(path.c_str(), 0444);
        break;
    case Target::TrailingSlash:
        path = dir.string() + "/";
        break;
    case Target::ThroughAFile:
        path = other / "target";
        break;
    case Target::Missing:
        path = dir / "missing" / "target";
        break;
    }
    const struct stat before = statOf(path);
    const std::size_t count = entries();
    EXPECT_EQ(save(path), failed(path, c.reason));
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(readBytes(other), "someone else's");
    EXPECT_EQ(entries(), count) << "nothing left beside it";
}

const Refusal kRefusals[] = {
    {"fifo", Target::Fifo, msg::kFileNotRegular},
    {"socket", Target::Socket, msg::kFileNotRegular},
    {"device", Target::Device, msg::kFileNotRegular},
    {"danglingLink", Target::Link, msg::kFileIsLink},
    {"linkToAFile", Target::LinkToFile, msg::kFileIsLink},
    {"folder", Target::Folder, msg::kFileIsFolder},
    {"readOnlyFile", Target::ReadOnly, msg::kFileReadOnlyFile},
    {"trailingSlash", Target::TrailingSlash, msg::kFileNoName},
    {"throughAFile", Target::ThroughAFile, msg::kFileThroughAFile},
    {"missingFolder", Target::Missing, msg::kFileNoFolder},
};
INSTANTIATE_TEST_SUITE_P(Targets, RefusedTarget, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// A new file gets what the umask gives; a replaced file keeps its own mode.
TEST_F(AtomicFileTest, ModesFollowTheUmaskAndTheReplacedFile)
{
    struct Case {
        mode_t umask;
        int existing; // -1: no file yet
        mode_t expected;
    };
    const Case cases[] = {{077, -1, 0600}, {022, -1, 0644}, {002, -1, 0664}, {022, 0600, 0600}, {077, 0664, 0664}};
    int n = 0;
    for (const Case &c : cases) {
        const fs::path path = dir / ("file" + std::to_string(n++) + ".csv");
        if (c.existing >= 0) {
            writeBytes(path, "old");
            ::chmod(path.c_str(), static_cast<mode_t>(c.existing));
        }
        ::umask(c.umask);
        EXPECT_EQ(save(path), "");
        EXPECT_EQ(statOf(path).st_mode & 07777, c.expected) << "umask " << std::oct << c.umask;
        EXPECT_EQ(readBytes(path), "new");
    }
}

// Every name the file system takes is taken: the temporary name does not
// grow with the target's.
TEST_F(AtomicFileTest, NamesUpToTheLimitAreAccepted)
{
    const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 8);
    for (long length : {limit - 8, limit - 1, limit}) {
        const fs::path path = dir / (std::string(static_cast<std::size_t>(length) - 4, 'n') + ".csv");
        EXPECT_EQ(save(path), "") << length;
        EXPECT_EQ(readBytes(path), "new");
    }
    const fs::path tooLong = dir / std::string(static_cast<std::size_t>(limit) + 1, 'n');
    EXPECT_TRUE(save(tooLong).ends_with(msg::kFileNameTooLong));
}

// A temporary file of a writer that was killed is removed by the next export
// to that folder; one that a live writer holds, and other hidden files, stay.
TEST_F(AtomicFileTest, StaleTemporaryFilesAreRemoved)
{
    const fs::path stale = dir / ".velmora-abc123xy.part";
    writeBytes(stale, std::string(1 << 16, 'x'));
    writeBytes(dir / ".velmora-notours.part", "other");
    writeBytes(dir / ".hidden", "other");
    AtomicFile live(dir / "live.csv");
    live.write("in progress");
    const fs::path liveTemp = live.temporaryPath();

    EXPECT_EQ(save(dir / "next.csv"), "");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(liveTemp)) << "a writer still at work keeps its file";
    EXPECT_TRUE(fs::exists(dir / ".velmora-notours.part"));
    EXPECT_TRUE(fs::exists(dir / ".hidden"));
    live.commit();
    EXPECT_EQ(readBytes(dir / "live.csv"), "in progress");
    EXPECT_FALSE(fs::exists(liveTemp));
}

// A writer killed in the middle leaves the old file whole; its temporary file
// goes at the next export.
TEST_F(AtomicFileTest, KilledWriterLeavesTheOldFile)
{
    const fs::path path = dir / "piano.csv";
    writeBytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile file(path);
        file.write(std::string(4 << 20, 'x'));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(entries(), 2u) << "the killed writer's temporary file";
    EXPECT_EQ(save(dir / "other.csv"), "");
    EXPECT_EQ(entries(), 2u) << "removed by the next export";
}

// Beyond "ulimit -f" the write fails and says so; the program goes on and
// the old file stays.
TEST_F(AtomicFileTest, FileLargerThanAllowedIsReported)
{
    const fs::path path = dir / "big.csv";
    writeBytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        velmora::reportOversizedWrites();
        const rlimit small{1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string sentence = save(path, std::string(1 << 20, 'x'));
        ::_exit(sentence == failed(path, msg::kFileTooBig) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(entries(), 1u);
}

// Folders the program makes for its own data are 0700 whatever the umask;
// one that exists is left alone.
TEST_F(AtomicFileTest, PrivateFoldersAreMadeOwnerOnly)
{
    ::umask(0);
    fs::create_directory(dir / "kept");
    ::chmod((dir / "kept").c_str(), 0755);
    ASSERT_TRUE(velmora::createPrivateFolders(dir / "kept" / "a" / "b"));
    EXPECT_EQ(statOf(dir / "kept").st_mode & 07777, 0755u);
    EXPECT_EQ(statOf(dir / "kept" / "a").st_mode & 07777, 0700u);
    EXPECT_EQ(statOf(dir / "kept" / "a" / "b").st_mode & 07777, 0700u);
    writeBytes(dir / "file", "x");
    EXPECT_FALSE(velmora::createPrivateFolders(dir / "file" / "a"));
}

// A very long path is shown cut in the middle, not as a wall of text.
TEST_F(AtomicFileTest, LongPathsAreShortenedInMessages)
{
    const fs::path path = dir / std::string(200, 'a') / "piano.csv";
    const std::string sentence = save(path);
    EXPECT_NE(sentence.find("…"), std::string::npos);
    EXPECT_NE(sentence.find("piano.csv» non è stato scritto: "), std::string::npos) << sentence;
    EXPECT_LT(sentence.size(), 250u);
}

} // namespace

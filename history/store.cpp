// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/store.h"

#include "history/search.h"

#include "export/atomic_file.h"
#include "messages/messages.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <functional>
#include <string_view>
#include <system_error>

namespace velmora::history {

namespace {

namespace fs = std::filesystem;
namespace msg = velmora::messages;
using Json = nlohmann::json;

constexpr std::string_view kFolderName = "velmora";
constexpr std::string_view kFileName = "history.sqlite3";

// The columns every reader selects, in the order readRow() takes them.
#define VELMORA_HISTORY_COLUMNS "id, time, form, caption, answers, ticks, decimal, grouping, captions, formula, result"

// One function per schema step: kMigrations[v] turns version v into v + 1.
// Each runs inside the transaction that then sets user_version.
bool createSchema(sqlite3 *db)
{
    // search holds every text of the record with ASCII letters lowered, so that
    // a filter is one instr() over one column.
    static constexpr const char *kSql = "CREATE TABLE entries ("
                                        " id INTEGER PRIMARY KEY,"
                                        " time TEXT NOT NULL,"
                                        " form TEXT NOT NULL,"
                                        " caption TEXT NOT NULL,"
                                        " answers TEXT NOT NULL," // JSON array of strings
                                        " ticks TEXT NOT NULL,"   // JSON array of [control, 0|1]
                                        " decimal INTEGER NOT NULL,"
                                        " grouping INTEGER NOT NULL,"
                                        " captions TEXT NOT NULL," // JSON array of [control, text]
                                        " formula TEXT NOT NULL,"
                                        " result TEXT NOT NULL,"
                                        " search TEXT NOT NULL);"
                                        "CREATE INDEX entries_by_time ON entries(time);";
    return sqlite3_exec(db, kSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

using Migration = bool (*)(sqlite3 *);
constexpr std::array<Migration, Store::kSchemaVersion> kMigrations = {createSchema};

bool isDamage(int rc)
{
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Invalid UTF-8 is written as U+FFFD rather than failing: a record is never
// lost for one bad byte.
std::string dump(const Json &j)
{
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string searchText(const Record &r)
{
    std::string s = r.form + '\n' + r.caption + '\n' + r.time + '\n' + r.formula + '\n' + r.result;
    for (const auto &a : r.answers)
        s += '\n' + a;
    for (const auto &c : r.captions)
        s += '\n' + c.second;
    return lowerAscii(s);
}

// A text column as bytes; NULL (or anything SQLite cannot turn into text) is "".
std::string columnText(sqlite3_stmt *st, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    if (!p)
        return {};
    return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

Json parseJson(const std::string &text)
{
    Json j = Json::parse(text, nullptr, false);
    return j.is_array() ? j : Json::array();
}

char32_t separator(sqlite3_stmt *st, int col, char32_t fallback)
{
    sqlite3_int64 v = sqlite3_column_int64(st, col);
    bool scalar = v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
    return scalar ? static_cast<char32_t>(v) : fallback;
}

// Reads the current row of a statement selecting VELMORA_HISTORY_COLUMNS. Any
// content gives a record: wrong types read as empty, malformed JSON as no items.
Record readRow(sqlite3_stmt *st)
{
    Record r;
    r.id = sqlite3_column_int64(st, 0);
    r.time = columnText(st, 1);
    r.form = columnText(st, 2);
    r.caption = columnText(st, 3);
    for (const Json &a : parseJson(columnText(st, 4)))
        r.answers.push_back(a.is_string() ? a.get<std::string>() : std::string());
    for (const Json &t : parseJson(columnText(st, 5)))
        if (t.is_array() && t.size() == 2 && t[0].is_string() && (t[1].is_number() || t[1].is_boolean()))
            r.ticks.emplace_back(t[0].get<std::string>(), t[1].is_boolean() ? t[1].get<bool>() : t[1] != 0);
    r.decimal = separator(st, 6, U'.');
    r.grouping = separator(st, 7, U',');
    for (const Json &c : parseJson(columnText(st, 8)))
        if (c.is_array() && c.size() == 2 && c[0].is_string() && c[1].is_string())
            r.captions.emplace_back(c[0].get<std::string>(), c[1].get<std::string>());
    r.formula = columnText(st, 9);
    r.result = columnText(st, 10);
    return r;
}

// Resets a statement (and clears its bindings) when a call is done with it.
class Use {
public:
    explicit Use(sqlite3_stmt *st) : st_(st) {}
    ~Use()
    {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;
    sqlite3_stmt *operator*() const { return st_; }

private:
    sqlite3_stmt *st_;
};

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a one-row pragma and returns its first column as text (rc tells why not).
std::string pragma(sqlite3 *db, const char *sql, int &rc)
{
    sqlite3_stmt *st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::string out;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out = columnText(st, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return out;
}

// A path as it may appear in a message: control characters shown as '?'.
std::string shown(const fs::path &p)
{
    std::string s = p.string();
    for (char &c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return s;
}

constexpr std::string_view kLockName = "history.sqlite3.lock";
// How long an opening waits for another program's opening (its quick check
// of a large file) before it gives up for now.
constexpr int kLockWaitMs = 30000;

// The lock every program holds while it opens, checks, sets aside or creates
// the history. Not held: the folder cannot hold a lock file (then nothing
// can be created there either) or, when not waiting, another program holds it.
class OpeningLock {
public:
    OpeningLock(int folder, bool wait)
    {
        fd_ = ::openat(folder, kLockName.data(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0)
            return;
        for (int waited = 0;; waited += 10) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (!wait || waited >= kLockWaitMs || errno != EWOULDBLOCK)
                return;
            ::usleep(10000);
        }
    }
    ~OpeningLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    OpeningLock(const OpeningLock &) = delete;
    OpeningLock &operator=(const OpeningLock &) = delete;
    bool held() const { return held_; }
    // Another program holds it (as opposed to there being no lock file).
    bool busy() const { return fd_ >= 0 && !held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

struct Identity {
    std::uint64_t device = 0, inode = 0;
};

bool sameFile(const fs::path &file, Identity id)
{
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == id.device && st.st_ino == id.inode;
}

// Renames the file that was checked (still the same one, not a new file another
// program has just made), and the journal files that belong to it, to
// <name>.<kind>-<time>[-n]. Returns the new name, or empty when it could not.
fs::path moveAside(const fs::path &file, Identity checked, std::string_view kind)
{
    if (!sameFile(file, checked))
        return {};
    std::string stamp = utcNow();
    std::erase(stamp, '-');
    std::erase(stamp, ':');
    std::string base = file.string() + '.' + std::string(kind) + '-' + stamp;
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n)
        aside = base + '-' + std::to_string(n);
    if (::rename(file.c_str(), aside.c_str()) != 0)
        return {};
    // A stale journal must never be played into the new file.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        fs::path from = file.string() + suffix;
        if (fs::exists(fs::symlink_status(from, ec)))
            ::rename(from.c_str(), (aside.string() + suffix).c_str());
    }
    return aside;
}

// The columns of this program's table, in order.
constexpr std::array<std::string_view, 12> kColumns = {"id",       "time",    "form",    "caption",
                                                       "answers",  "ticks",   "decimal", "grouping",
                                                       "captions", "formula", "result",  "search"};

// Whether a file of version v holds what this program writes: no table at all
// for version 0, and the entries table with its columns for version 1.
bool hasOurLayout(sqlite3 *db, long long v, int &rc)
{
    sqlite3_stmt *st = nullptr;
    const char *sql = v == 0 ? "SELECT count(*) FROM sqlite_master" : "SELECT name FROM pragma_table_info('entries')";
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    bool ours = rc == SQLITE_OK;
    std::size_t n = 0;
    while (ours && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (v == 0)
            ours = sqlite3_column_int64(st, 0) == 0;
        else
            ours = n < kColumns.size() && columnText(st, 0) == kColumns[n++];
    }
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        rc = SQLITE_OK;
    sqlite3_finalize(st);
    return ours && (v == 0 || n == kColumns.size());
}

} // namespace

// How one attempt at opening the file ended.
enum class Opened { Ok, Damaged, Foreign, NotOurs, NoPlace, Busy };

struct Opener {
    static Opened attempt(Store &s, int folder, bool create, bool check)
    {
        const fs::path &file = s.file_;
        const std::string name(kFileName);
        bool created = false;
        int fd = ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            // Created here so that it is 0600 from its first byte.
            fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            created = fd >= 0;
            if (created)
                ::fchmod(fd, 0600);
        }
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return errno == ELOOP ? Opened::NotOurs : errno == ENOENT && !create ? Opened::Busy : Opened::NoPlace;
        struct stat st {};
        const bool usable = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (!usable)
            return Opened::NoPlace;
        if (S_ISDIR(st.st_mode))
            return Opened::NoPlace;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            return Opened::NotOurs;
        s.device_ = st.st_dev;
        s.inode_ = st.st_ino;
        (void)created;

        int rc = sqlite3_open_v2(file.c_str(), &s.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK)
            return Opened::NoPlace;
        sqlite3_busy_timeout(s.db_, Store::kBusyTimeoutMs);
        // What SQLite opened is what was looked at.
        if (!s.current())
            return Opened::Busy;
        bool writable = sqlite3_db_readonly(s.db_, "main") == 0;

        // The first read finds a file that is not a database.
        std::string version = pragma(s.db_, "PRAGMA user_version", rc);
        if (isDamage(rc))
            return Opened::Damaged;
        if ((rc & 0xff) == SQLITE_BUSY)
            return Opened::Busy;
        if (rc != SQLITE_OK)
            return Opened::NoPlace;
        long long v = std::strtoll(version.c_str(), nullptr, 10);
        if (v < 0)
            return Opened::Damaged; // no version of this program writes that

        if (v > Store::kSchemaVersion) {
            // A newer program's file: read it, never write a byte of it (not
            // even the journal mode in its header).
            sqlite3_close_v2(s.db_);
            s.db_ = nullptr;
            if (sqlite3_open_v2(file.c_str(), &s.db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) !=
                SQLITE_OK)
                return Opened::NoPlace;
            sqlite3_busy_timeout(s.db_, Store::kBusyTimeoutMs);
            s.readOnly_ = true;
            s.notice_ = msg::kHistoryNewerVersion;
            s.prepare(); // a changed layout just leaves the listings empty
            return Opened::Ok;
        }

        // Another program's database, or a table of another layout: not a
        // history, and never written to.
        const bool ours = hasOurLayout(s.db_, v, rc);
        if (isDamage(rc))
            return Opened::Damaged;
        if ((rc & 0xff) == SQLITE_BUSY)
            return Opened::Busy;
        if (rc != SQLITE_OK)
            return Opened::NoPlace;
        if (!ours)
            return Opened::Foreign;

        if (check) {
            std::string checked = pragma(s.db_, "PRAGMA quick_check", rc);
            if (isDamage(rc) || (rc == SQLITE_OK && checked != "ok"))
                return Opened::Damaged;
            if ((rc & 0xff) == SQLITE_BUSY)
                return Opened::Busy;
            if (rc != SQLITE_OK)
                return Opened::NoPlace;
        }

        if (!writable) {
            if (v < Store::kSchemaVersion)
                return Opened::NoPlace;
            s.readOnly_ = true;
            s.notice_ = msg::kHistoryReadOnly;
            return s.prepare() ? Opened::Ok : Opened::Damaged;
        }

        // WAL lets a reader and a writer work at once and keeps every commit
        // through a killed process with synchronous=NORMAL. Where it cannot be
        // used (a network file system), the rollback journal with full syncs.
        s.wal_ = pragma(s.db_, "PRAGMA journal_mode=WAL", rc) == "wal";
        exec(s.db_, s.wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        exec(s.db_, "PRAGMA secure_delete=ON");

        if (v < Store::kSchemaVersion) {
            if (!create)
                return Opened::Busy; // the program creating it finishes first
            rc = exec(s.db_, "BEGIN IMMEDIATE");
            if (rc != SQLITE_OK)
                return isDamage(rc) ? Opened::Damaged : (rc & 0xff) == SQLITE_BUSY ? Opened::Busy : Opened::NoPlace;
            // Another program may have migrated it meanwhile.
            v = std::strtoll(pragma(s.db_, "PRAGMA user_version", rc).c_str(), nullptr, 10);
            bool ok = rc == SQLITE_OK && v >= 0 && v <= Store::kSchemaVersion;
            for (; ok && v < Store::kSchemaVersion; ++v)
                ok = kMigrations[static_cast<std::size_t>(v)](s.db_);
            if (ok) {
                std::string set = "PRAGMA user_version=" + std::to_string(Store::kSchemaVersion);
                ok = exec(s.db_, set.c_str()) == SQLITE_OK;
            }
            rc = ok ? exec(s.db_, "COMMIT") : sqlite3_errcode(s.db_);
            if (!ok || rc != SQLITE_OK) {
                int why = sqlite3_extended_errcode(s.db_);
                exec(s.db_, "ROLLBACK");
                if (isDamage(why))
                    return Opened::Damaged;
                return (why & 0xff) == SQLITE_BUSY ? Opened::Busy : Opened::NoPlace;
            }
        }
        return s.prepare() ? Opened::Ok : Opened::Foreign;
    }
};

Store Store::open(const fs::path &dataDir, Opening how)
{
    Store s;
    auto unavailable = [&s](std::string_view why) {
        s.close();
        s.readOnly_ = false;
        s.notice_ = why;
        return std::move(s);
    };
    auto notOurs = [&](const fs::path &place) {
        return unavailable(std::string(msg::kHistoryNotOurPlaceBefore) + shown(place) +
                           std::string(msg::kHistoryNotOurPlaceAfter));
    };
    if (dataDir.empty())
        return unavailable(msg::kHistoryCannotKeep);
    const fs::path dir = dataDir / kFolderName;
    if (!createPrivateFolders(dir))
        return unavailable(msg::kHistoryCannotKeep);
    // The folder itself, not a link to another one, and the user's own.
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno == ELOOP || errno == ENOTDIR ? notOurs(dir) : unavailable(msg::kHistoryCannotKeep);
    struct FolderCloser {
        int fd;
        ~FolderCloser() { ::close(fd); }
    } closer{folder};
    struct stat st {};
    if (::fstat(folder, &st) != 0 || st.st_uid != ::geteuid())
        return notOurs(dir);
    s.file_ = dir / kFileName;

    const bool checked = how == Opening::Checked;
    const OpeningLock lock(folder, checked);
    // Without the lock only a file that is there already is used as it is.
    const bool create = lock.held() || (checked && !lock.busy());
    Opened r = Opener::attempt(s, folder, create, checked);
    if ((r == Opened::Damaged || r == Opened::Foreign) && create) {
        const Identity seen{s.device_, s.inode_};
        s.close();
        const bool foreign = r == Opened::Foreign;
        const fs::path aside = moveAside(s.file_, seen, foreign ? "other" : "damaged");
        if (aside.empty())
            return unavailable(msg::kHistoryCannotKeep);
        r = Opener::attempt(s, folder, create, checked);
        if (r == Opened::Ok)
            s.notice_ =
                foreign
                    ? std::string(msg::kHistoryForeignBefore) + shown(aside) + std::string(msg::kHistoryForeignAfter)
                    : std::string(msg::kHistoryDamagedBefore) + shown(aside) + std::string(msg::kHistoryDamagedAfter);
    }
    if (r == Opened::NotOurs)
        return notOurs(s.file_);
    if (r == Opened::Busy) {
        s.close();
        s.fault_ = Fault::Busy;
        s.notice_ = msg::kHistoryBusy;
        return s;
    }
    if (r != Opened::Ok)
        return unavailable(msg::kHistoryCannotKeep);
    return s;
}

bool Store::current() const
{
    return !file_.empty() && sameFile(file_, {device_, inode_});
}

namespace {

// velmora_matches(search, decimal, grouping, text): whether a record matches
// the search text, as SearchQuery says. The query is read once per statement.
void matchesFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    try {
        const auto text = [](sqlite3_value *v) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
        };
        const auto *query = static_cast<const SearchQuery *>(sqlite3_get_auxdata(context, 3));
        std::optional<SearchQuery> local;
        if (!query) {
            sqlite3_set_auxdata(context, 3, new SearchQuery(text(argv[3])),
                                [](void *p) { delete static_cast<SearchQuery *>(p); });
            query = static_cast<const SearchQuery *>(sqlite3_get_auxdata(context, 3));
            if (!query) // not kept (out of memory): read for this row alone
                query = &local.emplace(text(argv[3]));
        }
        sqlite3_result_int(context, query->matches(text(argv[0]), static_cast<char32_t>(sqlite3_value_int(argv[1])),
                                                   static_cast<char32_t>(sqlite3_value_int(argv[2]))));
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    }
}

// Whether a filter lets every record through: no word to look for.
bool matchesAll(const Filter &f)
{
    return f.text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

bool Store::prepare()
{
    if (sqlite3_create_function_v2(db_, "velmora_matches", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   matchesFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    struct Statement {
        sqlite3_stmt **st;
        const char *sql;
    };
    // clang-format off
    const Statement statements[] = {
        {&insert_, "INSERT INTO entries (time, form, caption, answers, ticks, decimal, grouping, captions, formula,"
                   " result, search) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"},
        {&pageAll_, "SELECT " VELMORA_HISTORY_COLUMNS " FROM entries ORDER BY time DESC, id DESC LIMIT ?1 OFFSET ?2"},
        {&pageMatching_, "SELECT " VELMORA_HISTORY_COLUMNS " FROM entries WHERE velmora_matches(search, decimal, grouping, ?3)"
                         " ORDER BY time DESC, id DESC LIMIT ?1 OFFSET ?2"},
        {&countAll_, "SELECT count(*) FROM entries"},
        {&countMatching_, "SELECT count(*) FROM entries WHERE velmora_matches(search, decimal, grouping, ?1)"},
        {&byId_, "SELECT " VELMORA_HISTORY_COLUMNS " FROM entries WHERE id = ?1"},
        {&remove_, "DELETE FROM entries WHERE id = ?1"},
    };
    // clang-format on
    for (const Statement &s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr) != SQLITE_OK) {
            *s.st = nullptr;
            return false;
        }
    }
    return true;
}

void Store::close()
{
    for (sqlite3_stmt **st : {&insert_, &pageAll_, &pageMatching_, &countAll_, &countMatching_, &byId_, &remove_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    wal_ = false;
}

Store::Store(Store &&other) noexcept
{
    *this = std::move(other);
}

Store &Store::operator=(Store &&other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        insert_ = std::exchange(other.insert_, nullptr);
        pageAll_ = std::exchange(other.pageAll_, nullptr);
        pageMatching_ = std::exchange(other.pageMatching_, nullptr);
        countAll_ = std::exchange(other.countAll_, nullptr);
        countMatching_ = std::exchange(other.countMatching_, nullptr);
        byId_ = std::exchange(other.byId_, nullptr);
        remove_ = std::exchange(other.remove_, nullptr);
        readOnly_ = std::exchange(other.readOnly_, false);
        wal_ = std::exchange(other.wal_, false);
        fault_ = std::exchange(other.fault_, Fault::None);
        faultCode_ = std::exchange(other.faultCode_, 0);
        device_ = std::exchange(other.device_, 0);
        inode_ = std::exchange(other.inode_, 0);
        notice_ = std::move(other.notice_);
        file_ = std::move(other.file_);
    }
    return *this;
}

Store::~Store()
{
    close();
}

bool Store::fail(int rc)
{
    faultCode_ = rc;
    // A write beyond the space allowed is a full disk to the user.
    const int error = db_ ? sqlite3_system_errno(db_) : 0;
    if ((rc & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT))
        rc = SQLITE_FULL;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        fault_ = Fault::Busy;
        notice_ = msg::kHistoryBusy;
        break;
    case SQLITE_FULL:
        fault_ = Fault::Full;
        notice_ = msg::kHistoryWriteFailed;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        fault_ = Fault::ReadOnly;
        notice_ = msg::kHistoryReadOnly;
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        fault_ = Fault::Damaged;
        notice_ = msg::kHistoryWriteDamaged;
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        fault_ = Fault::Io;
        notice_ = msg::kHistoryWriteIo;
        break;
    default:
        fault_ = Fault::Other;
        notice_ = std::string(msg::kHistoryWriteOther) + std::to_string(rc) + ".";
    }
    return false;
}

bool Store::record(const Record &r)
{
    if (!db_ || readOnly_ || !insert_) {
        fault_ = readOnly_ ? Fault::ReadOnly : fault_ == Fault::Busy ? Fault::Busy : Fault::NoPlace;
        if (notice_.empty())
            notice_ = msg::kHistoryCannotKeep;
        return false;
    }
    Json answers = Json::array();
    for (const auto &a : r.answers)
        answers.push_back(a);
    Json ticks = Json::array();
    for (const auto &[control, ticked] : r.ticks)
        ticks.push_back(Json::array({control, ticked != 0 ? 1 : 0}));
    Json captions = Json::array();
    for (const auto &[control, text] : r.captions)
        captions.push_back(Json::array({control, text}));
    const std::string time = r.time.empty() ? utcNow() : r.time;
    const std::string texts[] = {dump(answers), dump(ticks), dump(captions), searchText(r)};

    // IMMEDIATE takes the write lock at once, so the busy timeout covers the
    // whole wait for another program and the commit cannot deadlock.
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return fail(sqlite3_extended_errcode(db_));
    {
        Use st(insert_);
        auto bind = [&](int i, const std::string &t) {
            sqlite3_bind_text(*st, i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        };
        bind(1, time);
        bind(2, r.form);
        bind(3, r.caption);
        bind(4, texts[0]);
        bind(5, texts[1]);
        sqlite3_bind_int64(*st, 6, static_cast<sqlite3_int64>(r.decimal));
        sqlite3_bind_int64(*st, 7, static_cast<sqlite3_int64>(r.grouping));
        bind(8, texts[2]);
        bind(9, r.formula);
        bind(10, r.result);
        bind(11, texts[3]);
        rc = sqlite3_step(*st);
    }
    if (rc == SQLITE_DONE)
        rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db_);
        exec(db_, "ROLLBACK");
        return fail(rc);
    }
    fault_ = Fault::None;
    return true;
}

std::int64_t Store::changes() const
{
    return db_ ? sqlite3_total_changes64(db_) : 0;
}

std::int64_t Store::count(const Filter &f) const
{
    if (!countAll_ || !countMatching_)
        return 0;
    const bool all = matchesAll(f);
    Use st(all ? countAll_ : countMatching_);
    if (!all)
        sqlite3_bind_text(*st, 1, f.text.data(), static_cast<int>(f.text.size()), SQLITE_STATIC);
    return sqlite3_step(*st) == SQLITE_ROW ? sqlite3_column_int64(*st, 0) : 0;
}

std::vector<Record> Store::page(const Filter &f, std::int64_t offset, std::int64_t limit) const
{
    std::vector<Record> out;
    if (!pageAll_ || !pageMatching_ || limit <= 0)
        return out;
    const bool all = matchesAll(f);
    Use st(all ? pageAll_ : pageMatching_);
    sqlite3_bind_int64(*st, 1, limit);
    sqlite3_bind_int64(*st, 2, offset < 0 ? 0 : offset);
    if (!all)
        sqlite3_bind_text(*st, 3, f.text.data(), static_cast<int>(f.text.size()), SQLITE_STATIC);
    while (sqlite3_step(*st) == SQLITE_ROW)
        out.push_back(readRow(*st));
    return out;
}

std::optional<Record> Store::byId(std::int64_t id) const
{
    if (!byId_)
        return std::nullopt;
    Use st(byId_);
    sqlite3_bind_int64(*st, 1, id);
    if (sqlite3_step(*st) != SQLITE_ROW)
        return std::nullopt;
    return readRow(*st);
}

bool Store::remove(std::int64_t id)
{
    if (!db_ || readOnly_ || !remove_)
        return false;
    int rc = SQLITE_DONE;
    {
        Use st(remove_);
        sqlite3_bind_int64(*st, 1, id);
        rc = sqlite3_step(*st);
    }
    if (rc != SQLITE_DONE) {
        fail(sqlite3_extended_errcode(db_));
        notice_ = msg::kHistoryDeleteFailed;
        return false;
    }
    return true;
}

Store::Cleared Store::clear()
{
    if (!db_ || readOnly_)
        return Cleared::Not;
    // One transaction: either every record goes or none does.
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = exec(db_, "DELETE FROM entries");
    if (rc == SQLITE_OK)
        rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        exec(db_, "ROLLBACK");
        notice_ = msg::kHistoryNotCleared;
        return Cleared::Not;
    }
    if (!reclaim()) {
        notice_ = msg::kHistoryClearedSpaceLater;
        return Cleared::AllSpaceLater;
    }
    notice_.clear();
    return Cleared::All;
}

bool Store::reclaim()
{
    if (!db_ || readOnly_)
        return false;
    // secure_delete (set at open) overwrote the removed cells; VACUUM then
    // rebuilds the file without free pages, and a truncating checkpoint copies
    // that into the database and empties the journal, which still held every
    // record ever written since the last checkpoint.
    int rc = exec(db_, "VACUUM");
    if (rc == SQLITE_OK && wal_) {
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            // The first column is 1 when a reader kept the checkpoint from finishing.
            rc = rc == SQLITE_ROW && sqlite3_column_int(st, 0) == 0 ? SQLITE_OK : SQLITE_BUSY;
        }
        sqlite3_finalize(st);
    }
    return rc == SQLITE_OK;
}

bool Store::each(const Filter &f, const std::function<bool(const Record &)> &visit) const
{
    if (!db_)
        return true;
    const bool all = matchesAll(f);
    const char *sql = all ? "SELECT " VELMORA_HISTORY_COLUMNS " FROM entries ORDER BY time DESC, id DESC"
                          : "SELECT " VELMORA_HISTORY_COLUMNS
                            " FROM entries WHERE velmora_matches(search, decimal, grouping, ?1)"
                            " ORDER BY time DESC, id DESC";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    if (!all)
        sqlite3_bind_text(st, 1, f.text.data(), static_cast<int>(f.text.size()), SQLITE_STATIC);
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (!visit(readRow(st)))
            break;
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

fs::path dataDirFrom(const char *xdgDataHome, const char *home)
{
    if (xdgDataHome && xdgDataHome[0] == '/')
        return xdgDataHome;
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share";
    return {};
}

std::string utcNow()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

} // namespace velmora::history

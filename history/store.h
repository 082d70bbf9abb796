// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation history: every result a window shows, kept at once in an
// SQLite database so that a crash, a kill or a second program running at the
// same time loses nothing.
//
// The file is <dataDir>/velmora/history.sqlite3; dataDir ($XDG_DATA_HOME, or
// ~/.local/share) is worked out by each main() and passed in, so that tests and
// both drivers choose it themselves. A folder or file made here is 0700 or
// 0600; only a folder and a regular file the user owns, that are not links,
// are used, and the mode of nothing found there is changed.
//
// Opening, checking, setting a damaged file aside and creating the new one
// happen under a lock (history.sqlite3.lock beside it) that every program
// takes, so two programs starting at once never set aside each other's file.
//
// Nothing here throws. A fault leaves the store in one of three states, and
// notice() holds one Italian sentence that says what happened:
//   - available and writable: the normal case (notice() may still say that a
//     damaged file was moved aside and a new one started);
//   - available and read-only: a file written by a newer version (never
//     rewritten) or a file the program may not write;
//   - unavailable: no place to keep a history (the folder cannot be created,
//     the path is not a folder, a read-only or full disk). Computing goes on;
//     record() just returns false.
//
// One Store is used by one thread at a time; two Stores, in one process or in
// two, may use the same file at once (WAL journal and a busy timeout).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::history {

// One result as its window showed it.
struct Record {
    std::int64_t id = 0;                            // given by the store; ignored by record()
    std::string time;                               // UTC, "2026-12-22T10:00:00Z"; record() fills in now when empty
    std::string form;                               // the window, "Form16"
    std::string caption;                            // the window's caption (its topic)
    std::vector<std::string> answers;               // as typed, in prompt order; a cancelled prompt is ""
    std::vector<std::pair<std::string, int>> ticks; // solver check boxes: control -> 0/1 (empty elsewhere)
    char32_t decimal = U'.', grouping = U',';       // the separators in force
    // Every caption the click wrote, control -> text, in the order written.
    std::vector<std::pair<std::string, std::string>> captions;
    std::string formula; // the formula text
    std::string result;  // the result as its label shows it

    bool operator==(const Record &) const = default;
};

// Which records a listing shows. A text of blanks only matches every record;
// otherwise a record matches when each of its words does (SearchQuery): a
// number finds the same value among the record's whole numbers however it is
// written, any other word occurs in its window name, its caption or any other
// text it holds (answers, captions, formula, result, time), ignoring the case
// of ASCII letters.
struct Filter {
    std::string text;
};

class Store {
public:
    // The schema version this program writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 1;
    // How long a write waits for another program's lock before giving up.
    static constexpr int kBusyTimeoutMs = 2000;

    enum class Opening {
        // Everything: the folder and file created when missing, SQLite's
        // quick check (it reads the whole file: about 50 ms for 100 000
        // records, 2 s for 2 GB), a damaged file renamed
        // <name>.damaged-<UTC time> beside it (never deleted), a file that
        // is some other database renamed <name>.other-<UTC time>, and a new
        // one started. Waits for another program doing the same.
        Checked,
        // For a reader beside a checked store: no quick check, nothing set
        // aside, never waits for another program's lock; unavailable when
        // the file cannot be used as it is.
        Quick,
    };
    static Store open(const std::filesystem::path &dataDir, Opening how = Opening::Checked);

    Store(Store &&other) noexcept;
    Store &operator=(Store &&other) noexcept;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;
    ~Store();

    bool available() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }
    // One Italian sentence about the last fault, or empty.
    const std::string &notice() const { return notice_; }
    // The database file (empty when no place could be found for it).
    const std::filesystem::path &file() const { return file_; }
    // Whether the file's name still leads to the file this store opened
    // (another program may have set it aside since).
    bool current() const;

    // What the last failed write ran into.
    enum class Fault { None, Busy, Full, ReadOnly, Damaged, Io, NoPlace, Other };
    Fault fault() const { return fault_; }
    int faultCode() const { return faultCode_; }

    // Adds a record in one transaction (texts that are not valid UTF-8 are
    // kept with U+FFFD in place of the bad bytes); when record() has returned true the
    // record survives the process being killed. False (and a notice) when the
    // store is unavailable or read-only, the disk is full, or another program
    // held the lock longer than kBusyTimeoutMs.
    bool record(const Record &r);

    std::int64_t count(const Filter &f) const;
    // Rows written through this store since it was opened: what was read
    // from it is current while this stays the same.
    std::int64_t changes() const;
    // Matching records, newest first (by time, then by id), from the offset-th.
    std::vector<Record> page(const Filter &f, std::int64_t offset, std::int64_t limit) const;
    std::optional<Record> byId(std::int64_t id) const;
    // Every matching record, newest first, one at a time from one snapshot of
    // the file, until visit returns false. False when the file could not be
    // read to the end.
    bool each(const Filter &f, const std::function<bool(const Record &)> &visit) const;

    // Removes one record (true also when there was none with that id).
    bool remove(std::int64_t id);
    // Removes every record and rewrites the file so that no text of a removed
    // record is left in it, nor in its journal. When another program keeps
    // the file from being rewritten, the records are gone but their space is
    // freed later (reclaim() does it).
    enum class Cleared { Not, All, AllSpaceLater };
    Cleared clear();
    // Rewrites the file after a clear() that could not; true when done.
    bool reclaim();

private:
    Store() = default;
    void close();
    bool prepare();
    bool fail(int rc);

    sqlite3 *db_ = nullptr;
    sqlite3_stmt *insert_ = nullptr;
    sqlite3_stmt *pageAll_ = nullptr;
    sqlite3_stmt *pageMatching_ = nullptr;
    sqlite3_stmt *countAll_ = nullptr;
    sqlite3_stmt *countMatching_ = nullptr;
    sqlite3_stmt *byId_ = nullptr;
    sqlite3_stmt *remove_ = nullptr;
    bool readOnly_ = false;
    bool wal_ = false;
    Fault fault_ = Fault::None;
    int faultCode_ = 0;
    std::uint64_t device_ = 0, inode_ = 0;
    std::string notice_;
    std::filesystem::path file_;

    friend struct Opener;
};

// One entry as the exports and the printed history give it: the recorded
// UTC time, the window's title (its id when it has none), the result, the
// answers joined by " | " and the formula.
struct EntryRow {
    std::string utc;
    std::string topic;
    std::string result;
    std::string data;
    std::string formula;
};
EntryRow entryRow(const Record &record);
// Every matching record as its row, newest first, as Store::each gives them.
bool eachEntryRow(const Store &store, const Filter &filter, const std::function<bool(const EntryRow &)> &visit);

// Writes the matching records as CSV for a spreadsheet, streamed from the
// store: UTF-8 with a byte-order mark, ';' between fields when the decimal
// separator is ',' (else ','), one header row, then one line per record: local
// time with its offset (ISO 8601), the window's title, result, answers (joined
// by " | "), formula. Written through AtomicFile: an existing file is never
// left half written. Returns an Italian sentence on failure, or empty.
std::string writeCsv(const std::filesystem::path &path, const Store &store, const Filter &filter, char32_t decimal);

// A time as the store writes it ("2026-12-22T10:00:00Z") in the local time
// zone with its offset ("2026-12-22T11:00:00+01:00"); any other text as it is.
std::string localTime(std::string_view utc);

// The data folder by the XDG rule, from the values of $XDG_DATA_HOME and $HOME
// that main() read (null or empty when unset): XDG_DATA_HOME when it is an
// absolute path, else HOME/.local/share; empty when neither is usable (then
// the store is unavailable).
std::filesystem::path dataDirFrom(const char *xdgDataHome, const char *home);

// The current time as the store writes it: "2026-12-22T10:00:00Z".
std::string utcNow();

} // namespace velmora::history

// SPDX-License-Identifier: GPL-3.0-or-later
// The history of one run, as the front ends use it.
//
// A writer thread of its own opens and checks the file and records every
// result; the caller never waits on the disk, on another program's lock or on
// the check of a large file. A result waits in memory until it is written:
// when the file cannot be written (a full disk, a lock held by another
// program, no place for it) status() says so until recording works again,
// and the writer tries again by itself, a little less often each time.
#pragma once

#include "history/store.h"
#include "window/model.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace velmora::history {

class Keeper {
public:
    // Starts the writer, which opens and checks the store at once.
    explicit Keeper(std::filesystem::path dataDir);
    // The same as finish(), the sentence left unsaid.
    ~Keeper();
    Keeper(const Keeper &) = delete;
    Keeper &operator=(const Keeper &) = delete;

    static constexpr int kFinalWaitMs = 3000;

    // "Non conservare la cronologia": results are no longer recorded.
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }

    // Queues a window's result (or a record made by other code) and returns
    // at once, with a sentence to show the user now, or empty: what the
    // writer found since the last call (a damaged file set aside, recording
    // stopped or working again).
    std::string record(const Window &w, const ResultRecord &r);
    // What is not a window's result (a loan plan) the same way.
    std::string record(Record r);

    // Waits until every queued result is written, or the writer has tried
    // once more and failed (scripts and tests, which go step by step). True
    // when nothing is left waiting.
    bool flush();

    // While results are not being kept: one sentence saying why and that they
    // wait; empty when recording works (or is switched off).
    std::string status() const;

    // At the end of a run: gives the writer a last moment (kFinalWaitMs) to
    // write what is queued, stops it, and returns one sentence saying how
    // many results of this run were not kept and why, or empty when none was
    // lost. Nothing is recorded after it.
    std::string finish();
    // Called on the writer's thread whenever status() changes, the file has
    // been opened and is ready, or a result has been written; a front end passes it on to its own thread. An empty
    // function stops the calls (and waits for one under way).
    void setListener(std::function<void()> changed);

    // The store for reading and editing (listings, reopen, delete, clear,
    // export), on the caller's thread: opened without the check, which the
    // writer does, and opened again when another program has set the file
    // aside. The same object for the whole run; nullptr while it is
    // unavailable.
    Store *store();
    // One sentence not yet shown (see record()), or empty.
    std::string takeNotice();

private:
    void run();
    void tell(std::string sentence);
    void changed(std::unique_lock<std::mutex> &lock);
    void setStatus(std::string status, std::unique_lock<std::mutex> &lock, bool announce = true);

    const std::filesystem::path dataDir_;
    std::atomic<bool> recording_ = true;

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the writer: new work, or stop
    std::condition_variable progress_; // flush(): an attempt ended
    std::deque<Record> queue_;
    std::deque<std::string> notices_;
    std::set<std::string> told_; // the notices of the opening, told once per run
    std::string status_;
    std::string cause_;       // why the last write failed, for finish()
    std::size_t dropped_ = 0; // results refused by a full queue
    std::uint64_t attempts_ = 0;
    bool opened_ = false;
    bool stop_ = false;

    std::mutex listenerMutex_;
    std::function<void()> listener_;

    std::optional<Store> reader_;
    std::thread writer_;
};

// A window's result as the history keeps it, and back.
Record toRecord(const Window &w, const ResultRecord &r);
ResultRecord toResult(const Record &record, const WindowDef &def);

// Where the history lives for this user: $XDG_DATA_HOME, or ~/.local/share.
// Only main() functions call it; everything else is given the folder.
std::filesystem::path dataDirFromEnvironment();

} // namespace velmora::history

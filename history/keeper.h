// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/store.h"
#include "window/model.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace velmora::history {

// The history of one run: the store is opened when first needed (not at
// start-up: opening checks the whole file), every result a window shows is
// recorded at once, and a fault is told once per run.
class Keeper {
public:
    explicit Keeper(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

    // "Non conservare la cronologia": results are no longer recorded.
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }

    // Records a result; returns a sentence to show the user, or empty.
    std::string record(const Window &w, const ResultRecord &r);
    // Records what is not a window's result (a loan plan) the same way.
    std::string record(const Record &r);

    // The store, opened on first use; nullptr when there is no place for it.
    // A notice of the opening (a damaged file moved aside, a newer file) is
    // handed out once by takeNotice().
    Store *store();
    std::string takeNotice();

private:
    std::string once(const std::string &sentence);

    std::filesystem::path dataDir_;
    std::optional<Store> store_;
    bool recording_ = true;
    std::string pendingNotice_;
    std::set<std::string> told_;
};

// A window's result as the history keeps it, and back.
Record toRecord(const Window &w, const ResultRecord &r);
ResultRecord toResult(const Record &record, const WindowDef &def);

// Where the history lives for this user: $XDG_DATA_HOME, or ~/.local/share.
// Only main() functions call it; everything else is given the folder.
std::filesystem::path dataDirFromEnvironment();

} // namespace velmora::history

// SPDX-License-Identifier: GPL-3.0-or-later
// The history the history benchmarks read: a temporary folder holding
// kEntries records, made once per run.
#pragma once

#include "history/store.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace velmora::bench {

namespace fs = std::filesystem;
using velmora::history::Record;
using velmora::history::Store;

inline constexpr int kEntries = 100000;

// A temporary data folder, removed at exit.
class TempData {
public:
    TempData()
    {
        char pattern[] = "/tmp/velmora-history-bench-XXXXXX";
        if (::mkdtemp(pattern))
            path_ = pattern;
    }
    ~TempData()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

inline Record sample(int n)
{
    Record r;
    r.time = "2026-12-22T10:" + std::to_string(10 + n / 3600 % 50) + ":" + std::to_string(10 + n % 50) + "Z";
    r.form = "Form16";
    r.caption = "RATA DI UN MUTUO";
    r.answers = {"599,55", "100000", std::to_string(n), "12", "30"};
    r.decimal = U',';
    r.grouping = U'.';
    r.captions = {{"Label10", "599,97"}, {"Label11", "215.989,20"}, {"Label12", "115.989,20"}};
    r.formula = "R = C·i / (1 − (1 + i)^−n)";
    r.result = "599,97";
    return r;
}

// The folder holding a history of kEntries records, made once.
inline const fs::path &bigHistory()
{
    static TempData data;
    static bool filled = [] {
        Store store = Store::open(data.path());
        for (int i = 0; i < kEntries; ++i)
            if (!store.record(sample(i)))
                return false;
        return true;
    }();
    static const fs::path none;
    return filled ? data.path() : none;
}

} // namespace velmora::bench

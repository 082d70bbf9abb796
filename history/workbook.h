// SPDX-License-Identifier: GPL-3.0-or-later
// The history as a spreadsheet workbook: one row per record, its time as a
// date, its result as a number where it is one.
#pragma once

#include "history/store.h"
#include "values/calc_value.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::history {

// Columns: time (UTC), window, caption, result, answers (one per line),
// formula; each result read with the separators it was recorded with.
// Written atomically; returns an Italian sentence on failure, or empty.
std::string writeWorkbook(const std::filesystem::path &path, const std::vector<Record> &records, Separators separators);

} // namespace velmora::history

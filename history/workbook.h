// SPDX-License-Identifier: GPL-3.0-or-later
// The history as a spreadsheet workbook: the same columns as its CSV, one row
// per record, its time as a date and its result as a number where it is one.
#pragma once

#include "history/store.h"
#include "values/calc_value.h"

#include <filesystem>
#include <string>

namespace velmora::history {

// The matching records, newest first, streamed from the store: local time (a
// date), the window's title, result (read with the separators it was recorded
// with, shown in `separators`), answers (joined by " | "), formula. Written
// atomically; returns an Italian sentence on failure, or empty.
std::string writeWorkbook(const std::filesystem::path &path, const Store &store, const Filter &filter,
                          Separators separators);

} // namespace velmora::history

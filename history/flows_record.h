// SPDX-License-Identifier: GPL-3.0-or-later
// A series of cash flows and a pair of dates as the history keeps them: what
// the user entered as the answers (so that they reopen as they were), every
// figure as the captions.
#pragma once

#include "cashflows/flows.h"
#include "dates/day_sheet.h"
#include "history/store.h"

#include <optional>

namespace velmora::history {

// The names these are recorded under, in place of a window's.
inline constexpr std::string_view kFlowsForm = "Flows";
inline constexpr std::string_view kDaysForm = "Days";

// Answers: the three rates as typed, then one "when TAB amount TAB note" per flow.
Record flowsRecord(const cashflows::FlowSheet &sheet, const cashflows::FiguresText &figures, Separators separators);
// The sheet of a recorded series; nullopt for a record that is not one.
std::optional<cashflows::FlowSheet> flowSheetOf(const Record &record);

// Answers: the two dates (ISO), the step and its unit ("days" or "months").
Record daysRecord(const dates::DaySheet &sheet, Separators separators);
std::optional<dates::DaySheet> daySheetOf(const Record &record);

} // namespace velmora::history

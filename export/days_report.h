// SPDX-License-Identifier: GPL-3.0-or-later
// The days-between-two-dates window's results as a report: the source of
// its "Copia" text and of its PDF, the same in both drivers.
#pragma once

#include "dates/day_sheet.h"
#include "report/report.h"

namespace velmora {

// Every count between the two dates as its results (the sentence asking for
// them until both are given), the dates and the step added as its data.
Report daysReport(const dates::DaySheet &sheet, Separators separators);

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// Calendar dates as users write them, and the day counts of finance: actual
// days, 30/360 European and US (NASD), and a date moved by days or months.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::dates {

struct Date {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..days in the month
    friend bool operator==(const Date &, const Date &) = default;
};

// The range a date may lie in: years 1900 to 9999.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 9999;

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValid(const Date &d);
bool isLastOfMonth(const Date &d);

// Days since 1970-01-01 (negative before), and back.
std::int64_t serial(const Date &d);
Date fromSerial(std::int64_t days);

// Reads a date as a user writes it: day first with '/', '-' or '.' between
// the parts (25/12/2026, 5-1-2026, 25.12.2026), or year first in the ISO way
// (2026-12-25, 2026/12/25). Blanks around are ignored; the year has four
// digits. nullopt when the text is not a date of kFirstYear..kLastYear.
std::optional<Date> parseDate(std::string_view text);

// "25/12/2026".
std::string formatDate(const Date &d);
// "2026-12-25", for files and scripts.
std::string isoDate(const Date &d);

// Actual days from a to b (negative when b comes first).
std::int64_t actualDays(const Date &a, const Date &b);
// 30/360 European: a 31st counts as the 30th, at either end.
std::int64_t days360European(const Date &a, const Date &b);
// 30/360 US (NASD): a start on the last day of February or on the 31st counts
// as the 30th; an end on the last day of February counts as the 30th when the
// start was such a day too; an end on the 31st counts as the 30th when the
// start (as counted) is the 30th.
std::int64_t days360Us(const Date &a, const Date &b);

// The date n days later (earlier when n < 0); nullopt outside the range.
std::optional<Date> addDays(const Date &d, std::int64_t n);
// The date n months later (earlier when n < 0). The last day of a month stays
// the last day of the month reached; another day past that month's end
// becomes its last day (31 January + 1 month = 28 or 29 February).
std::optional<Date> addMonths(const Date &d, std::int64_t n);

} // namespace velmora::dates

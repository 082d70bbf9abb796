// SPDX-License-Identifier: GPL-3.0-or-later
#include "dates/date.h"

#include <array>
#include <cstdio>

namespace velmora::dates {

// Converts, checks, reads, writes and moves calendar dates. serial and fromSerial are inverses
// over a day number, so actualDays subtracts two such numbers and addDays goes there and back. The
// 30/360 counts and addMonths work on the year, month and day fields instead. Text enters through
// parseDate, which hands out a date only once isValid accepts it. No state is kept between calls.
bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1..12, because month - 1 indexes the table unchecked.
int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

bool isValid(const Date &d)
{
    // The month is tested before daysInMonth is called: && stops at the first false, so a month of
    // 0 or 13 never reaches the table.
    return d.year >= kFirstYear && d.year <= kLastYear && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month);
}

bool isLastOfMonth(const Date &d)
{
    return d.day == daysInMonth(d.year, d.month);
}

// The civil-calendar day count of the proleptic Gregorian calendar, by eras of
// 400 years (146 097 days each).
std::int64_t serial(const Date &d)
{
    // Years run from March, which puts the leap day at the very end. 1970-01-01 gives y 1969, era
    // 4, yoe 369 and doy 306, hence 584388 + 135080 - 719468 = 0.
    const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first to round down; yoe then
    // stays in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (d.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date fromSerial(std::int64_t days)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365. The last term matters only on
    // the final day of an era: doe 146096 gives year 399, where 400 would come out without it.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Up to `most` digits from s at i; -1 when there is none.
int digitsAt(std::string_view s, std::size_t &i, std::size_t most, std::size_t &count)
{
    int value = 0;
    count = 0;
    while (i < s.size() && count < most && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++count;
    }
    if (i < s.size() && s[i] >= '0' && s[i] <= '9')
        return -1; // more digits than the part may have
    return count ? value : -1;
}

} // namespace

std::optional<Date> parseDate(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::size_t i = 0;
    std::size_t n1 = 0, n2 = 0, n3 = 0;
    const int first = digitsAt(text, i, 4, n1);
    if (first < 0 || i >= text.size())
        return std::nullopt;
    const char sep = text[i];
    if (sep != '/' && sep != '-' && sep != '.')
        return std::nullopt;
    ++i;
    const int second = digitsAt(text, i, 2, n2);
    if (second < 0 || i >= text.size() || text[i] != sep)
        return std::nullopt;
    ++i;
    const int third = digitsAt(text, i, 4, n3);
    if (third < 0 || i != text.size())
        return std::nullopt;
    Date d;
    // The digit counts decide the order: 5-1-2026 has n1 = 1 and n3 = 4, so the day comes first.
    // 2026.12.25 and 5/1/26 fit neither form.
    if (n1 == 4 && n3 <= 2 && sep != '.')
        d = {first, second, third};
    else if (n1 <= 2 && n3 == 4)
        d = {third, second, first};
    else
        return std::nullopt;
    if (!isValid(d))
        return std::nullopt;
    return d;
}

std::string formatDate(const Date &d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buf;
}

std::string isoDate(const Date &d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::int64_t actualDays(const Date &a, const Date &b)
{
    return serial(b) - serial(a);
}

namespace {

std::int64_t days360(const Date &a, int d1, const Date &b, int d2)
{
    return 360LL * (b.year - a.year) + 30LL * (b.month - a.month) + (d2 - d1);
}

bool isLastOfFebruary(const Date &d)
{
    return d.month == 2 && isLastOfMonth(d);
}

} // namespace

std::int64_t days360European(const Date &a, const Date &b)
{
    return days360(a, a.day == 31 ? 30 : a.day, b, b.day == 31 ? 30 : b.day);
}

std::int64_t days360Us(const Date &a, const Date &b)
{
    int d1 = a.day;
    int d2 = b.day;
    // Must come before d1 and d2 are adjusted for the 31st, as the next tests build on the result.
    if (isLastOfFebruary(a) && isLastOfFebruary(b))
        d2 = 30;
    if (isLastOfFebruary(a) || d1 == 31)
        d1 = 30;
    // Tests the adjusted d1: 31 January to 31 March gives 60, while from 15 January the end stays
    // 31 and gives 76.
    if (d2 == 31 && d1 == 30)
        d2 = 30;
    return days360(a, d1, b, d2);
}

std::optional<Date> addDays(const Date &d, std::int64_t n)
{
    // Bounding n first keeps the sum far from overflow and the year within int.
    constexpr std::int64_t kSpan = 3000000; // more than the whole range
    if (n > kSpan || n < -kSpan)
        return std::nullopt;
    const Date r = fromSerial(serial(d) + n);
    if (!isValid(r))
        return std::nullopt;
    return r;
}

std::optional<Date> addMonths(const Date &d, std::int64_t n)
{
    constexpr std::int64_t kSpan = 12LL * (kLastYear - kFirstYear + 1);
    if (n > kSpan || n < -kSpan)
        return std::nullopt;
    // Months counted from year 0: January 2026 plus 1 is 24313, which splits into year 2026 and
    // month 2. A negative index gives a year below kFirstYear and is refused before month is used.
    const std::int64_t index = static_cast<std::int64_t>(d.year) * 12 + (d.month - 1) + n;
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    if (year < kFirstYear || year > kLastYear)
        return std::nullopt;
    const int last = daysInMonth(year, month);
    // 28 February 2026 plus one month is therefore 31 March, not the 28th.
    const int day = isLastOfMonth(d) || d.day > last ? last : d.day;
    return Date{year, month, day};
}

} // namespace velmora::dates

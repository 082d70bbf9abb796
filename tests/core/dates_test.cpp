// SPDX-License-Identifier: GPL-3.0-or-later
// Dates as users write them and the day counts of the days window.
#include "dates/date.h"
#include "dates/day_sheet.h"

#include <gtest/gtest.h>

namespace velmora::dates {
namespace {

// The first character is the decimal mark, which is why the expected texts below read "1,383333"
// and not "1.383333".
constexpr Separators kItalian{U',', U'.'};

// Comparing the whole optional makes a refusal, std::nullopt, as exact an expectation as a date.
// Day-first texts pass with slash, dash or point, year-first ones with slash or dash but not
// point, and both marks must be the same. "12/25/2026" fails because 25 is taken as a month and
// the parts are not swapped to rescue it.
TEST(DateReading, WrittenForms)
{
    struct Case {
        const char *text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"25/12/2026", Date{2026, 12, 25}},
        {"2026-12-25", Date{2026, 12, 25}},
        {" 5-1-2026\t", Date{2026, 1, 5}},
        {"25.12.2026", Date{2026, 12, 25}},
        {"2026/12/25", Date{2026, 12, 25}},
        {"29/02/2024", Date{2024, 2, 29}},
        {"29/02/2023", std::nullopt}, // not a leap year
        {"29/02/1900", std::nullopt}, // a century is not, unless by 400
        {"29/02/2000", Date{2000, 2, 29}},
        {"31/04/2026", std::nullopt},
        {"25/12/26", std::nullopt}, // a two-digit year is not guessed
        {"12/25/2026", std::nullopt},
        {"25/12-2026", std::nullopt},
        {"2026.12.25", std::nullopt},
        {"31/12/1899", std::nullopt},
        {"01/01/1900", Date{1900, 1, 1}},
        {"31/12/9999", Date{9999, 12, 31}},
        {"", std::nullopt},
        {"25/12/20260", std::nullopt},
        {"0025/12/2026", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseDate(c.text), c.date) << c.text;
}

TEST(DateSerial, RoundTripsOverTheWholeRange)
{
    const std::int64_t first = serial({kFirstYear, 1, 1});
    const std::int64_t last = serial({kLastYear, 12, 31});
    Date expected{kFirstYear, 1, 1};
    // The expected date is stepped by hand beside the serial, so fromSerial is checked against a
    // calendar that depends on daysInMonth alone. ASSERT stops at the first mismatch, since a
    // slipped count would go on failing for the days after it.
    for (std::int64_t s = first; s <= last; ++s) {
        ASSERT_EQ(fromSerial(s), expected) << s;
        ASSERT_EQ(serial(expected), s);
        // Stepping past 31 December makes the day 32, which resets it to 1 and makes the month 13,
        // which in turn resets to 1 and moves the year on.
        if (++expected.day > daysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
    // The round trip would still hold if both functions were shifted by the same amount, so one
    // known day fixes where zero lies.
    EXPECT_EQ(serial({1970, 1, 1}), 0);
}

TEST(DayCounts, EveryConvention)
{
    struct Case {
        Date from, to;
        std::int64_t actual, european, us;
    };
    // From 15 to 31 March 2026 the European count takes the 31st as the 30th and gives 15, while
    // the US count keeps it and gives 16. From 30 March both give 0. Reversed dates count
    // negative: 25 December back to 1 January is -11 * 30 - 24 = -354.
    const Case cases[] = {
        {{2004, 6, 3}, {2005, 10, 14}, 498, 491, 491},
        {{2008, 2, 29}, {2008, 8, 31}, 184, 181, 180}, // February's end as the 30th, then the 31st too
        {{2008, 2, 27}, {2009, 3, 31}, 398, 393, 394},
        {{2007, 2, 28}, {2007, 3, 31}, 31, 32, 30},
        {{2007, 2, 28}, {2008, 2, 29}, 366, 361, 360}, // both ends at February's end
        {{2026, 1, 31}, {2026, 3, 31}, 59, 60, 60},
        {{2026, 3, 30}, {2026, 3, 31}, 1, 0, 0},
        {{2026, 3, 15}, {2026, 3, 31}, 16, 15, 16},
        {{2026, 12, 25}, {2026, 1, 1}, -358, -354, -354},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(actualDays(c.from, c.to), c.actual) << formatDate(c.from) << " " << formatDate(c.to);
        EXPECT_EQ(days360European(c.from, c.to), c.european) << formatDate(c.from) << " " << formatDate(c.to);
        EXPECT_EQ(days360Us(c.from, c.to), c.us) << formatDate(c.from) << " " << formatDate(c.to);
    }
}

TEST(DateSteps, DaysAndMonthsKeepTheMonthsEnd)
{
    // The expected date needs its own parentheses, or the commas inside its braces would split the
    // macro's arguments.
    EXPECT_EQ(addDays({2026, 12, 25}, 7), (Date{2027, 1, 1}));
    EXPECT_EQ(addDays({2024, 3, 1}, -1), (Date{2024, 2, 29}));
    EXPECT_EQ(addDays({9999, 12, 31}, 1), std::nullopt);
    struct Case {
        Date from;
        std::int64_t months;
        std::optional<Date> to;
    };
    // Going back 13 months from January 2026 crosses two year borders and lands in December 2024.
    // A result outside the supported years is std::nullopt, not the nearest valid date.
    const Case cases[] = {
        {{2026, 1, 31}, 1, Date{2026, 2, 28}},    {{2024, 1, 31}, 1, Date{2024, 2, 29}},
        {{2024, 2, 29}, 1, Date{2024, 3, 31}}, // the end of a month stays the end
        {{2026, 2, 28}, 12, Date{2027, 2, 28}},   {{2026, 4, 30}, 1, Date{2026, 5, 31}},
        {{2026, 1, 15}, 1, Date{2026, 2, 15}},    {{2026, 3, 31}, -1, Date{2026, 2, 28}},
        {{2026, 1, 10}, -13, Date{2024, 12, 10}}, {{1900, 1, 1}, -1, std::nullopt},
        {{9999, 12, 1}, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addMonths(c.from, c.months), c.to) << formatDate(c.from) << " + " << c.months;
}

TEST(DaySheet, FiguresAndRefusals)
{
    DaySheet s;
    // With no dates entered the figure is an empty text, not a zero.
    EXPECT_EQ(s.figures(kItalian).actual, "");
    // The setters return an empty text on success and a non-empty one on refusal.
    EXPECT_EQ(s.setFrom("03/06/2004"), "");
    EXPECT_EQ(s.setTo("2005-10-14"), "");
    EXPECT_EQ(s.setStep("1", Step::Months), "");
    // The year fractions are the actual days divided out: 498 / 360 = 1.383333 and 498 / 365 =
    // 1.364384. The added date is the start date moved by the step, here one month.
    const DayFigures f = s.figures(kItalian);
    EXPECT_EQ(f.actual, "498");
    EXPECT_EQ(f.european360, "491");
    EXPECT_EQ(f.us360, "491");
    EXPECT_EQ(f.actual360, "1,383333");
    EXPECT_EQ(f.actual365, "1,364384");
    EXPECT_EQ(f.added, "03/07/2004");
    // A refused text changes nothing.
    EXPECT_NE(s.setTo("31/02/2005"), "");
    EXPECT_NE(s.setStep("1,5", Step::Days), "");
    EXPECT_EQ(s.figures(kItalian).actual, "498");
    EXPECT_EQ(s.figures(kItalian).added, "03/07/2004");
    EXPECT_EQ(yearFraction(-1, 360, kItalian), "-0,002778");
    EXPECT_EQ(yearFraction(1, 2000000000, kItalian), "0,000000");
    EXPECT_EQ(yearFraction(1, 2000000, kItalian), "0,000001"); // 0,0000005 rounds half-up
}

} // namespace
} // namespace velmora::dates

// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/calc_value.h"
#include "values/failures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Checks how numbers are read from text, written as text, computed with and reported when
// something fails, by comparing results with expected values set down row by row. Most tests hold
// a table and run one loop over it, with a trace naming the row, so a failed check doesn't stop
// the rows after it. The text functions take the separators as an argument, while the arithmetic
// goes through a Numbers object built with them, which reads text operands itself. Failures arrive
// as CalcFailure exceptions, and the helpers below turn them into strings or NaN so that they can
// be compared like ordinary results. The tests share constants but no changing state, so they can
// run in any order.
constexpr Separators kItalian{U',', U'.'};
constexpr Separators kEnglish{U'.', U','};
// A French user: decimal comma, digits grouped with a narrow no-break space.
constexpr Separators kFrench{U',', U'\u202F'};
// A Swiss German user: decimal point, digits grouped with U+2019.
constexpr Separators kSwiss{U'.', U'\u2019'};
// Grouping with a no-break space (Polish, Russian, Swedish, Canadian French).
constexpr Separators kNoBreakSpace{U',', U'\u00A0'};
// The Arabic decimal separator, two bytes in UTF-8.
constexpr Separators kArabicDecimal{U'\u066B', U'\u066C'};

// The smallest positive double, 2^-1074 or about 4.94e-324. Reading must choose between this value
// and zero for smaller numbers, and dividing 1 by it overflows.
const double kSubnormalMin = std::numeric_limits<double>::denorm_min();

// Runs the operation, discards its result and returns the failure's message. Only CalcFailure is
// caught, so any other exception leaves the helper and fails the test.
std::string failureOf(auto &&operation)
{
    try {
        operation();
    } catch (const CalcFailure &failure) {
        return failure.what();
    }
    // Returned as ordinary text, so an operation that wrongly succeeds shows up as a readable
    // mismatch against the expected message.
    return "(no failure)";
}

// The number read, or NaN (which equals nothing) with the failure reported.
double readOrNaN(std::string_view text, Separators sep)
{
    try {
        return readNumber(text, sep);
    } catch (const CalcFailure &failure) {
        // ADD_FAILURE doesn't stop the test, so the remaining rows are still checked. A refused
        // row is reported twice: here with the message, then by the caller's comparison, which NaN
        // cannot satisfy.
        ADD_FAILURE() << "not read: " << failure.what();
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// ---- Number to text ----

struct TextCase {
    double value;
    Separators sep;
    const char *text;
};

// Fifteen significant digits are written and trailing zeros dropped. The plain form serves decimal
// exponents from -4 to 14, so 1e14 is written out in full and 1e15 becomes 1E+15; below 0.0001 the
// exponent form returns, with at least two exponent digits, as in 1E-05.
TEST(ValuesNumberToText, WritesFifteenDigitsWithTheRegionalSeparator)
{
    // 0.1 + 0.2 is stored as about 0.30000000000000004; at fifteen digits that is
    // 0.300000000000000, hence "0,3". In the two tie rows the sixteenth digit is an exact 5: after
    // ...345 the odd 5 rounds up to 6, after ...346 the even 6 stays, so both end in 46.
    const TextCase cases[] = {
        {1.0 / 3, kItalian, "0,333333333333333"},
        {2.0 / 3, kItalian, "0,666666666666667"},
        {0.1 + 0.2, kItalian, "0,3"},
        {1234.5, kItalian, "1234,5"},
        {1e15, kItalian, "1E+15"},
        {123456789012345.0, kItalian, "123456789012345"},
        {1234567890123456.0, kItalian, "1,23456789012346E+15"},
        {0.0001, kItalian, "0,0001"},
        {0.00001, kItalian, "1E-05"},
        {-0.5, kItalian, "-0,5"},
        {7.000000000000001, kItalian, "7"},
        {7.0 / 12 / 100 * 12 * 100, kItalian, "7"},
        {0.0, kItalian, "0"},
        {-0.0, kItalian, "0"},
        // No grouping symbol is ever written.
        {1234567.0, kItalian, "1234567"},
        {-1234567.25, kItalian, "-1234567,25"},
        {100.0, kItalian, "100"},
        {1e14, kItalian, "100000000000000"},
        {0.5, kItalian, "0,5"},
        // Rounding to fifteen digits can carry into the next power of ten;
        // the form follows the rounded value.
        {999999999999999.5, kItalian, "1E+15"},
        {999999999999999.4, kItalian, "999999999999999"},
        {0.000099999999999999995, kItalian, "0,0001"},
        {0.000099999999999999, kItalian, "9,9999999999999E-05"},
        // A tie at the fifteenth digit of an exactly stored value goes to even.
        {1234567890123455.0, kItalian, "1,23456789012346E+15"},
        {1234567890123465.0, kItalian, "1,23456789012346E+15"},
        {1.5e-5, kItalian, "1,5E-05"},
        {-1e21, kItalian, "-1E+21"},
        {1e100, kItalian, "1E+100"},
        {1.5e-300, kItalian, "1,5E-300"},
        {DBL_MAX, kItalian, "1,79769313486232E+308"},
        {-DBL_MAX, kItalian, "-1,79769313486232E+308"},
        {DBL_MIN, kItalian, "2,2250738585072E-308"},
        {kSubnormalMin, kItalian, "4,94065645841247E-324"},
        {1234.5, kEnglish, "1234.5"},
        {1.0 / 3, kEnglish, "0.333333333333333"},
        {1234567890123456.0, kEnglish, "1.23456789012346E+15"},
        {1234.5, kArabicDecimal, "1234\u066B5"},
        {0.00001234, kArabicDecimal, "1\u066B234E-05"},
        {1234.5, kFrench, "1234,5"},
    };
    for (const TextCase &c : cases) {
        // Every row is checked by the same statement, so the trace is what tells which row failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberToText(c.value, c.sep), c.text);
    }
}

TEST(ValuesNumberToText, RefusesToWriteInfinityOrNaN)
{
    // These values have no number text, so writing must throw instead of giving something like
    // "INF". NaN needs a row of its own because comparisons such as x > DBL_MAX are false for it
    // and would let it through.
    EXPECT_THROW(numberToText(std::numeric_limits<double>::infinity(), kItalian), CalcFailure);
    EXPECT_THROW(numberToText(-std::numeric_limits<double>::infinity(), kItalian), CalcFailure);
    EXPECT_THROW(numberToText(std::numeric_limits<double>::quiet_NaN(), kItalian), CalcFailure);
}

// ---- Reading ----

struct ReadCase {
    const char *text;
    Separators sep;
    // Compared with ==, so the reader must give exactly the double the compiler makes of the
    // literal. Since -0.0 == 0.0, these tables cannot show a lost sign; that needs std::signbit.
    double value;
};

// Blanks may surround the number, one sign may lead it, and digits are needed on at least one side
// of the decimal separator. The exponent mark may be in either case, with a sign and leading
// zeros: ",5e1" is 0.5 times 10, so 5.
TEST(ValuesReading, ReadsEveryAcceptedForm)
{
    // Reading keeps all digits, while writing keeps fifteen: "7.000000000000001" reads as that
    // very double, which numberToText would write as "7".
    const ReadCase cases[] = {
        {"1234,5", kItalian, 1234.5},
        {"12", kItalian, 12},
        {" 12 ", kItalian, 12},
        {"\t 12\t ", kItalian, 12},
        {"+12", kItalian, 12},
        {"-12", kItalian, -12},
        {"  -12,75  ", kItalian, -12.75},
        {"007", kItalian, 7},
        {"0,1", kItalian, 0.1},
        {",5", kItalian, 0.5},
        {"5,", kItalian, 5},
        {"-,5", kItalian, -0.5},
        {"+5,", kItalian, 5},
        {"2,5", kItalian, 2.5},
        {"1,5E3", kItalian, 1500},
        {"1,5e-3", kItalian, 0.0015},
        {"1E+2", kItalian, 100},
        {"1e0", kItalian, 1},
        {",5e1", kItalian, 5},
        {"5,e1", kItalian, 50},
        {"1e007", kItalian, 1e7},
        {"1.5", kEnglish, 1.5},
        {"1234.5", kEnglish, 1234.5},
        {".5", kEnglish, 0.5},
        {"5.", kEnglish, 5},
        // With the English pair a point is the decimal separator, never grouping.
        {"1.000", kEnglish, 1},
        {"7.000000000000001", kEnglish, 7.000000000000001},
        {"1,5", kFrench, 1.5},
        {"1234\u066B5", kArabicDecimal, 1234.5},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readOrNaN(c.text, c.sep), c.value);
    }
}

TEST(ValuesReading, AcceptsGroupingOnlyBeforeGroupsOfThreeInTheWholePart)
{
    // A grouped whole part can still be followed by a bare decimal separator or an exponent:
    // "1.000e3" is 1000 times 1000, so 1e6. The row "-0" passes with 0 because == ignores the sign
    // of zero.
    const ReadCase cases[] = {
        {"1.000", kItalian, 1000},         {"12.345.678,5", kItalian, 12345678.5},
        {"-1.000.000", kItalian, -1e6},    {" 999.999 ", kItalian, 999999},
        {"1.000,", kItalian, 1000},        {"1.000e3", kItalian, 1e6},
        {"100.000", kItalian, 100000},     {"-0", kItalian, 0},
        {"1,000", kEnglish, 1000},         {"1,234,567.25", kEnglish, 1234567.25},
        {"1\u202F234,5", kFrench, 1234.5}, {"12\u202F345\u202F678", kFrench, 12345678},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readOrNaN(c.text, c.sep), c.value);
    }
}

// How the four regional formats read what people type: the grouping symbol
// the format names, and for the French and Swiss ones the keyboard's space
// and apostrophe in its place. nullopt: refused as not a number.
struct TypedCase {
    const char *text;
    Separators sep;
    std::optional<double> value;
};

// Which substitutes are accepted depends on the format's own grouping symbol. A format grouping
// with either no-break space takes a plain space and the other no-break space too, even mixed in
// one number, and the Swiss one takes both apostrophes. The Italian and English formats take just
// the symbol they name.
TEST(ValuesReading, ReadsGroupingAsPeopleTypeIt)
{
    // Holds no value, so the rows that name it go to the EXPECT_THROW branch of the loop.
    const std::optional<double> refused;
    // clang-format off
    const TypedCase cases[] = {
        // it_IT
        {"200.000",                    kItalian, 200000},
        {"1.234.567,89",               kItalian, 1234567.89},
        {"200000",                     kItalian, 200000},
        {"200 000",                    kItalian, refused},
        {"200\u00A0000",               kItalian, refused},
        {"200'000",                    kItalian, refused},
        {"200\u2019000",               kItalian, refused},
        // en_US
        {"200,000",                    kEnglish, 200000},
        {"1,234,567.89",               kEnglish, 1234567.89},
        {"200 000",                    kEnglish, refused},
        {"200'000",                    kEnglish, refused},
        // fr_FR: the narrow no-break space, a no-break space or a space.
        {"200\u202F000",               kFrench,  200000},
        {"200\u00A0000",               kFrench,  200000},
        {"200 000",                    kFrench,  200000},
        {"1 234 567,89",               kFrench,  1234567.89},
        {"-1 000,5",                   kFrench,  -1000.5},
        {"1 000e3",                    kFrench,  1e6},
        {"1\u202F234\u00A0567 000",    kFrench,  1234567000},
        // Blanks around the number are trimmed; the spaces inside are grouping.
        {"  200 000  ",                kFrench,  200000},
        {"\t200 000\t",                kFrench,  200000},
        {"200 ",                       kFrench,  200},
        {"200 00",                     kFrench,  refused},
        {"2000 000",                   kFrench,  refused},
        {"200  000",                   kFrench,  refused},
        {"200 000 ,5",                 kFrench,  refused},
        {"0,123 456",                  kFrench,  refused},
        {"0 500",                      kFrench,  refused},
        {"- 200 000",                  kFrench,  refused},
        {"200\t000",                   kFrench,  refused},
        {"200\u00A0",                  kFrench,  refused},
        {"\u00A0200",                  kFrench,  refused},
        {"200'000",                    kFrench,  refused},
        {"200.000",                    kFrench,  refused},
        // de_CH: the right single quotation mark or the keyboard's apostrophe.
        {"200\u2019000",               kSwiss,   200000},
        {"200'000",                    kSwiss,   200000},
        {"1'234'567.89",               kSwiss,   1234567.89},
        {"1\u2019234'567",             kSwiss,   1234567},
        {" 200'000 ",                  kSwiss,   200000},
        {"20'00",                      kSwiss,   refused},
        {"200'000'",                   kSwiss,   refused},
        {"'200",                       kSwiss,   refused},
        {"0.250'000",                  kSwiss,   refused},
        {"200 000",                    kSwiss,   refused},
        {"200\u2018000",               kSwiss,   refused},
        {"200`000",                    kSwiss,   refused},
        // A format that groups with a no-break space takes the other spaces too.
        {"200 000",                    kNoBreakSpace, 200000},
        {"200\u202F000",               kNoBreakSpace, 200000},
    };
    // clang-format on
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.text);
        // This asks whether a value is present, not whether it is nonzero, so a row expecting 0
        // would still be read and compared.
        if (c.value)
            EXPECT_EQ(readOrNaN(c.text, c.sep), *c.value);
        else
            EXPECT_THROW(readNumber(c.text, c.sep), CalcFailure);
    }
}

// There is no expected message here: the test requires a CalcFailure but not a particular text.
// The wording is checked in the failure tests further down.
struct RejectCase {
    const char *text;
    Separators sep;
};

// Some rows guard against handing the text straight to a C conversion: strtod accepts "inf", "nan"
// and hexadecimal forms such as "0x1p3", which must be refused here. Others look right to a person
// but use other characters, such as the minus sign U+2212 or Arabic-Indic digits.
TEST(ValuesReading, RejectsTextsThatAreNotNumbers)
{
    // The last rows hold raw bytes. "\xe2\x80" is a character cut short, and \xc0\xb1 would give
    // 0x31, the digit 1, to a decoder that doesn't refuse overlong forms. "1\xe2\x80\xaf" is well
    // formed, but its narrow no-break space is a French grouping symbol with no three digits after
    // it.
    const RejectCase cases[] = {
        // Grouping that does not close a group of exactly three whole digits:
        // an Italian 6.5 must not silently read as 65.
        {"6.5", kItalian},
        {"1.00", kItalian},
        {"1..000", kItalian},
        {"1.0000", kItalian},
        // A first group longer than three digits, or one starting with 0, is a
        // decimal point typed by habit: 1234.567 and 0.001 are not 1234567 and 1.
        {"1234.567", kItalian},
        {"0.001", kItalian},
        {"00.001", kItalian},
        {"-0.500", kItalian},
        {"01.000", kItalian},
        {"1234,567", kEnglish},
        {"0,250", kEnglish},
        {"1.000.00", kItalian},
        {".000", kItalian},
        {"-.000", kItalian},
        {"1.", kItalian},
        {"1.,5", kItalian},
        {"1,000.000", kItalian},
        {"1,5.000", kItalian},
        {"6,5", kEnglish},
        {"1,00", kEnglish},
        {"1\u202F23", kFrench},
        {"1\u202F2345", kFrench},
        // Not numbers at all.
        {"", kItalian},
        {"   ", kItalian},
        {"\t", kItalian},
        {"+", kItalian},
        {"-", kItalian},
        {",", kItalian},
        {"+,", kItalian},
        {"e5", kItalian},
        {",e5", kItalian},
        {"1e", kItalian},
        {"1e+", kItalian},
        {"1e-", kItalian},
        {"1e5,5", kItalian},
        {"1e5e5", kItalian},
        {"1,5,5", kItalian},
        {"1 2", kItalian},
        {"12a", kItalian},
        {"--5", kItalian},
        {"+-5", kItalian},
        {"5-", kItalian},
        {"(5)", kItalian},
        {"inf", kItalian},
        {"-inf", kItalian},
        {"infinity", kItalian},
        {"nan", kItalian},
        {"NaN", kItalian},
        {"0x10", kItalian},
        {"0x1p3", kEnglish},
        {"€5", kItalian},
        {"5€", kItalian},
        {"$5", kEnglish},
        {"1.5", kItalian},
        {"\u0661\u0662", kItalian},
        {"\u221212", kItalian},
        {"12\u00A0", kItalian},
        {"\u00A012", kItalian},
        {"1\n", kItalian},
        {"1\xff", kItalian},
        {"\xe2\x80", kItalian},
        // An overlong encoding of '1' is not the digit.
        {"\xc0\xb1", kItalian},
        {"1\xe2\x80", kFrench},
        {"1\xe2\x80\xaf", kFrench},
    };
    for (const RejectCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_THROW(readNumber(c.text, c.sep), CalcFailure);
    }
}

TEST(ValuesReading, ReadsTheNearestDoubleForAnyNumberOfDigits)
{
    // 0.1 written out exactly, and the midpoints either side of 1 + 2^-53.
    EXPECT_EQ(readNumber("0.1000000000000000055511151231257827021181583404541015625", kEnglish), 0.1);
    // This is 1 + 2^-53, exactly halfway between 1 and the next double, 1 + 2^-52. The tie goes to
    // the even neighbour, 1.0.
    EXPECT_EQ(readNumber("1.00000000000000011102230246251565404236316680908203125", kEnglish), 1.0);
    // The final 1 lies far beyond the 17 digits that identify a double, yet it puts the number
    // above the midpoint and the result becomes 1 + 2^-52. A reader that dropped late digits would
    // see a tie and give 1.0.
    EXPECT_EQ(readNumber("1.000000000000000111022302462515654042363166809082031250000000001", kEnglish),
              1.0 + DBL_EPSILON);
    EXPECT_EQ(readNumber("1.000000000000000111022302462515654042363166809082031249999999999", kEnglish), 1.0);

    // A hundred thousand digits either side of the separator.
    const std::string zeros(100000, '0');
    // The digits alone stand for 10^100000, far past the largest double, and the exponent brings
    // them back to 1. Range can therefore be judged only after digits and exponent are combined.
    EXPECT_EQ(readNumber("1" + zeros + "e-100000", kEnglish), 1.0);
    // The 1 stands in decimal place 100001, so the exponent 100001 restores it to exactly 1.
    EXPECT_EQ(readNumber("0." + zeros + "1e100001", kEnglish), 1.0);
    // The same digits with no exponent are 10^-100001, which is too small for any double and reads
    // as zero instead of failing.
    EXPECT_EQ(readNumber("0." + zeros + "1", kEnglish), 0.0);
    EXPECT_EQ(readNumber(zeros + "," + zeros, kItalian), 0.0);
    // The text is 2 - 10^-100000, far nearer to 2 than to the double just below it, 2 - 2^-52, so
    // the rounding carries through every nine.
    EXPECT_EQ(readNumber("1." + std::string(100000, '9'), kEnglish), 2.0);
}

TEST(ValuesReading, ReadsTooSmallNumbersAsZeroOrSubnormal)
{
    // Half the smallest subnormal is about 2.47032822920623272e-324. The text ending in 28 lies
    // above that and rounds up to the subnormal; the one ending in 27 lies below and gives zero.
    // The twenty-digit exponents don't fit in 64 bits, so they must not wrap round, and with a
    // zero mantissa even a huge positive one still gives zero.
    const ReadCase cases[] = {
        {"4,9406564584124654e-324", kItalian, kSubnormalMin},
        {"3e-324", kItalian, kSubnormalMin},
        {"2,4703282292062328e-324", kItalian, kSubnormalMin},
        {"2,4703282292062327e-324", kItalian, 0.0},
        {"1e-320", kItalian, 1e-320},
        {"2,2250738585072011e-308", kItalian, 2.2250738585072011e-308},
        {"1e-400", kItalian, 0.0},
        {"1e-99999999999999999999", kItalian, 0.0},
        {"0e99999999999999999999", kItalian, 0.0},
        {"0,0000", kItalian, 0.0},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readOrNaN(c.text, c.sep), c.value);
    }
    // The sign is kept.
    EXPECT_TRUE(std::signbit(readNumber("-1e-400", kItalian)));
    // std::signbit is needed because -0.0 == 0.0 holds, so an equality check would pass even with
    // the sign lost.
    EXPECT_TRUE(std::signbit(readNumber("-0", kItalian)));
    // 3e-324 is about 0.6 of the smallest subnormal, so it rounds to one whole step and not to
    // zero; the minus sign must survive that rounding.
    EXPECT_EQ(readNumber("-3e-324", kItalian), -kSubnormalMin);
}

TEST(ValuesReading, RefusesNumbersBeyondTheLargestDouble)
{
    // Doubles this large are about 2e292 apart, and overflow starts half a step above DBL_MAX,
    // near 1.79769313486231581e308. The text ending in 158 is still below that point and rounds
    // down to DBL_MAX, while the one ending in 159 in the table below is above it and must fail.
    EXPECT_EQ(readNumber("1,7976931348623157e308", kItalian), DBL_MAX);
    EXPECT_EQ(readNumber("1,7976931348623158e308", kItalian), DBL_MAX);
    // Size can come from the exponent, from the digits alone or from both together. In the last
    // row the 1 stands in decimal place 1001, so with the exponent 1400 the number is 10^399.
    const std::string tooLarge[] = {
        "1,7976931348623159e308",
        "1e309",
        "-1e309",
        "1e99999999999999999999",
        "1e+99999999999999999999999999999999999999",
        std::string(100000, '9'),
        "0," + std::string(1000, '0') + "1e1400",
    };
    for (const std::string &text : tooLarge) {
        // Cut short because one of the texts has a hundred thousand digits, which would swamp the
        // report.
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_THROW(readNumber(text, kItalian), CalcFailure);
    }
}

// What reading gives: the number (sign included), or the failure's message
// with the decimal separator in it written as `decimal`.
std::string readingOf(std::string_view text, Separators sep, char decimal)
{
    try {
        const double x = readNumber(text, sep);
        char buffer[64];
        // %a writes the double in hexadecimal without rounding, so equal strings mean equal
        // values. It also keeps -0 apart from 0, which == would not.
        std::snprintf(buffer, sizeof buffer, "%a", x);
        return buffer;
    } catch (const CalcFailure &failure) {
        // Held as a string because the separator may take several bytes: U+066B is two in UTF-8,
        // so a search for a single char would not do.
        std::string separator;
        appendUtf8(separator, sep.decimal);
        std::string message = failure.what();
        // Moving on by one steps over the character just put in. Without that the search would
        // never end when the separator and its replacement are the same, as with kEnglish and '.'.
        for (std::size_t at = 0; (at = message.find(separator, at)) != std::string::npos; ++at)
            message.replace(at, separator.size(), 1, decimal);
        // The prefix keeps a failure from ever matching the text of a number that was read.
        return "failed: " + message;
    }
}

// Plain ASCII answers take a short way to std::from_chars; the same numbers
// written with a decimal separator outside ASCII take the full reader. Both
// must give the same double, or fail with the same message.
TEST(ValuesReading, PlainAnswersReadAsTheFullReaderReadsThem)
{
    // These are all written with a point; the loop below makes the comma and U+066B versions from
    // them.
    std::vector<std::string> texts = {
        "0", "-0", "+0", "0.0", "000", "5", "-5", "+5", "007", ".5", "5.", "-.5", "5.e3", ".5e1", "1e0", "1E+2", "1e-5",
        "1e007", "1e0000000000000000000000000000000000000000005", "599.55", "-613.91", "0.0125", "123456789012345",
        "1234567890123456789012345", "0.30000000000000004", "7.000000000000001", "1.7976931348623157e308",
        "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "-1e309", "2.2250738585072011e-308",
        "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324", "3e-324", "-3e-324", "1e-400",
        "-1e-400", "1e-99999999999999999999", "1e99999999999999999999",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.000000000000000111022302462515654042363166809082031250000000001",
        // One past the length of the short way, either side of it.
        std::string(63, '1'), std::string(64, '1'), std::string(65, '1'), "0." + std::string(62, '3'),
        // Not numbers: the full reader makes these failures.
        "", ".", "-", "+", "e5", ".e5", "1e", "1e+", "1e-", "1..5", "1.5.5", "1e5.5", "1e5e5", "1 2", "--5", "+-5",
        "5-", "1e+-5", "inf", "nan", "0x10", "12a"};
    // Seeded, so every run checks the same texts.
    std::mt19937_64 random(2024);
    // Gives 0 to n - 1. n must be positive, because the remainder by zero is undefined.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Each text is an optional minus, up to 19 digits, perhaps a point, up to 19 more digits and
    // perhaps an exponent. Each part can be missing, so texts such as "", "-" or "e-5" turn up as
    // well, and the two ways must then fail alike.
    for (int i = 0; i < 20'000; ++i) {
        std::string t = pick(4) == 0 ? "-" : "";
        for (int n = pick(20); n > 0; --n)
            t += static_cast<char>('0' + pick(10));
        if (pick(2))
            t += '.';
        // This runs whether or not a point was added; without one the digits just lengthen the
        // whole part, to as many as 38.
        for (int n = pick(20); n > 0; --n)
            t += static_cast<char>('0' + pick(10));
        // Exponents run from -399 to 399, past both ends of the double range, so overflow and
        // underflow are compared too.
        if (pick(3) == 0)
            t += (pick(2) ? "e-" : "E") + std::to_string(pick(400));
        texts.push_back(t);
    }
    for (const std::string &plain : texts) {
        std::string arabic;
        for (char c : plain)
            arabic += c == '.' ? std::string("\u066B") : std::string(1, c);
        std::string italian = plain;
        // Needed because a point is the grouping symbol for kItalian: "599.55" would be refused
        // there, while "599,55" is the same number.
        std::replace(italian.begin(), italian.end(), '.', ',');
        SCOPED_TRACE(plain);
        // The messages quote the answer, so the Arabic text would differ by its separator alone.
        // With '.' put in its place, "1.5.5" and its U+066B version give the same message. Long
        // answers agree as well, since quoting counts code points and not bytes.
        EXPECT_EQ(readingOf(plain, kEnglish, '.'), readingOf(arabic, kArabicDecimal, '.'));
        EXPECT_EQ(readingOf(italian, kItalian, ','), readingOf(arabic, kArabicDecimal, ','));
    }
    // A grouping symbol that could be taken for the exponent mark is grouping.
    EXPECT_THROW(readNumber("1e5", Separators{U'.', U'e'}), CalcFailure);
    // With 'e' as the grouping symbol this is 1 followed by the group 555, so 1555. Taken as an
    // exponent it would overflow, and the short way must not read it so.
    EXPECT_EQ(readNumber("1e555", Separators{U'.', U'e'}), 1555);
}

// ---- Failure messages ----

TEST(ValuesFailure, NamesWhatWentWrongInItalian)
{
    // Text operands are read with the Italian separators, which is why "6.5" fails below: its
    // point is a grouping symbol without three digits after it.
    const Numbers n(kItalian);
    const CalcValue one(1);
    const CalcValue zero(0);
    struct Case {
        const char *what;
        std::string message;
        std::string expected;
    };
    // The operations run while this table is being built, so each message is already fixed when
    // the loop starts. Two overflow messages are kept apart: "1e400" fails while being read and is
    // quoted, whereas 1e308 times 10 has readable operands and fails on its result. A zero divisor
    // is reported before the dividend matters, so 0 / 0 gets the same message as 1 / 0.
    const Case cases[] = {
        {"answer not a number", failureOf([&] { n.add(CalcValue("6.5"), one); }), "«6.5» non è un numero valido."},
        {"first bad operand reported", failureOf([&] { n.mul(CalcValue("x"), CalcValue("y")); }),
         "«x» non è un numero valido."},
        {"empty answer", failureOf([&] { n.add(CalcValue(""), one); }),
         "Manca un dato: una risposta vuota non è un numero."},
        {"blank answer", failureOf([&] { n.sub(CalcValue("   "), one); }),
         "Manca un dato: una risposta fatta solo di spazi non è un numero."},
        {"empty loop end", failureOf([&] { n.loopCount(CalcValue("")); }),
         "Manca un dato: una risposta vuota non è un numero."},
        {"division by zero", failureOf([&] { n.div(one, zero); }),
         "Divisione per zero: con questi dati il calcolo non è possibile."},
        {"zero over zero", failureOf([&] { n.div(zero, CalcValue("0,0")); }),
         "Divisione per zero: con questi dati il calcolo non è possibile."},
        {"division by minus zero", failureOf([&] { n.div(one, CalcValue("-0")); }),
         "Divisione per zero: con questi dati il calcolo non è possibile."},
        {"ln of zero", failureOf([&] { n.ln(zero); }),
         "Logaritmo di un numero negativo o nullo: con questi dati il calcolo non è possibile."},
        {"ln of negative text", failureOf([&] { n.ln(CalcValue("-2,5")); }),
         "Logaritmo di un numero negativo o nullo: con questi dati il calcolo non è possibile."},
        {"negative base, fractional exponent", failureOf([&] { n.pow(CalcValue("-8"), CalcValue(1.0 / 3)); }),
         "Potenza non definita: un numero negativo non si può elevare a un esponente non intero."},
        {"zero to a negative power", failureOf([&] { n.pow(zero, CalcValue(-1)); }),
         "Potenza non definita: zero non si può elevare a un esponente negativo."},
        {"minus zero to a negative power", failureOf([&] { n.pow(CalcValue(-0.0), CalcValue(-0.5)); }),
         "Potenza non definita: zero non si può elevare a un esponente negativo."},
        {"product too large", failureOf([&] { n.mul(CalcValue(1e308), CalcValue(10)); }),
         "Risultato troppo grande: con questi dati il calcolo non è possibile."},
        {"answer too large", failureOf([&] { n.add(CalcValue("1e400"), one); }),
         "«1e400» è un numero troppo grande per essere calcolato."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.message, c.expected);
    }
}

TEST(ValuesFailure, NoOperationYieldsInfinity)
{
    const Numbers n(kItalian);
    const CalcValue max(DBL_MAX);
    // Taken from the function that makes the message, so this test depends on which failure is
    // chosen and not on its wording.
    const std::string tooLarge = failures::resultTooLarge();
    EXPECT_EQ(failureOf([&] { n.add(max, max); }), tooLarge);
    EXPECT_EQ(failureOf([&] { n.sub(CalcValue(-DBL_MAX), max); }), tooLarge);
    EXPECT_EQ(failureOf([&] { n.mul(max, CalcValue(-2)); }), tooLarge);
    EXPECT_EQ(failureOf([&] { n.div(max, CalcValue(0.5)); }), tooLarge);
    // The quotient would be 2^1074, and doubles end just below 2^1024.
    EXPECT_EQ(failureOf([&] { n.div(CalcValue(1), CalcValue(kSubnormalMin)); }), tooLarge);
    EXPECT_EQ(failureOf([&] { n.pow(CalcValue(10), CalcValue(400)); }), tooLarge);
    EXPECT_EQ(failureOf([&] { n.pow(CalcValue(-10), CalcValue(401)); }), tooLarge);
    // 1e300 is a whole number, so the negative base is allowed and the failure must come from the
    // size of the result.
    EXPECT_EQ(failureOf([&] { n.pow(CalcValue(-2), CalcValue(1e300)); }), tooLarge);
    // The first step multiplies by 1000 and already overflows, although the rounded number itself
    // would fit in a double.
    EXPECT_EQ(failureOf([&] { n.roundHalfUp(CalcValue(1.7e308), 3); }), tooLarge);
    // A Double holding an infinity, however it was made, is never read or shown.
    const CalcValue inf(std::numeric_limits<double>::infinity());
    // The infinity is caught as an operand too, with the message used for results.
    EXPECT_EQ(failureOf([&] { n.add(inf, CalcValue(1)); }), tooLarge);
    EXPECT_THROW(n.labelText(inf), CalcFailure);
    EXPECT_THROW(n.labelText(CalcValue(std::numeric_limits<double>::quiet_NaN())), CalcFailure);
}

TEST(ValuesFailure, ValuesThatAreNotNumbersAreNotOperands)
{
    const Numbers n(kItalian);
    // A value with no content can be shown as a label, where it gives an empty text, but it
    // doesn't count as zero in a sum. A Boolean isn't taken as a number either.
    EXPECT_THROW(n.add(CalcValue(), CalcValue(1)), CalcFailure);
    EXPECT_THROW(n.neg(CalcValue::boolean(true)), CalcFailure);
}

TEST(ValuesFailure, QuotesLongAndOddAnswersSafely)
{
    struct Case {
        std::string answer;
        std::string quoted;
    };
    const std::string forty(40, 'x');
    // Each "à" is two bytes, so this is 80 bytes but 40 characters. It shows that the limit counts
    // code points and that the cut never splits one.
    const std::string fortyA = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "à";
        return s;
    }();
    // Exactly forty code points stay whole; one more brings the cut and the ellipsis. A tab
    // becomes a space, while other control characters and the direction override U+202E become
    // U+FFFD. The stray bytes \xff and \xfe get one mark each, but a cut-off sequence, or a
    // surrogate in three bytes, gets a single mark for all its bytes. U+202F is kept, being a
    // grouping symbol people may type.
    const Case cases[] = {
        {"6.5", "«6.5»"},
        {" 12 a ", "« 12 a »"},
        {forty, "«" + forty + "»"},
        {forty + "y", "«" + forty + "…»"},
        {std::string(100000, 'x'), "«" + forty + "…»"},
        {fortyA + "àà", "«" + fortyA + "…»"},
        {"1\n2", "«1\uFFFD2»"},
        {"1\t2", "«1 2»"},
        {"\x1b[31m", "«\uFFFD[31m»"},
        {"a\x7f\u0085b", "«a\uFFFD\uFFFDb»"},
        {"\xff\xfe", "«\uFFFD\uFFFD»"},
        {"1\xe2\x82", "«1\uFFFD»"},
        {"\xed\xa0\x80", "«\uFFFD»"},
        {"abc\u202Efed", "«abc\uFFFDfed»"},
        {"1\u202F000", "«1\u202F000»"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(failures::quoted(c.answer), c.quoted);
    }
    // The same shortening applies inside a failure message, so a huge answer cannot produce a huge
    // message.
    const std::string huge = failureOf([] { readNumber(std::string(100000, '9'), kItalian); });
    EXPECT_EQ(huge, "«" + std::string(40, '9') + "…» è un numero troppo grande per essere calcolato.");
}

// ---- Arithmetic ----

TEST(ValuesArithmetic, ReadsOperandsAndGivesDoubles)
{
    const Numbers n(kItalian);
    struct Case {
        const char *what;
        CalcValue result;
        double expected;
    };
    // Int goes down to the next whole number instead of cutting the fraction off, so -2.1 gives
    // -3. A power too small for a double, such as 2^-1100, gives 0 and no failure, unlike one that
    // is too large.
    const Case cases[] = {
        {"answer plus Integer", n.add(CalcValue("12"), CalcValue(1)), 13},
        {"two answers", n.add(CalcValue("12"), CalcValue("3")), 15},
        {"answer with blanks", n.add(CalcValue(" 12 "), CalcValue(0.5)), 12.5},
        {"grouped answer", n.sub(CalcValue("1.000"), CalcValue("0,5")), 999.5},
        {"product", n.mul(CalcValue("2,5"), CalcValue(4)), 10},
        {"quotient of whole numbers", n.div(CalcValue(1), CalcValue(4)), 0.25},
        {"quotient of answers", n.div(CalcValue("7"), CalcValue("2")), 3.5},
        {"power", n.pow(CalcValue("2"), CalcValue(10)), 1024},
        {"negative base, whole exponent", n.pow(CalcValue("-2"), CalcValue(3)), -8},
        {"negative base, negative whole exponent", n.pow(CalcValue(-2), CalcValue(-2)), 0.25},
        {"zero to the zero", n.pow(CalcValue(0), CalcValue(0)), 1},
        {"fractional power", n.pow(CalcValue(4), CalcValue("0,5")), 2},
        {"tiny power", n.pow(CalcValue(2), CalcValue(-1100)), 0},
        {"exponential constant", n.pow(CalcValue(2.71828), CalcValue(1)), 2.71828},
        {"negation", n.neg(CalcValue("2,5")), -2.5},
        {"Int 2.9", n.intPart(CalcValue(2.9)), 2},
        {"Int -2.1", n.intPart(CalcValue(-2.1)), -3},
        {"Int -2.5", n.intPart(CalcValue(-2.5)), -3},
        {"Int of a whole number", n.intPart(CalcValue(-4)), -4},
        {"Int of text", n.intPart(CalcValue("2,9")), 2},
        {"ln 1", n.ln(CalcValue(1)), 0},
        {"ln of text", n.ln(CalcValue("1")), 0},
        {"ln of e", n.ln(CalcValue(std::exp(1.0))), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The kind is checked because Integer operands must give a Double as well: 1 / 4 is 0.25,
        // not a whole-number quotient.
        EXPECT_EQ(c.result.kind(), CalcValue::Kind::Double);
        EXPECT_EQ(c.result.storedNumber(), c.expected);
    }
}

TEST(ValuesArithmetic, StepsRoundOneOperationAtATime)
{
    const Numbers n(kItalian);
    CalcValue x = n.div(CalcValue("7"), CalcValue(12));
    x = n.div(x, CalcValue(100));
    x = n.mul(x, CalcValue(12));
    x = n.mul(x, CalcValue(100));
    // Each of the four steps rounds to a double, and together they leave an error in the last
    // digits. Merging steps, for example dividing once by 1200, could change that error, so the
    // exact value is pinned here. The label hides it at fifteen digits.
    EXPECT_EQ(x.storedNumber(), 7.000000000000001);
    EXPECT_EQ(n.labelText(x), "7");
    EXPECT_EQ(n.labelText(n.add(CalcValue(0.1), CalcValue(0.2))), "0,3");
}

TEST(ValuesArithmetic, OperandsAreLeftAsTheyWere)
{
    const Numbers n(kItalian);
    const CalcValue answer(" 1234,5 ");
    // The same object serves as both operands, so converting it in place would show in the checks
    // below. The blanks must still be there after 1234.5 + 1234.5 has given 2469.
    const CalcValue sum = n.add(answer, answer);
    EXPECT_EQ(answer.kind(), CalcValue::Kind::Text);
    EXPECT_EQ(answer.text(), " 1234,5 ");
    EXPECT_EQ(n.labelText(answer), " 1234,5 ");
    EXPECT_EQ(n.labelText(sum), "2469");
}

TEST(ValuesArithmetic, ConstantsKeepTheirKinds)
{
    EXPECT_EQ(CalcValue(1000).kind(), CalcValue::Kind::Integer);
    EXPECT_EQ(CalcValue(360).storedNumber(), 360);
    // The ends of the 16-bit range; one past them does not compile (tests/compile).
    EXPECT_EQ(CalcValue(32767).storedNumber(), 32767);
    EXPECT_EQ(CalcValue(-32768).storedNumber(), -32768);
    // An explicit 16-bit value must get the same kind as a plain whole-number constant.
    EXPECT_EQ(CalcValue(std::int16_t{-32768}).kind(), CalcValue::Kind::Integer);
    EXPECT_EQ(CalcValue(0.5).kind(), CalcValue::Kind::Double);
    EXPECT_EQ(CalcValue(2.71828).storedNumber(), 2.71828);
    // The constant stays as given and is not replaced by the more exact value of e.
    EXPECT_NE(CalcValue(2.71828).storedNumber(), std::exp(1.0));
}

// A value is a number or a text, never both: copies, moves and assignments
// from one kind to another keep exactly what was put in.
TEST(ValuesArithmetic, ValuesKeepTheirKindAndContentsWhenCopiedOrReplaced)
{
    // A hundred characters is longer than the usual std::string implementations keep inside the
    // object, so copying and replacing this value also covers text held on the heap.
    const std::string longText(100, '7');
    const CalcValue values[] = {CalcValue(),    CalcValue("12,5"),        CalcValue(longText),
                                CalcValue(360), CalcValue(0.25),          CalcValue::boolean(true),
                                CalcValue(""),  CalcValue::boolean(false)};
    // All four accessors are compared whatever the kind, so anything left over from an earlier
    // content is noticed, such as a text surviving under a number.
    const auto same = [](const CalcValue &a, const CalcValue &b) {
        return a.kind() == b.kind() && a.text() == b.text() && a.storedNumber() == b.storedNumber() &&
               a.isTrue() == b.isTrue();
    };
    for (const CalcValue &from : values) {
        const CalcValue copy = from;
        EXPECT_TRUE(same(copy, from));
        CalcValue moved = CalcValue(copy);
        EXPECT_TRUE(same(moved, from));
        // Every value is assigned over every other and over its own equal, 64 pairs in all, so
        // each change of kind is tried in both directions.
        for (const CalcValue &to : values) {
            CalcValue target = to;
            // Assigns from a named value, which must leave the source usable for later rows; the
            // second assignment below takes a temporary.
            target = from;
            EXPECT_TRUE(same(target, from));
            target = CalcValue(to);
            EXPECT_TRUE(same(target, to));
        }
    }
    // A number has no text, a text no stored number.
    EXPECT_EQ(CalcValue(0.25).text(), "");
    // The stored number is not the text's numeric value. Turning "12,5" into 12.5 needs
    // separators, so it happens in Numbers.
    EXPECT_EQ(CalcValue("12,5").storedNumber(), 0);
    EXPECT_EQ(CalcValue().text(), "");
    EXPECT_EQ(CalcValue().storedNumber(), 0);
    EXPECT_EQ(CalcValue(longText).text(), longText);
}

// ---- Rounding ----

TEST(ValuesRounding, RoundsHalfUpInFourOperations)
{
    const Numbers n(kItalian);
    struct Case {
        CalcValue x;
        int k;
        double expected;
        const char *label;
    };
    // The results follow from x times 10^k, plus 0.5, whole part downwards, divided by 10^k. For
    // 0.125 that is 12.5, 13, 13 and 0.13. Ties go up even below zero: -2.55 gives -25.5, then
    // -25, so -2.5, and -0.05 gives 0.
    const Case cases[] = {
        {CalcValue(0.125), 2, 0.13, "0,13"},
        {CalcValue(-0.0125), 2, -0.01, "-0,01"},
        // The stored double decides: 1.005 lies below 1.005, 1.005 * 100 is 100.49999999999999.
        {CalcValue(1.005), 2, 1, "1"},
        {CalcValue(0.285), 2, 0.28, "0,28"},
        {CalcValue(1.255), 2, 1.25, "1,25"},
        {CalcValue(8.325), 2, 8.32, "8,32"},
        {CalcValue(1.0005), 3, 1.001, "1,001"},
        {CalcValue(20.625), 1, 20.6, "20,6"},
        {CalcValue(-2.5), 1, -2.5, "-2,5"},
        {CalcValue(-2.55), 1, -2.5, "-2,5"},
        {CalcValue(-0.05), 1, 0, "0"},
        {CalcValue(2.0 / 3), 3, 0.667, "0,667"},
        {CalcValue("12,345"), 2, 12.35, "12,35"},
        {CalcValue("1.000,05"), 1, 1000.1, "1000,1"},
        // The last step divides by the factor: 3 / 10 is 0.3, 3 * 0.1 is not.
        {CalcValue(0.3), 1, 0.3, "0,3"},
        {CalcValue(1e300), 3, 1e300, "1E+300"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const CalcValue r = n.roundHalfUp(c.x, c.k);
        EXPECT_EQ(r.kind(), CalcValue::Kind::Double);
        // Exact equality works because the last step is one division: 13 / 100 rounds to the same
        // double as the literal 0.13.
        EXPECT_EQ(r.storedNumber(), c.expected);
        EXPECT_EQ(n.labelText(r), c.label);
    }
}

TEST(ValuesRounding, FailsLikeItsOperations)
{
    const Numbers n(kItalian);
    // The operand is read before any rounding, so a bad answer gives the same message here as in a
    // plain sum.
    EXPECT_EQ(failureOf([&] { n.roundHalfUp(CalcValue("6.5"), 2); }), "«6.5» non è un numero valido.");
}

// ---- Counted loop ----

TEST(ValuesLoop, CountsTheWholeNumbersFromOneToTheEnd)
{
    const Numbers n(kItalian);
    struct Case {
        CalcValue end;
        // A double and not an integer, because the end may be as large as 1e300.
        double count;
    };
    // The count is the whole part of the end and never drops below zero: 2.5 gives 2, 0.999 gives
    // 0, and -5 gives 0 and not a negative count.
    const Case cases[] = {
        {CalcValue("12"), 12},      {CalcValue(12), 12},       {CalcValue("2,5"), 2}, {CalcValue(" 2,5 "), 2},
        {CalcValue("0"), 0},        {CalcValue(0.999), 0},     {CalcValue(1), 1},     {CalcValue(-5), 0},
        {CalcValue("1.000"), 1000}, {CalcValue(1e300), 1e300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(n.labelText(c.end));
        EXPECT_EQ(n.loopCount(c.end), c.count);
    }
    EXPECT_THROW(n.loopCount(CalcValue("dodici")), CalcFailure);
}

// ---- Label text, empty test, Or ----

TEST(ValuesLabelText, ShowsTextsAsTypedAndNumbersByTheRule)
{
    // Two objects with different separators show that the format belongs to the Numbers object:
    // the same 1234.5 comes out with a comma from one and a point from the other. Texts are
    // returned as they are, blanks included, without being read as numbers.
    const Numbers italian(kItalian);
    const Numbers english(kEnglish);
    EXPECT_EQ(italian.labelText(CalcValue()), "");
    EXPECT_EQ(italian.labelText(CalcValue(" 12 ")), " 12 ");
    EXPECT_EQ(italian.labelText(CalcValue("1234,5")), "1234,5");
    EXPECT_EQ(italian.labelText(CalcValue("")), "");
    EXPECT_EQ(italian.labelText(CalcValue(1234.5)), "1234,5");
    EXPECT_EQ(english.labelText(CalcValue(1234.5)), "1234.5");
    EXPECT_EQ(italian.labelText(CalcValue(360)), "360");
    EXPECT_EQ(italian.labelText(CalcValue(-1)), "-1");
    EXPECT_EQ(italian.labelText(CalcValue(-0.0)), "0");
}

TEST(ValuesEmptyTest, IsTrueOnlyForTheTextWithNoCharacters)
{
    // Nothing is trimmed first, so a single blank counts as not empty, although arithmetic would
    // refuse it as an operand. The number zero isn't empty either. The call is static because no
    // separators are involved.
    EXPECT_TRUE(Numbers::isEmpty(CalcValue("")).isTrue());
    EXPECT_FALSE(Numbers::isEmpty(CalcValue(" ")).isTrue());
    EXPECT_FALSE(Numbers::isEmpty(CalcValue("\t")).isTrue());
    EXPECT_FALSE(Numbers::isEmpty(CalcValue("0")).isTrue());
    EXPECT_FALSE(Numbers::isEmpty(CalcValue(0.0)).isTrue());
    // The result is itself a CalcValue of Boolean kind, the kind that orElse is given below.
    EXPECT_EQ(Numbers::isEmpty(CalcValue("")).kind(), CalcValue::Kind::Boolean);

    const CalcValue t = CalcValue::boolean(true);
    const CalcValue f = CalcValue::boolean(false);
    // All four combinations are checked. The result is true when either operand is, whichever side
    // it stands on.
    EXPECT_TRUE(Numbers::orElse(t, f).isTrue());
    EXPECT_TRUE(Numbers::orElse(f, t).isTrue());
    EXPECT_TRUE(Numbers::orElse(t, t).isTrue());
    EXPECT_FALSE(Numbers::orElse(f, f).isTrue());
}

} // namespace
} // namespace velmora

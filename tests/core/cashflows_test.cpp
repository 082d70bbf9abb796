// SPDX-License-Identifier: GPL-3.0-or-later
// Cash flows: amounts as typed, the figures of a series (the worked examples
// as rows), every root where there are several or none, the table's
// refusals, and the CSV files of a series.
#include "cashflows/amounts.h"
#include "cashflows/flows.h"
#include "cashflows/roots.h"
#include "export/flows_csv.h"
#include "history/keeper.h"
#include "messages/messages.h"
#include "replay_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <stop_token>

namespace velmora::cashflows {
namespace {

// Checks the cash-flow code at each stage between typed text and shown text. Typed rows go through
// readFlow into a FlowSheet, whose figures() result is turned into sentences and numbers by
// describe(), so most expectations compare finished Italian text. The root search is also called
// directly with bare terms, and the CSV reader and writer are checked both on strings and on files
// in a temporary folder. The last test runs a scripted session against a history folder and
// compares the window dumps before and after reopening.
constexpr Separators kItalian{U',', U'.'};
constexpr Separators kPoint{U'.', U','};
// Grouping here is the narrow no-break space, so a grouping mark that is several bytes long in
// UTF-8 is read too.
constexpr Separators kFrench{U',', U'\u202F'};

TEST(AmountReading, UsersFormats)
{
    // An empty cents means the text must be refused; accepted text must give the exact number of
    // hundredths.
    struct Case {
        const char *text;
        Separators sep;
        std::optional<std::int64_t> cents;
    };
    // One decimal counts as tenths, so "-1234,5" gives -123450. Grouping marks must stand before
    // groups of exactly three digits: "1.234.567" passes, "1.23,4" and "12.34" do not. The limit
    // is inclusive, 10^13 cents, and one cent more is refused. The last row has 23 digits, more
    // than a 64-bit integer holds, so it must be refused and not wrap round to some smaller
    // amount.
    const Case cases[] = {
        {"1.234,56", kItalian, 123456},
        {"-1234,5", kItalian, -123450},
        {"\u22121.000", kItalian, -100000}, // the minus sign spreadsheets copy
        {" +12 ", kItalian, 1200},
        {"1,234.56", kPoint, 123456},
        {"1\u202F234,56", kFrench, 123456},
        {"0,01", kItalian, 1},
        {"1,234", kItalian, std::nullopt}, // three decimals: a cent is the finest
        {"1.23,4", kItalian, std::nullopt},
        {"12.34", kItalian, std::nullopt}, // not grouping as it is written
        {"0.123", kItalian, std::nullopt},
        {"1.234.567", kItalian, 123456700},
        {"", kItalian, std::nullopt},
        {"-", kItalian, std::nullopt},
        {"1e3", kItalian, std::nullopt},
        {"€ 10", kItalian, std::nullopt},
        {"100.000.000.000,00", kItalian, kLargestCents},
        {"100.000.000.000,01", kItalian, std::nullopt},
        {"99999999999999999999999", kItalian, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readCents(c.text, c.sep), c.cents) << c.text;
}

TEST(FigureText, RatesAndMoney)
{
    // rateText takes a fraction and shows it as a percentage with four decimals: 0.113315 becomes
    // 11,3315 %.
    EXPECT_EQ(rateText(0.113315, kItalian), "11,3315 %");
    EXPECT_EQ(rateText(-0.76889, kItalian), "-76,8890 %");
    EXPECT_EQ(rateText(-0.0000004, kItalian), "0,0000 %"); // half-up: never "-0"
    // This is -0.00006 %, just past half of the last decimal, so it rounds away from zero and
    // keeps its sign; the row above, at -0.00004 %, rounds to zero and loses it.
    EXPECT_EQ(rateText(-0.0000006, kItalian), "-0,0001 %");
    EXPECT_EQ(rateText(12.3456789, kItalian), "1.234,5679 %");
    // A value with no finite decimal form gives no text at all, and the caller has to handle the
    // empty optional.
    EXPECT_EQ(rateText(INFINITY, kItalian), std::nullopt);
    // The two amounts lie just either side of half a cent, -1234.565, so they pin the rounding:
    // one goes to .57, the other stays at .56.
    EXPECT_EQ(moneyText(-1234.5651L, kPoint), "-1,234.57");
    EXPECT_EQ(moneyText(-1234.5649L, kPoint), "-1,234.56");
    EXPECT_EQ(moneyText(0.004L, kItalian), "0,00");
    // An amount that rounds to zero drops its minus sign, as rates do.
    EXPECT_EQ(moneyText(-0.004L, kItalian), "0,00");
    // Finite, but far too large to be shown as money, so it is refused like infinity.
    EXPECT_EQ(moneyText(1e300L, kItalian), std::nullopt);
}

// Everything is kept as typed. An empty when leaves the row to its position in the list, and an
// empty rate leaves that rate unset; the rates are percentages, so "10" means 0.10.
struct Series {
    std::vector<std::pair<const char *, const char *>> flows; // when, amount (Italian format)
    const char *rate, *finance, *reinvest;
};

// Builds the sheet by the same reading and adding steps as typed input, expecting an empty refusal
// at each one. Rows are numbered from 1 because readFlow puts the number into its error text.
FlowSheet sheetOf(const Series &s)
{
    FlowSheet sheet;
    std::size_t row = 1;
    for (const auto &[when, amount] : s.flows) {
        FlowReading r = readFlow(when, amount, "", kItalian, row++);
        EXPECT_TRUE(r.flow) << r.error;
        EXPECT_EQ(sheet.add(*r.flow), "");
    }
    EXPECT_EQ(sheet.setRate(s.rate, kItalian), "");
    EXPECT_EQ(sheet.setFinance(s.finance, kItalian), "");
    EXPECT_EQ(sheet.setReinvest(s.reinvest, kItalian), "");
    return sheet;
}

// The worked examples of the loan and cash-flow facts, and a few more,
// each figure as the window shows it.
struct Example {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char *name;
    Series series;
    // The first figure leaves the flow at period 0 undiscounted; the spreadsheet one discounts
    // every flow one period more, so it is the first divided by 1 + rate. In TwoRoots, 512,05 /
    // 1.1 = 465,50.
    const char *npv, *npvSpreadsheet;
    // One text for each root, lowest rate first, since a series can have several.
    std::vector<std::string> irr;
    // Each holds either the figure or the sentence saying what is missing. For LibreOfficeMirr the
    // receipts grow at the 10 % reinvestment rate to 10 * 1.21 + 15 * 1.1 + 8 = 36.6 at period 3;
    // against an outlay of 5 that is 7.32, whose cube root is 1.9416, hence 94,16 %.
    const char *mirr, *xnpv;
    // Filled only for dated series, with days / 365 as the exponent. In OneRepayment, 1.2 ^ (365 /
    // 546) = 1.1296 gives 12,96 %, while irr counts the same two rows as one period apart and
    // gives 20 %.
    std::vector<std::string> xirr;
    // A period, a date for dated series, or a sentence. The running total must stay non-negative
    // to the end: PaidBackThenLost reaches +130 at period 1 but closes at -2, so the answer is
    // never.
    const char *payback, *discountedPayback;
};

class Examples : public ::testing::TestWithParam<Example> {};

TEST_P(Examples, EveryFigure)
{
    const Example &e = GetParam();
    // Figures are computed once and rendered once, so the fields checked below all come from the
    // same pass over the sheet.
    const FiguresText t = describe(sheetOf(e.series).figures(), kItalian);
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.npv, e.npv);
    EXPECT_EQ(t.npvSpreadsheet, e.npvSpreadsheet);
    EXPECT_EQ(t.irr, e.irr);
    EXPECT_EQ(t.mirr, e.mirr);
    EXPECT_EQ(t.xnpv, e.xnpv);
    EXPECT_EQ(t.xirr, e.xirr);
    EXPECT_EQ(t.payback, e.payback);
    EXPECT_EQ(t.discountedPayback, e.discountedPayback);
}

// Example keeps bare pointers into these strings, so they must outlive the tests; objects at
// namespace scope do, where temporaries would not.
const std::string kNever(messages::kFlowsNever);
const std::string kNeedDates(messages::kFlowsNeedDates);
const std::string kMirrNeeds(messages::kFlowsMirrNeeds);

// Several rows exist for one rule each. PeriodGap gives 121 / 1.1^2 = 100, so a value of exactly
// zero counts as paid back. NegativeReturn discounts at -50 %, which doubles a flow for each
// period: -1000 + 600 + 1200 = 800, so it pays back when discounted although the plain total stays
// at -400.
INSTANTIATE_TEST_SUITE_P(Notes, Examples,
                         ::testing::Values(
                             // Two roots (numpy-financial issue 28).
                             Example{
                                 "TwoRoots",
                                 {{{"", "-50"}, {"", "-100"}, {"", "600"}, {"", "300"}, {"", "-100"}}, "10", "", ""},
                                 "512,05",
                                 "465,50",
                                 {"-76,8895 %", "185,4418 %"},
                                 kMirrNeeds.c_str(),
                                 kNeedDates.c_str(),
                                 {},
                                 "periodo 2",
                                 "periodo 2"},
                             // LibreOffice's IRR example: 11,33 %.
                             Example{"LibreOfficeIrr",
                                     {{{"", "-10.000"}, {"", "3.500"}, {"", "7.600"}, {"", "1.000"}}, "10", "", ""},
                                     "214,12",
                                     "194,66",
                                     {"11,3321 %"},
                                     kMirrNeeds.c_str(),
                                     kNeedDates.c_str(),
                                     {},
                                     "periodo 2",
                                     "periodo 3"},
                             // LibreOffice's MIRR example: 94,16 %.
                             Example{"LibreOfficeMirr",
                                     {{{"", "-5"}, {"", "10"}, {"", "15"}, {"", "8"}}, "10", "50", "10"},
                                     "22,50",
                                     "20,45",
                                     {"212,4179 %"},
                                     "94,1647 %",
                                     kNeedDates.c_str(),
                                     {},
                                     "periodo 1",
                                     "periodo 1"},
                             // LibreOffice's XIRR and XNPV example: 18,28 % and 323,02 at 6 %.
                             Example{"LibreOfficeXirr",
                                     {{{"01/01/2001", "-10000"},
                                       {"01/02/2001", "2000"},
                                       {"15/03/2001", "2500"},
                                       {"12/05/2001", "5000"},
                                       {"10/08/2001", "1000"}},
                                      "6",
                                      "",
                                      ""},
                                     "-898,03",
                                     "-847,19",
                                     {"1,9965 %"},
                                     kMirrNeeds.c_str(),
                                     "323,02",
                                     {"18,2843 %"},
                                     "10/08/2001",
                                     "10/08/2001"},
                             // 1 000 lent, 1 200 repaid after 546 days: 12,96 %.
                             Example{"OneRepayment",
                                     {{{"2025-01-01", "-1000"}, {"2026-07-01", "1200"}}, "", "", ""},
                                     "scrivi il tasso di attualizzazione",
                                     "scrivi il tasso di attualizzazione",
                                     {"20,0000 %"},
                                     kMirrNeeds.c_str(),
                                     "scrivi il tasso di attualizzazione",
                                     {"12,9620 %"},
                                     "01/07/2026",
                                     "scrivi il tasso di attualizzazione"},
                             // 1 000 lent, 600 after one year and 600 after two: 13,07 %.
                             Example{"TwoRepayments",
                                     {{{"0", "-1000"}, {"1", "600"}, {"2", "600"}}, "0", "", ""},
                                     "200,00",
                                     "200,00",
                                     {"13,0662 %"},
                                     kMirrNeeds.c_str(),
                                     kNeedDates.c_str(),
                                     {},
                                     "periodo 2",
                                     "periodo 2"},
                             // Periods with a gap: the flow at period 2 is discounted twice, and
                             // breaks even exactly (to the cent) at 10 %.
                             Example{"PeriodGap",
                                     {{{"0", "-100"}, {"2", "121"}}, "10", "", ""},
                                     "0,00",
                                     "0,00",
                                     {"10,0000 %"},
                                     kMirrNeeds.c_str(),
                                     kNeedDates.c_str(),
                                     {},
                                     "periodo 2",
                                     "periodo 2"},
                             // Paid back, then a final cost takes it below zero again: never.
                             Example{"PaidBackThenLost",
                                     {{{"", "-100"}, {"", "230"}, {"", "-132"}}, "5", "", ""},
                                     "-0,68",
                                     "-0,65",
                                     {"10,0000 %", "20,0000 %"},
                                     kMirrNeeds.c_str(),
                                     kNeedDates.c_str(),
                                     {},
                                     kNever.c_str(),
                                     kNever.c_str()},
                             // A negative return.
                             Example{"NegativeReturn",
                                     {{{"", "-1000"}, {"", "300"}, {"", "300"}}, "-50", "", ""},
                                     "800,00",
                                     "1.600,00",
                                     {"-28,2109 %"},
                                     kMirrNeeds.c_str(),
                                     kNeedDates.c_str(),
                                     {},
                                     kNever.c_str(),
                                     "periodo 2"}),
                         [](const ::testing::TestParamInfo<Example> &info) { return std::string(info.param.name); });

TEST(Roots, SeveralNoneAndTouching)
{
    // Takes polynomial coefficients, lowest power first: c[k] is the flow at period k, and the
    // unknown is x = 1 / (1 + rate). A test can thus choose its roots in x and read them back as
    // rates.
    const auto roots = [](std::vector<double> c) {
        std::vector<Term> t;
        for (std::size_t k = 0; k < c.size(); ++k)
            t.push_back({static_cast<std::int64_t>(k), c[k]});
        // The second argument is how many exponent units make up the rate's period; 1.0 means the
        // exponents are whole periods.
        return findRoots(t, 1.0);
    };
    // -100 (1 - x)^2: the value touches zero at 0 % without crossing.
    RootSearch r = roots({-100, 200, -100});
    ASSERT_EQ(r.roots.size(), 1u);
    // The tolerance is wide because the value is flat near a double root: moving the rate by 10^-6
    // changes it by only about 100 * 10^-12, so the root's position is poorly determined.
    EXPECT_NEAR(r.roots[0].rate, 0, 1e-6);
    EXPECT_TRUE(r.roots[0].multiple);
    // A double root away from zero: (1 - 1.1 x)^2 = 1 - 2.2 x + 1.21 x^2, at 10 %.
    r = roots({100, -220, 121});
    // A fatal check, because the next lines index into the vector.
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_NEAR(r.roots[0].rate, 0.1, 1e-6);
    EXPECT_TRUE(r.roots[0].multiple);
    // Two simple roots 10^-6 apart, where a coarse grid would see no sign change.
    const double a = 1 / 1.1, b = 1 / 1.100001;
    // These are the coefficients of 1e8 (x - a)(x - b). The roots are about 8.3e-7 apart in x, so
    // between them the value dips only to about -1.7e-5, while the terms themselves are near 1e8.
    // That is still well above the rounding of doubles of that size, about 1.5e-8, so the dip can
    // be detected.
    r = roots({1e8 * a * b, -1e8 * (a + b), 1e8});
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_NEAR(r.roots[0].rate, 0.1, 1e-9);
    EXPECT_NEAR(r.roots[1].rate, 0.100001, 1e-9);
    // Close roots must not be merged into one and reported as a double root.
    EXPECT_FALSE(r.roots[0].multiple || r.roots[1].multiple);
    // Sign changes but no root: -1 + 2x - 2x^2 < 0 everywhere.
    EXPECT_TRUE(roots({-1, 2, -2}).roots.empty());
    // A root outside the range searched: 20 000 %.
    EXPECT_TRUE(roots({-1, 201}).roots.empty());
    // Every root of (x - 1/1.1)(x - 1/1.5)(x - 1/0.5)(x - 1/0.2): 10 %, 50 %, -50 %, -80 %.
    std::vector<double> p = {1};
    // Multiplies the polynomial so far by (x - root) on each pass. From {1}, the first root turns
    // it into {-0.909, 1}.
    for (double root : {1 / 1.1, 1 / 1.5, 1 / 0.5, 1 / 0.2}) {
        // One coefficient longer, since each factor raises the degree by one.
        std::vector<double> q(p.size() + 1, 0);
        for (std::size_t k = 0; k < p.size(); ++k) {
            // The product with x moves each coefficient up one power; the line below adds the
            // product with -root at the same power. A separate q is needed because p[k] is read
            // for both.
            q[k + 1] += p[k];
            q[k] -= root * p[k];
        }
        p = q;
    }
    r = roots(p);
    ASSERT_EQ(r.roots.size(), 4u);
    // In rising order of rate, not in the order the factors were multiplied: x = 1 / 0.2 = 5 is
    // the rate -0.8 and comes first.
    const double expected[] = {-0.8, -0.5, 0.1, 0.5};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(r.roots[k].rate, expected[k], 1e-9);
}

TEST(Roots, DailyExponentsOfLongSeries)
{
    // 100 000 flows over about 270 years: one outlay, then receipts.
    std::vector<Term> t;
    for (std::int64_t k = 0; k < 100000; ++k)
        t.push_back({k, k == 0 ? -1e8 : 1e4});
    // The exponents are days and the rate sought is yearly, so 365 days make one unit of the rate.
    // The sign changes once, so exactly one root is expected, near 1.0001^365 - 1, about 3.7 %.
    const RootSearch r = findRoots(t, 365.0);
    ASSERT_EQ(r.roots.size(), 1u);
    // 1e4 sum z^k = 1e8 with z = (1+r)^(-1/365): z/(1-z) ~ 1e4.
    const double z = std::pow(1 + r.roots[0].rate, -1.0 / 365);
    // Summed term by term because the closed form z / (1 - z) runs to infinity: the tail beyond
    // the last flow is about 1e4 * e^-10 = 0.45, far more than the tolerance of 1e-4.
    double sum = 0;
    for (std::int64_t k = 1; k < 100000; ++k)
        sum += std::pow(z, static_cast<double>(k));
    EXPECT_NEAR(sum, 1e4, 1e-4);
}

// A search asked to stop (its series changed meanwhile) ends at once and
// says it is incomplete, whether it brackets one root or cuts the range
// into cells; so do the profile's values it has not reached.
TEST(Roots, AStoppedSearchEndsIncomplete)
{
    std::vector<Term> oneChange, severalChanges;
    for (std::int64_t k = 0; k < 10000; ++k) {
        oneChange.push_back({k, k == 0 ? -1e6 : 150.0});
        // The sign flips at both ends of each -900, so this series cannot be settled by bracketing
        // a single change, unlike the other one.
        severalChanges.push_back({k, k % 7 == 3 ? -900.0 : 170.0});
    }
    std::stop_source stopped;
    // The stop is requested before any search starts, so the outcome does not depend on thread
    // timing.
    stopped.request_stop();
    for (const std::vector<Term> *terms : {&oneChange, &severalChanges}) {
        // The unstopped search shows that the series does have roots to find and supplies the
        // count that the stopped one is measured against.
        const RootSearch full = findRoots(*terms, 1.0);
        ASSERT_TRUE(full.complete);
        ASSERT_FALSE(full.roots.empty());
        const RootSearch cut = findRoots(*terms, 1.0, kLowestRate, kHighestRate, stopped.get_token());
        EXPECT_FALSE(cut.complete);
        // Work is counted in evaluations, not in time, so the check holds on slow and fast
        // machines alike.
        EXPECT_LT(cut.evaluations, full.evaluations / 4);
    }
    const std::vector<double> rates = {0.05, 0.1};
    for (double v : valuesAt(oneChange, 1.0, rates, stopped.get_token()))
        EXPECT_TRUE(std::isnan(v));
}

TEST(FlowSheet, RefusalsChangeNothing)
{
    FlowSheet s;
    // Only reads a row; nothing reaches the sheet until add is called, so the row number matters
    // here just for the error text.
    const auto flow = [](const char *when, const char *amount, std::size_t row) {
        return readFlow(when, amount, "", kItalian, row);
    };
    EXPECT_EQ(flow("3", "12,345", 4).error,
              "Riga 4, colonna 2 (Importo): «12,345» non è un importo: scrivilo come 1.234,56 o -1234,56, con al "
              "massimo due decimali e al massimo 100.000.000.000,00.");
    EXPECT_EQ(flow("32/01/2026", "1", 2).error,
              "Riga 2, colonna 1 (Periodo o data): «32/01/2026»" + std::string(messages::kFlowsNotWhen));
    EXPECT_EQ(flow("-1", "1", 1).error,
              "Riga 1, colonna 1 (Periodo o data): «-1»" + std::string(messages::kFlowsNotWhen));
    // The first accepted row fixes the kind of time for the whole sheet, here a date, which is why
    // the period "3" is refused next.
    EXPECT_EQ(s.add(*flow("01/01/2026", "-100", 1).flow), "");
    EXPECT_EQ(s.add(*flow("3", "10", 2).flow),
              "Riga 2, colonna 1 (Periodo o data): ogni riga deve indicare il tempo come la prima, che ha una data: "
              "tutte un periodo, tutte una data, oppure nessuna.");
    EXPECT_EQ(s.add(*flow("31/12/2025", "10", 2).flow),
              "Riga 2, colonna 1 (Periodo o data): la data 31/12/2025 viene prima di quella della prima riga "
              "(01/01/2026): con le date, la prima riga deve avere la data più vecchia.");
    EXPECT_EQ(s.add(*flow("01/01/2027", "110", 2).flow), "");
    // Earlier than the row before it, yet accepted: later dates may come in any order as long as
    // none precedes the first row's.
    EXPECT_EQ(s.add(*flow("01/06/2026", "5", 3).flow), "");
    // Moving a later date to the top would put the first one before it.
    EXPECT_NE(s.move(0, 2), "");
    // The refused move left the first row in place. move and remove count rows from 0, while the
    // messages count from 1.
    EXPECT_EQ(s.flows().front().cents, -10000);
    // A move that keeps the oldest date on top is allowed: the 5,00 flow goes from the third place
    // to the second.
    EXPECT_EQ(s.move(2, 1), "");
    EXPECT_EQ(s.flows()[1].cents, 500);
    EXPECT_EQ(s.remove(7), messages::kFlowsNoSuchRow);
    // At -100 % the factor 1 + rate is zero and discounting would divide by it.
    EXPECT_NE(s.setRate("-100", kItalian), "");
    EXPECT_NE(s.setRate("abc", kItalian), "");
    // Neither refused text left a value behind, so the rate is still unset, not zero.
    EXPECT_EQ(s.rates().rate, std::nullopt);
    EXPECT_EQ(s.setRate("7,5", kItalian), "");
    EXPECT_DOUBLE_EQ(*s.rates().rate, 0.075);
    // No sign change: said, and no rate.
    FlowSheet gains;
    ASSERT_EQ(gains.add(*flow("", "100", 1).flow), "");
    ASSERT_EQ(gains.add(*flow("", "200", 2).flow), "");
    const FiguresText t = describe(gains.figures(), kItalian);
    // Without a sign change the list stays empty and the reason goes into a separate sentence;
    // error is reserved for a sheet with no figures at all, as the empty one below shows.
    EXPECT_TRUE(t.irr.empty());
    EXPECT_EQ(t.irrSentence, messages::kFlowsNoSignChange);
    EXPECT_EQ(describe(FlowSheet().figures(), kItalian).error, messages::kFlowsNone);
}

TEST(FlowSheet, AtMostOneHundredThousandFlows)
{
    FlowSheet s;
    // Exactly at the limit, which must still be accepted.
    std::vector<Flow> many(kMostFlows, Flow{When::Position, 0, {}, 1, ""});
    EXPECT_EQ(s.replaceAll(many), "");
    // The row that is one too many is named.
    const std::string tooMany = "Riga 100001, colonna 2 (Importo): " + std::string(messages::kFlowsTooMany);
    EXPECT_EQ(s.add(Flow{}), tooMany);
    // Index 5 is the sixth row, so the message names where the new flow would have gone, not the
    // end of the list.
    EXPECT_EQ(s.insert(5, Flow{}), "Riga 6, colonna 2 (Importo): " + std::string(messages::kFlowsTooMany));
    many.push_back(Flow{});
    EXPECT_EQ(s.replaceAll(many), tooMany);
    // Three refusals later the sheet still holds the full list, so replaceAll does not clear it
    // before checking the new one.
    EXPECT_EQ(s.flows().size(), kMostFlows);
}

class FlowsCsv : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folder,
    // which TearDown deletes whole.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-flows-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(FlowsCsv, WrittenAndReadBackTheSame)
{
    // The notes hold a semicolon, double quotes and a line break, each of which would split or end
    // a field if the writer did not quote it. The amount of 5 cents checks the leading zeros in
    // 0,05.
    std::vector<Flow> flows = {{When::Date, 0, {2026, 12, 25}, -123456, "acquisto; \"nuovo\""},
                               {When::Date, 0, {2027, 1, 31}, 5, ""},
                               {When::Date, 0, {2027, 2, 28}, 100000000, "riga\nseconda"}};
    for (Separators sep : {kItalian, kPoint}) {
        const std::filesystem::path path = dir / "flussi.csv";
        ASSERT_EQ(writeFlowsCsv(flows, path, sep).status, ExportStatus::Written);
        const FlowsImport back = readFlowsCsv(path, sep);
        ASSERT_EQ(back.error, "");
        ASSERT_EQ(back.flows.size(), flows.size());
        for (std::size_t k = 0; k < flows.size(); ++k) {
            EXPECT_EQ(back.flows[k].date, flows[k].date);
            EXPECT_EQ(back.flows[k].cents, flows[k].cents);
            EXPECT_EQ(back.flows[k].note, flows[k].note);
        }
    }
    // The exact bytes: a UTF-8 byte order mark, a header, semicolons, CRLF endings, and a trailing
    // semicolon for the empty note so that each row has three fields.
    EXPECT_EQ(flowsCsvText({flows[1]}, kItalian), "\xEF\xBB\xBFPeriodo o data;Importo;Nota\r\n31/01/2027;0,05;\r\n");
}

TEST_F(FlowsCsv, ReadsWhatSpreadsheetsWrite)
{
    // One column of amounts, no header, LF endings.
    FlowsImport r = readFlowsCsvText("-1000\n300,5\n\n800\n", kItalian);
    ASSERT_EQ(r.error, "");
    // Four lines but three flows: the blank one is skipped. With a single column there is no time
    // to read, so the rows count by position.
    ASSERT_EQ(r.flows.size(), 3u);
    EXPECT_EQ(r.flows[1].cents, 30050);
    EXPECT_EQ(r.flows[1].when, When::Position);
    // Tab-separated with a header and a quoted amount.
    r = readFlowsCsvText("Data\tImporto\n2026-01-01\t\"-1.000,00\"\n2026-07-01\t1.100\n", kItalian);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.flows.size(), 2u);
    EXPECT_EQ(r.flows[0].cents, -100000);
    // Comma-separated when the decimal separator is a point.
    r = readFlowsCsvText("0,-1000.50\n1,1100\n", kPoint);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.flows[0].cents, -100050);
}

TEST_F(FlowsCsv, RefusalsNameTheRowAndColumn)
{
    // File errors are this fixed opening followed by the same row and column wording that typed
    // rows get.
    const std::string prefix(messages::kFlowsCsvNotRead);
    struct Case {
        std::string text;
        std::string error;
    };
    // Rows are counted as lines of the file, header included, so the bad amount after a header and
    // one good row is in row 3. In a one-column file the amount is in column 1, and the message
    // then carries that column's usual title. The text must be valid UTF-8 without null bytes:
    // \xFF never occurs in UTF-8, and \xE8 is an accented letter only in Latin-1. The string with
    // a null inside is built with an explicit length, or it would end there.
    const Case cases[] = {
        {"Periodo;Importo\n0;-100\n1;1OO\n",
         prefix + "Riga 3, colonna 2 (Importo): «1OO»" + std::string(messages::kFlowsNotAmount)},
        {"-100\nabc\n", prefix + "Riga 2, colonna 1 (Periodo o data): «abc»" + std::string(messages::kFlowsNotAmount)},
        {"0;-100\n1;\"100\n", prefix + "Riga 2, colonna 2 (Importo): " + std::string(messages::kFlowsCsvQuote)},
        {"0;-100;a;b\n", prefix + "Riga 1, colonna 4: " + std::string(messages::kFlowsCsvFields)},
        {"Periodo;Importo\n", prefix + std::string(messages::kFlowsCsvEmpty)},
        // The first byte that is not text, by its row and field.
        {std::string("0;-100\n\xFF;1\n"),
         prefix + "Riga 2, colonna 1 (Periodo o data): " + std::string(messages::kFlowsCsvNotText)},
        {std::string("0;-1\0000\n", 8),
         prefix + "Riga 1, colonna 2 (Importo): " + std::string(messages::kFlowsCsvNotText)},
        {std::string("Periodo;Importo;Nota\n0;-100;caff\xE8\n"),
         prefix + "Riga 2, colonna 3 (Nota): " + std::string(messages::kFlowsCsvNotText)},
        {"01/01/2026;-100\n2025-12-31;50\n",
         prefix + "Riga 2, colonna 1 (Periodo o data): la data 31/12/2025 viene prima di quella della prima riga "
                  "(01/01/2026): con le date, la prima riga deve avere la data più vecchia."},
    };
    for (const Case &c : cases) {
        const FlowsImport r = readFlowsCsvText(c.text, kItalian);
        EXPECT_EQ(r.error, c.error) << c.text;
        // One bad row rejects the file: the good rows before it are not handed back.
        EXPECT_TRUE(r.flows.empty());
    }
    std::string many;
    // Runs one past the limit, so the last line is the first surplus flow.
    for (std::size_t k = 0; k <= kMostFlows; ++k)
        many += "1\n";
    EXPECT_EQ(readFlowsCsvText(many, kItalian).error,
              prefix + "Riga 100001, colonna 1 (Periodo o data): " + std::string(messages::kFlowsTooMany));
    std::string manyWithHeader = "Periodo;Importo\n";
    for (std::size_t k = 0; k <= kMostFlows; ++k)
        manyWithHeader += std::to_string(k) + ";1\n";
    // One row later than without a header, because the header takes row 1 but is not counted as a
    // flow; the amount is now in column 2.
    EXPECT_EQ(readFlowsCsvText(manyWithHeader, kItalian).error,
              prefix + "Riga 100002, colonna 2 (Importo): " + std::string(messages::kFlowsTooMany));
    EXPECT_EQ(readFlowsCsv(dir / "missing.csv", kItalian).error, prefix + std::string(messages::kFlowsCsvUnreadable));
}

TEST_F(FlowsCsv, AFailedWriteKeepsTheOldFile)
{
    const std::filesystem::path path = dir / "kept.csv";
    {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the export runs.
        std::ofstream(path) << "old";
    }
    const ExportResult r = writeFlowsCsv({}, dir / "no-such-folder" / "x.csv", kItalian);
    EXPECT_EQ(r.status, ExportStatus::Failed);
    EXPECT_FALSE(r.message.empty());
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "old");
}

} // namespace
} // namespace velmora::cashflows

namespace velmora::testing {
namespace {

// A series and a pair of dates go into the history when their figures are
// read, and reopen as they were, with the same figures.
TEST(FlowsHistory, RecordedAndReopenedAsTheyWere)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-flows-history-" + std::to_string(::getpid()));
    // Clears anything left under the same process id by an earlier run; old records would upset
    // the count and the reopen numbers below.
    std::filesystem::remove_all(dir);
    history::Keeper keeper(dir);
    // The script mixes date styles and grouped with ungrouped amounts to show that reopening does
    // not depend on how they were typed. reopen counts from the newest record: 3 is the cash-flow
    // series, recorded first, and 1 is the dates with the added month.
    Session s(keeper, "separators , .\n"
                      "menu Form1 flows\n"
                      "flows add 01/01/2001 -10000\n"
                      "flows add 01/02/2001 2000 febbraio; \"prima\"\n"
                      "flows add 15/03/2001 2.500\n"
                      "flows add 12/05/2001 5000\n"
                      "flows add 10/08/2001 1000\n"
                      "flows rate 6\n"
                      "dump Flows\n"
                      "menu Form1 days\n"
                      "days from 03/06/2004\n"
                      "days to 2005-10-14\n"
                      "days add 1 months\n"
                      "menu Flows close\n"
                      "menu Days close\n"
                      "reopen 3\n"
                      "dump Flows\n"
                      "reopen 1\n"
                      "dump Days\n");
    ASSERT_EQ(s.status, replay::Driver::Status::Continue);
    const std::vector<const replay::Event *> flows = s.of("flows");
    ASSERT_EQ(flows.size(), 2u);
    // The first dump is from the typed series and the second from the reopened one, so equality
    // covers every field the window reports.
    EXPECT_EQ(flows[0]->fields(), flows[1]->fields());
    EXPECT_EQ(flows[1]->fields()["xnpv"], "323,02");
    EXPECT_EQ(flows[1]->fields()["xirr"][0], "18,2843 %");
    const std::vector<const replay::Event *> days = s.of("days");
    ASSERT_EQ(days.size(), 1u);
    // From 3 June 2004 to 3 June 2005 is 365 days, and 133 more lead to 14 October.
    EXPECT_EQ(days[0]->fields()["actual"], "498");
    EXPECT_EQ(days[0]->fields()["added"], "03/07/2004");
    // The note, with its blanks and quotes, came back whole.
    const std::vector<history::Record> all = keeper.store()->page({}, 0, 10);
    ASSERT_EQ(all.size(), 3u); // the series, and the days once both dates were given, then with the step
    EXPECT_EQ(all[2].form, "Flows");
    // A flow is stored as one tab-separated answer with its amount rewritten to two decimals, so
    // the typed 2000 comes back as 2000,00; the semicolon and quotes of the note need no escaping.
    EXPECT_EQ(all[2].answers[4], "01/02/2001\t2000,00\tfebbraio; \"prima\"");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace velmora::testing

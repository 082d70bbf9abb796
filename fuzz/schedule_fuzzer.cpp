// SPDX-License-Identifier: GPL-3.0-or-later
// Builds an amortisation schedule from arbitrary loan texts and extra
// repayments. A schedule is either refused with a CalcFailure or holds
// together: every row adds up, rows read in order are the rows read one at a
// time, the totals are the sums of the rows, and a settled loan ends at zero.
#include "calculators/loan/schedule.h"
#include "export/schedule_csv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace velmora;

[[noreturn]] void fail(const char *what, std::int64_t period)
{
    std::fprintf(stderr, "%s (period %lld)\n", what, static_cast<long long>(period));
    std::abort();
}

// Splits at line feeds and keeps empty pieces: the <= lets "a\n" give "a" and "", and empty input
// give one empty line. Stops after 16 lines; whatever follows is dropped.
std::vector<std::string> lines(std::string_view data)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= data.size() && out.size() < 16) {
        std::size_t end = data.find('\n', start);
        if (end == std::string_view::npos)
            end = data.size();
        out.emplace_back(data.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void check(const Schedule &s)
{
    Cents paid = 0, interest = 0;
    ScheduleCursor c = s.cursor();
    ScheduleRow r;
    std::int64_t k = 0;
    while (c.next(r)) {
        // k counts the rows read so far, so periods must run 1, 2, 3 without gaps, and after the
        // loop k is the row total.
        if (r.period != ++k)
            fail("periods out of order", r.period);
        if (r.instalment != r.principal + r.interest)
            fail("a row does not add up", r.period);
        // Compares only the first, every 997th and the last row, so 50000 rows cost 52 calls of
        // row().
        if ((k == 1 || k % 997 == 0 || k == s.rowCount())) {
            const ScheduleRow one = s.row(k);
            if (one.instalment != r.instalment || one.balance != r.balance || one.interest != r.interest)
                fail("a lazy row differs from the row read in order", k);
        }
        paid += r.instalment;
        interest += r.interest;
    }
    if (k != s.rowCount())
        fail("row count", k);
    if (paid != s.summary().totalPaid || interest != s.summary().totalInterest)
        fail("totals are not the sums of the rows", k);
    // Uses r after the loop, so next() must leave the last row in place when it returns false.
    if (s.summary().kind != ScheduleKind::FirstPeriods && r.balance != 0)
        fail("a settled loan does not end at zero", k);
    // The result is dropped: this only exercises the copying, with the same row listed twice when
    // there is just one.
    const std::vector<std::int64_t> some = {1, s.rowCount()};
    copyRowsText(s, some, s.numbers().separators());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets both choices: 5 gives kind 2 (5 % 3) and, with bit 4 set, a decimal
    // comma.
    const auto kind = static_cast<ScheduleKind>(data[0] % 3);
    const Separators sep = (data[0] & 4) ? Separators{U',', U'.'} : Separators{U'.', U','};
    const std::vector<std::string> f = lines(std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));
    if (f.size() < 5)
        return 0;
    const Numbers n(sep);
    // Long schedules are the benchmarks' business: keep each input quick.
    try {
        const CalcValue periods =
            kind == ScheduleKind::TermGiven ? n.mul(CalcValue(f[3]), CalcValue(f[4])) : CalcValue(f[4]);
        // A computed term is not known before building, so the row count below limits it. A
        // CalcFailure here does not end the input; build() still gets the same texts.
        if (kind != ScheduleKind::TermComputed && n.loopCount(periods) > 50000)
            return 0;
    } catch (const CalcFailure &) {
    }
    try {
        const Schedule s = Schedule::build(LoanTerms{kind, CalcValue(f[0]), CalcValue(f[1]), CalcValue(f[2]),
                                                     CalcValue(f[3]), CalcValue(f[4]), "Form16"},
                                           n);
        if (s.rowCount() > 50000)
            return 0;
        // Runs before the extras are parsed, so a bad extra amount cannot skip this check.
        check(s);
        std::vector<ExtraRepayment> extras;
        // Lines from f[5] on pair up as period and amount, at most five pairs; an unpaired last
        // line is ignored. The period text's length picks the mode: "120" shortens the term, "12"
        // lowers the instalment.
        for (std::size_t k = 5; k + 1 < f.size(); k += 2)
            extras.push_back({std::atoll(f[k].c_str()) % 100000, CalcValue(f[k + 1]),
                              (f[k].size() % 2) ? ExtraMode::ShorterTerm : ExtraMode::LowerInstalment});
        if (!extras.empty())
            check(s.withExtras(extras));
    } catch (const CalcFailure &) {
    }
    return 0;
}

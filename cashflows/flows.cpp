// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflows/flows.h"

#include "cashflows/amounts.h"
#include "messages/messages.h"
#include "values/failures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace velmora::cashflows {

namespace m = messages;

namespace {

// Counted in code points, not bytes, so accented letters do not shorten the note a user may write.
constexpr std::size_t kLongestNote = 200;

// Replaces only the first occurrence of the mark and returns the pattern unchanged when the mark
// is absent. A pattern with two marks is filled by nesting calls, as checkAgainstFirst does.
std::string substitute(std::string_view pattern, std::string_view value, std::string_view mark = "%1")
{
    std::string s(pattern);
    if (const std::size_t at = s.find(mark); at != std::string::npos)
        s.replace(at, mark.size(), value);
    return s;
}

// The result is a view into the caller's characters, so it lasts only as long as they do.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "è" takes two bytes and
// counts once.
std::size_t codePointCount(std::string_view s)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string_view kindName(When w)
{
    switch (w) {
    case When::Period:
        return m::kFlowsKindPeriod;
    case When::Date:
        return m::kFlowsKindDate;
    case When::Position:
        break;
    }
    return m::kFlowsKindNothing;
}

// The time of each flow for the period figures: its period, or its row.
std::vector<std::int64_t> periodsOf(const std::vector<Flow> &flows)
{
    std::vector<std::int64_t> t(flows.size());
    // A dated flow takes its row here, so the period figures of a dated series treat its rows as
    // equally spaced: 0, 1, 2 and so on.
    for (std::size_t k = 0; k < flows.size(); ++k)
        t[k] = flows[k].when == When::Period ? flows[k].period : static_cast<std::int64_t>(k);
    return t;
}

// base^(sign · e_k / unit) for every flow k, e_k >= 0, visited in the order
// given (e ascending). Each factor is the previous one times base to the gap
// (one multiplication, the gap's power computed once), re-anchored on a
// power of its own every kAnchor flows so that the roundings of the chain
// of products stay near those of a single power.
std::vector<long double> powersInOrder(const std::vector<std::int64_t> &e, const std::vector<std::size_t> &order,
                                       long double base, long double unit, long double sign)
{
    constexpr int kAnchor = 64;
    constexpr std::int64_t kCachedGaps = 4096;
    std::vector<long double> out(e.size());
    // Indexed by gap, with -1 marking a power not yet computed. The mark cannot clash with a real
    // entry, because a power of a positive base is not negative.
    std::vector<long double> gapPower;
    const auto power = [&](std::int64_t n) { return std::pow(base, sign * static_cast<long double>(n) / unit); };
    std::int64_t previous = 0;
    long double factor = 1;
    // Starting at the limit makes the first flow visited take a power of its own, whatever its
    // exponent.
    int sinceAnchor = kAnchor;
    for (std::size_t k : order) {
        const std::int64_t gap = e[k] - previous;
        if (gap != 0 || sinceAnchor == kAnchor) {
            // For exponents 0, 1, 2, 5 the first factor is computed directly, the next two
            // multiply by the same cached power of gap 1, and the last by the power of gap 3. A
            // gap of kCachedGaps or more is computed directly, which also bounds the size of the
            // cache.
            if (sinceAnchor >= kAnchor || gap < 0 || gap >= kCachedGaps) {
                factor = power(e[k]);
                sinceAnchor = 0;
            } else {
                if (gapPower.size() <= static_cast<std::size_t>(gap))
                    gapPower.resize(static_cast<std::size_t>(gap) + 1, -1.0L);
                // The reference must be taken after the resize, which may move the elements.
                long double &g = gapPower[static_cast<std::size_t>(gap)];
                if (g < 0)
                    g = power(gap);
                factor *= g;
                ++sinceAnchor;
            }
            previous = e[k];
        }
        out[k] = factor;
    }
    return out;
}

std::optional<long double> finite(long double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    return x;
}

} // namespace

// The fields are checked from left to right and the first fault ends the reading, so flow is set
// only when all three are accepted. A blank when leaves the default kind of Flow in place.
FlowReading readFlow(std::string_view when, std::string_view amount, std::string_view note, Separators separators,
                     std::size_t row)
{
    FlowReading out;
    Flow f;
    const std::string_view w = trimmed(when);
    if (!w.empty()) {
        std::int64_t period = -1;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), period);
        // The whole text must be digits: in "2024-01-05" from_chars stops after 2024, short of the
        // end, so the text goes on to parseDate. So does a number beyond kLastPeriod.
        if (ec == std::errc() && end == w.data() + w.size() && period >= 0 && period <= kLastPeriod) {
            f.when = When::Period;
            f.period = period;
        } else if (const std::optional<dates::Date> d = dates::parseDate(w)) {
            f.when = When::Date;
            f.date = *d;
        } else {
            out.error = m::flowsAt(row, kColumnWhen) + failures::quoted(when) + std::string(m::kFlowsNotWhen);
            return out;
        }
    }
    const std::optional<std::int64_t> cents = readCents(amount, separators);
    if (!cents) {
        out.error = m::flowsAt(row, kColumnAmount) + failures::quoted(amount) + std::string(m::kFlowsNotAmount);
        return out;
    }
    f.cents = *cents;
    if (codePointCount(note) > kLongestNote) {
        out.error = m::flowsAt(row, kColumnNote) + std::string(m::kFlowsNoteTooLong);
        return out;
    }
    f.note = std::string(note);
    out.flow = std::move(f);
    return out;
}

// Notes are ignored, and only the time field that belongs to the kind is compared, since the other
// one has no meaning for that flow.
bool countAlike(const Flow &a, const Flow &b)
{
    if (a.when != b.when || a.cents != b.cents)
        return false;
    switch (a.when) {
    case When::Period:
        return a.period == b.period;
    case When::Date:
        return a.date == b.date;
    case When::Position:
        return true;
    }
    return false;
}

std::string whenText(const Flow &flow)
{
    switch (flow.when) {
    case When::Period:
        return std::to_string(flow.period);
    case When::Date:
        return dates::formatDate(flow.date);
    case When::Position:
        break;
    }
    return {};
}

std::string tooMany(std::size_t row, int column)
{
    return m::flowsAt(row, column) + std::string(m::kFlowsTooMany);
}

// The first row sets the kind for the whole series and, for dates, the earliest day allowed. Later
// rows may be in any order among themselves, so each can be checked without looking at its
// neighbours. An empty string means no fault.
std::string checkAgainstFirst(const Flow &first, const Flow &f, std::size_t row)
{
    if (f.when != first.when)
        return m::flowsAt(row, kColumnWhen) + substitute(m::kFlowsMixed, kindName(first.when));
    if (f.when == When::Date && dates::serial(f.date) < dates::serial(first.date))
        return m::flowsAt(row, kColumnWhen) +
               substitute(substitute(m::kFlowsDateBeforeFirst, dates::formatDate(f.date)),
                          dates::formatDate(first.date), "%2");
    return {};
}

std::string checkSeries(const std::vector<Flow> &flows)
{
    if (flows.size() > kMostFlows)
        return tooMany(kMostFlows + 1);
    // Faults are reported with rows counted from 1, hence k + 1 for index k.
    for (std::size_t k = 1; k < flows.size(); ++k)
        if (std::string fault = checkAgainstFirst(flows.front(), flows[k], k + 1); !fault.empty())
            return fault;
    return {};
}

// The figures are filled in stages: present value, period roots, modified rate, dated figures,
// then the paybacks, which reuse the discount factors computed earlier. When a stop is requested
// the function returns early, and out then holds only the figures reached so far, with no error
// set.
Figures computeFigures(const std::vector<Flow> &flows, const Rates &rates, std::stop_token stop)
{
    Figures out;
    out.count = flows.size();
    if (flows.empty()) {
        out.error = std::string(m::kFlowsNone);
        return out;
    }
    if (std::string fault = checkSeries(flows); !fault.empty()) {
        out.error = std::move(fault);
        return out;
    }
    out.dated = flows.front().when == When::Date;
    const std::vector<std::int64_t> t = periodsOf(flows);
    bool paid = false, received = false;
    // A zero amount counts as neither paid nor received, so a series of zeros has no sign change.
    for (const Flow &f : flows) {
        paid = paid || f.cents < 0;
        received = received || f.cents > 0;
    }
    out.signChanges = paid && received;

    // In time order (a stable sort keeps rows of one period as written).
    std::vector<std::size_t> order(flows.size());
    // Row indices are sorted, not the flows, so the factor vectors stay indexed by row and fit
    // flows[k] directly.
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto sortBy = [&order](const std::vector<std::int64_t> &time) {
        const auto earlier = [&time](std::size_t a, std::size_t b) { return time[a] < time[b]; };
        if (!std::is_sorted(order.begin(), order.end(), earlier))
            std::stable_sort(order.begin(), order.end(), earlier);
    };
    std::vector<std::int64_t> days;
    if (out.dated) {
        days.resize(flows.size());
        const std::int64_t first = dates::serial(flows.front().date);
        // Days are counted from the first row. checkSeries has refused earlier dates, so no
        // exponent passed to powersInOrder is negative.
        for (std::size_t k = 0; k < flows.size(); ++k)
            days[k] = dates::serial(flows[k].date) - first;
        sortBy(days);
    } else {
        sortBy(t);
    }
    // The period figures of a dated series count its rows: already in order.
    std::vector<std::size_t> periodOrder;
    if (out.dated) {
        periodOrder.resize(flows.size());
        std::iota(periodOrder.begin(), periodOrder.end(), std::size_t{0});
    }
    // The discount factors over t need an order in which t ascends. In a dated series order
    // follows the days, while t is the row number, so the two orders may differ.
    const std::vector<std::size_t> &byPeriod = out.dated ? periodOrder : order;

    out.rated = rates.rate.has_value();
    std::vector<long double> periodFactors, dayFactors;
    if (rates.rate) {
        const long double base = 1.0L + *rates.rate;
        periodFactors = powersInOrder(t, byPeriod, base, 1, -1);
        long double sum = 0;
        for (std::size_t k = 0; k < flows.size(); ++k)
            sum += static_cast<long double>(flows[k].cents) / 100.0L * periodFactors[k];
        out.npv = finite(sum);
        if (out.npv)
            out.npvSpreadsheet = finite(sum / base);
    }

    std::vector<Term> terms(flows.size());
    // Amounts stay in cents: scaling every flow alike does not move the roots, and whole cents up
    // to kLargestCents are exact in a double.
    for (std::size_t k = 0; k < flows.size(); ++k)
        terms[k] = {t[k], static_cast<double>(flows[k].cents)};
    if (out.signChanges)
        out.irr = findRoots(terms, 1.0, kLowestRate, kHighestRate, stop);
    if (stop.stop_requested())
        return out;

    // Amounts received grow at the reinvestment rate up to the last period, and amounts paid are
    // discounted at the finance rate back to the first. For -100, 60, 60 at periods 0, 1, 2 with
    // both rates at 10 %, future is 66 + 60 = 126 and present is 100, so the result is the square
    // root of 1.26 less 1, about 12.25 %.
    if (rates.finance && rates.reinvest && out.signChanges) {
        const auto [lowest, highest] = std::minmax_element(t.begin(), t.end());
        const std::int64_t span = *highest - *lowest;
        // With all flows in one period there is no span to take a root over, and the division
        // below would be by zero.
        if (span > 0) {
            std::vector<std::int64_t> at(t.size()), toEnd(t.size());
            for (std::size_t k = 0; k < t.size(); ++k) {
                at[k] = t[k] - *lowest;
                toEnd[k] = span - at[k];
            }
            // toEnd falls as time rises, so the order is reversed to give powersInOrder ascending
            // exponents.
            const std::vector<std::size_t> backwards(byPeriod.rbegin(), byPeriod.rend());
            const std::vector<long double> reinvested = powersInOrder(toEnd, backwards, 1.0L + *rates.reinvest, 1, 1);
            const std::vector<long double> financed = powersInOrder(at, byPeriod, 1.0L + *rates.finance, 1, -1);
            long double future = 0, present = 0;
            for (std::size_t k = 0; k < flows.size(); ++k) {
                const long double amount = static_cast<long double>(flows[k].cents) / 100.0L;
                if (amount > 0)
                    future += amount * reinvested[k];
                else
                    present -= amount * financed[k];
            }
            // This is the span-th root of future / present, less 1. expm1 keeps the digits that
            // subtracting 1 would lose when the rate is close to zero.
            if (present > 0 && future > 0)
                out.mirr = finite(std::expm1(std::log(future / present) / static_cast<long double>(span)));
        }
    }

    if (stop.stop_requested())
        return out;
    if (out.dated) {
        if (rates.rate) {
            // Exponents are days over 365: at 10 %, a flow 730 days after the first is divided by
            // 1.1 squared.
            dayFactors = powersInOrder(days, order, 1.0L + *rates.rate, 365, -1);
            long double sum = 0;
            for (std::size_t k = 0; k < flows.size(); ++k)
                sum += static_cast<long double>(flows[k].cents) / 100.0L * dayFactors[k];
            out.xnpv = finite(sum);
        }
        // The same vector is refilled with days in place of periods, so this must come after the
        // search for irr.
        for (std::size_t k = 0; k < flows.size(); ++k)
            terms[k] = {days[k], static_cast<double>(flows[k].cents)};
        if (out.signChanges)
            out.xirr = findRoots(terms, 365.0, kLowestRate, kHighestRate, stop);
        if (stop.stop_requested())
            return out;
    }

    // Paid back at the flow from which the cumulative sum never again falls
    // below zero; never when it ends below zero. Sums are in cents, and a
    // discounted one counts as its amount rounded half-up to the cent, as
    // it would be shown (so an exact break-even is one).
    const auto payback = [&](auto value) {
        Payback p;
        p.known = true;
        long double sum = 0;
        std::optional<std::size_t> from;
        // Cumulative sums of -100, -40, 20, -10, 10 set from at the third flow, clear it at the
        // fourth and set it again at the fifth, which is the one reported. The walk must follow
        // time order, since the rows may not.
        for (std::size_t k : order) {
            sum += value(k);
            if (std::floor(sum + 0.5L) < 0)
                from.reset();
            else if (!from)
                from = k;
        }
        if (from) {
            p.reached = true;
            p.period = t[*from];
            if (out.dated)
                p.date = flows[*from].date;
        }
        return p;
    };
    // Cents are summed exactly: long double holds every sum of 100 000 of them.
    out.payback = payback([&](std::size_t k) { return static_cast<long double>(flows[k].cents); });
    if (rates.rate) {
        // A dated series discounts by days, so its discounted payback agrees with xnpv and not
        // with npv. dayFactors has been filled by now, because the dated stage ran with the same
        // rate.
        const std::vector<long double> &factors = out.dated ? dayFactors : periodFactors;
        out.discountedPayback =
            payback([&](std::size_t k) { return static_cast<long double>(flows[k].cents) * factors[k]; });
    }
    return out;
}

// The figures must come from the same flows, since their roots choose the range of rates and their
// dated flag chooses between days and periods. Points come back as a rate in per cent and a value
// in money.
std::vector<ProfilePoint> valueProfile(const std::vector<Flow> &flows, const Figures &figures, int points,
                                       std::stop_token stop)
{
    std::vector<ProfilePoint> out;
    // Fewer than two points would make the step's divisor, points - 1, zero or negative.
    if (!figures.error.empty() || flows.empty() || points < 2)
        return out;
    const RootSearch &roots = figures.dated ? figures.xirr : figures.irr;
    double lo = -0.5, hi = 1.0;
    if (!roots.roots.empty()) {
        const double first = roots.roots.front().rate, last = roots.roots.back().rate;
        // The first and last roots are taken as the lowest and highest. A single root at 0.1 gets
        // the minimum margin of 0.2, so the range is -0.1 to 0.3 unless kHighestRate cuts it. The
        // floor of -0.95 keeps 1 + rate above zero.
        const double margin = std::max(0.2, (last - first) / 2);
        lo = std::max(-0.95, first - margin);
        hi = std::min(kHighestRate, last + margin);
    }
    const std::vector<std::int64_t> t = periodsOf(flows);
    const std::int64_t firstDay = figures.dated ? dates::serial(flows.front().date) : 0;
    std::vector<Term> terms(flows.size());
    // Amounts are in money here, not cents as in computeFigures, because the values themselves are
    // returned and not just the rates where they vanish.
    for (std::size_t j = 0; j < flows.size(); ++j)
        terms[j] = {figures.dated ? dates::serial(flows[j].date) - firstDay : t[j],
                    static_cast<double>(flows[j].cents) / 100.0};
    std::vector<double> rates(static_cast<std::size_t>(points));
    for (int k = 0; k < points; ++k)
        rates[static_cast<std::size_t>(k)] = lo + (hi - lo) * k / (points - 1);
    const std::vector<double> values = valuesAt(terms, figures.dated ? 365.0 : 1.0, rates, stop);
    out.reserve(rates.size());
    for (std::size_t k = 0; k < rates.size(); ++k)
        if (std::isfinite(values[k]) && std::fabs(values[k]) < 1e300)
            out.push_back({rates[k] * 100, values[k]});
    return out;
}

namespace {

// The tests run from the least known to the most: not computed for want of a rate, computed but
// not reached, then a date for a dated series or else the period.
std::string paybackText(const Payback &p, Separators)
{
    if (!p.known)
        return std::string(m::kFlowsNoRate);
    if (!p.reached)
        return std::string(m::kFlowsNever);
    if (p.date)
        return dates::formatDate(*p.date);
    return std::string(m::kFlowsPeriod) + std::to_string(p.period);
}

// Each root adds one entry to texts, even when its rate is too large to write, so the list and the
// count in the sentence agree. A multiple root is one entry with a remark, and the sentence then
// gains a second part. An incomplete search adds its own remark, even when no root was found.
void describeRoots(const RootSearch &search, bool signChanges, Separators sep, std::vector<std::string> &texts,
                   std::string &sentence)
{
    if (!signChanges) {
        sentence = std::string(m::kFlowsNoSignChange);
        return;
    }
    bool multiple = false;
    for (const Root &r : search.roots) {
        std::string text = rateText(r.rate, sep).value_or(std::string(m::kFlowsTooLarge));
        if (r.multiple) {
            text += m::kFlowsDoubleRoot;
            multiple = true;
        }
        texts.push_back(std::move(text));
    }
    if (search.roots.empty())
        sentence = std::string(m::kFlowsNoRoot);
    else if (search.roots.size() == 1)
        sentence = std::string(m::kFlowsOneRoot);
    else
        sentence = substitute(m::kFlowsSeveralRoots, std::to_string(search.roots.size()));
    if (multiple)
        sentence += " " + std::string(m::kFlowsMultipleRoot);
    if (!search.complete)
        sentence += " " + std::string(m::kFlowsIncomplete);
}

// asked must be tested first: without a rate the value is empty as well, and would otherwise be
// reported as too large.
std::string moneyOr(const std::optional<long double> &v, bool asked, Separators sep)
{
    if (!asked)
        return std::string(m::kFlowsNoRate);
    if (!v)
        return std::string(m::kFlowsTooLarge);
    return moneyText(*v, sep).value_or(std::string(m::kFlowsTooLarge));
}

} // namespace

FiguresText describe(const Figures &f, Separators sep)
{
    FiguresText out;
    if (!f.error.empty()) {
        out.error = f.error;
        return out;
    }
    const bool rated = f.rated;
    out.npv = moneyOr(f.npv, rated, sep);
    out.npvSpreadsheet = moneyOr(f.npvSpreadsheet, rated, sep);
    describeRoots(f.irr, f.signChanges, sep, out.irr, out.irrSentence);
    // An empty mirr gets the same sentence whatever the cause: a rate not given, no sign change,
    // flows all in one period, or a result that is not finite.
    out.mirr =
        f.mirr ? rateText(*f.mirr, sep).value_or(std::string(m::kFlowsTooLarge)) : std::string(m::kFlowsMirrNeeds);
    if (f.dated) {
        out.xnpv = moneyOr(f.xnpv, rated, sep);
        describeRoots(f.xirr, f.signChanges, sep, out.xirr, out.xirrSentence);
    } else {
        out.xnpv = std::string(m::kFlowsNeedDates);
        out.xirrSentence = std::string(m::kFlowsNeedDates);
    }
    out.payback = paybackText(f.payback, sep);
    out.discountedPayback = paybackText(f.discountedPayback, sep);
    return out;
}

// The changed series is checked as a whole before it replaces flows_, so a refused change leaves
// the sheet as it was. The string returned is the fault, empty on success, as in the other methods
// that change the sheet.
std::string FlowSheet::tryChange(std::vector<Flow> changed)
{
    if (std::string fault = checkSeries(changed); !fault.empty())
        return fault;
    flows_ = std::move(changed);
    return {};
}

std::string FlowSheet::add(Flow flow)
{
    if (flows_.size() >= kMostFlows)
        return tooMany(flows_.size() + 1);
    // Only the new row can be at fault.
    if (!flows_.empty())
        if (std::string fault = checkAgainstFirst(flows_.front(), flow, flows_.size() + 1); !fault.empty())
            return fault;
    flows_.push_back(std::move(flow));
    return {};
}

std::string FlowSheet::insert(std::size_t row, Flow flow)
{
    // row counts from 0, and a row equal to the size appends. Inserting at 0 makes the new flow
    // the reference for all the others, which is why the whole series is checked again.
    if (row > flows_.size())
        return std::string(m::kFlowsNoSuchRow);
    if (flows_.size() >= kMostFlows)
        return tooMany(row + 1);
    std::vector<Flow> changed = flows_;
    changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(row), std::move(flow));
    return tryChange(std::move(changed));
}

std::string FlowSheet::replace(std::size_t row, Flow flow)
{
    if (row >= flows_.size())
        return std::string(m::kFlowsNoSuchRow);
    if (row == 0) {
        // Every row is checked against the first.
        std::vector<Flow> changed = flows_;
        changed[row] = std::move(flow);
        return tryChange(std::move(changed));
    }
    // Only the row itself can be at fault: no copy of the series.
    if (std::string fault = checkAgainstFirst(flows_.front(), flow, row + 1); !fault.empty())
        return fault;
    flows_[row] = std::move(flow);
    return {};
}

// Removing the first row hands its role to the next one, so this can be refused: with 1, 10 and 5
// March, dropping the first would leave 5 March before the new first date. Removing the only row
// is accepted and leaves the sheet empty.
std::string FlowSheet::remove(std::size_t row)
{
    if (row >= flows_.size())
        return std::string(m::kFlowsNoSuchRow);
    std::vector<Flow> changed = flows_;
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(row));
    return tryChange(std::move(changed));
}

std::string FlowSheet::move(std::size_t from, std::size_t to)
{
    if (from >= flows_.size() || to >= flows_.size())
        return std::string(m::kFlowsNoSuchRow);
    std::vector<Flow> changed = flows_;
    Flow f = std::move(changed[from]);
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(from));
    // to is the final index of the row, counted after the erase: moving 0 to 2 in A B C D gives B
    // C A D. When to is the last index, it equals the shortened size and the insertion appends.
    changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(to), std::move(f));
    return tryChange(std::move(changed));
}

std::string FlowSheet::replaceAll(std::vector<Flow> flows)
{
    return tryChange(std::move(flows));
}

namespace {

// Blank text clears the rate, and text that is not a rate leaves both the old rate and its old
// text in place. The two change together, so the stored text matches the number used.
std::string setRateText(std::string_view text, Separators sep, std::optional<double> &rate, std::string &stored)
{
    const std::string_view t = trimmed(text);
    if (t.empty()) {
        rate.reset();
        stored.clear();
        return {};
    }
    const std::optional<double> r = readRate(t, sep);
    if (!r)
        return failures::quoted(text) + std::string(m::kFlowsRateNotValid);
    rate = r;
    stored = std::string(t);
    return {};
}

} // namespace

std::string FlowSheet::setRate(std::string_view text, Separators separators)
{
    return setRateText(text, separators, rates_.rate, rateText_);
}

// This rate discounts the amounts paid in the modified rate, and setReinvest gives the growth of
// those received. computeFigures needs both, and setRate does not stand in for either.
std::string FlowSheet::setFinance(std::string_view text, Separators separators)
{
    return setRateText(text, separators, rates_.finance, financeText_);
}

std::string FlowSheet::setReinvest(std::string_view text, Separators separators)
{
    return setRateText(text, separators, rates_.reinvest, reinvestText_);
}

} // namespace velmora::cashflows

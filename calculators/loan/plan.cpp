// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/loan/plan.h"

#include "calculators/loan/amortisation.h"
#include "messages/messages.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora {
namespace {

__extension__ typedef __int128 Wide;

// The largest amount a plan holds: a million rows of it still add up within
// 64 bits, and the window arithmetic keeps its cents exact in a double.
constexpr Cents kMaxCents = 1000000000000; // 10 000 000 000,00
constexpr std::int64_t kMaxRows = 1000000;

[[noreturn]] void refuse(std::string_view message)
{
    throw CalcFailure(std::string(message));
}

void addTo(Cents &total, Cents amount)
{
    if (__builtin_add_overflow(total, amount, &total))
        refuse(messages::kPlanAmountsTooLarge);
}

void checkCents(Cents c)
{
    if (c > kMaxCents || c < -kMaxCents)
        refuse(messages::kPlanAmountsTooLarge);
}

// num / den rounded half-up, for num >= 0 and den > 0.
Cents divHalfUp(Wide num, Wide den)
{
    return static_cast<Cents>((2 * num + den) / (2 * den));
}

// A percentage of an amount, half-up to the cent.
Cents percentOf(Cents amount, PlanPercent percent)
{
    return divHalfUp(Wide(amount) * percent, Wide(kPercentUnit) * 100);
}

std::string labelNumber(std::int64_t k)
{
    return std::to_string(k);
}

[[noreturn]] void refuseOutside(std::string_view what, std::int64_t after, std::int64_t last)
{
    throw CalcFailure(std::string(what) + labelNumber(after) + std::string(messages::kPlanOutsideEnd) +
                      labelNumber(last) + ".");
}

// Exact cents: the debt is a whole number of cents and every interest is
// rounded half-up to the cent.
struct CentsArithmetic {
    using Balance = Cents;
    PlanPercent tan = 0;
    std::int64_t perYear = 12;
    Wide den = 0;

    void setRate(PlanPercent t)
    {
        tan = t;
        den = Wide(kPercentUnit) * 100 * perYear;
    }
    Balance start(Cents capital) const { return capital; }
    Cents interest(Balance b) const
    {
        std::int64_t num = 0;
        if (!__builtin_mul_overflow(b, tan, &num) && den <= INT64_MAX / 2 && num <= INT64_MAX / 2) {
            const auto d = static_cast<std::int64_t>(den);
            return (2 * num + d) / (2 * d);
        }
        return divHalfUp(Wide(b) * tan, den);
    }
    Cents shown(Balance b) const { return b; }
    // The balance after paying `instalment` of which `interest` is interest.
    Balance repay(Balance b, Cents instalment, Cents interest) const { return b - (instalment - interest); }
    // The instalment that pays the balance and its interest.
    Cents settle(Balance b, Cents /*instalment*/, Cents interest) const { return b + interest; }
    Cents due(Balance b, Cents interest) const { return b + interest; }
    Balance less(Balance b, Cents amount) const { return b - amount; }
    bool atMost(Balance b, Cents amount) const { return b <= amount; }
    // The constant instalment repaying b over `periods` periods, half-up to the cent.
    Cents annuity(Balance b, std::int64_t periods) const
    {
        if (tan == 0)
            return divHalfUp(Wide(b), Wide(periods));
        const long double i = static_cast<long double>(tan) / (static_cast<long double>(kPercentUnit) * 100 * perYear);
        const long double discount = -std::expm1(-static_cast<long double>(periods) * std::log1p(i));
        const long double r = static_cast<long double>(b) * i / discount;
        return static_cast<Cents>(std::floor(r + 0.5L));
    }
    Cents part(Balance b, std::int64_t periods) const { return divHalfUp(Wide(b), Wide(periods)); }
    Cents principalLeft(Balance b) const { return b; }
};

// The loan windows' arithmetic: the debt is never rounded, each interest is
// rounded half-up to cents by the windows' four operations.
struct WindowArithmetic {
    using Balance = double;
    Numbers n;
    CalcValue rate; // a fraction, as the windows hold it
    CalcValue perYearValue;

    static Cents cents(double roundedToCents) { return std::llround(roundedToCents * 100); }
    static double euros(Cents c) { return static_cast<double>(c) / 100; }

    void setRate(PlanPercent t)
    {
        rate = n.div(CalcValue(static_cast<double>(t) / static_cast<double>(kPercentUnit)), CalcValue(100));
    }
    Balance start(Cents capital) const { return euros(capital); }
    Cents interest(Balance b) const
    {
        return cents(periodInterest(n, CalcValue(b), rate, perYearValue).storedNumber());
    }
    Cents shown(Balance b) const { return static_cast<Cents>(std::floor(b * 100 + 0.5)); }
    Balance repay(Balance b, Cents instalment, Cents interest) const
    {
        CalcValue balance(b);
        repayPrincipal(n, balance, CalcValue(euros(instalment)), CalcValue(euros(interest)));
        return balance.storedNumber();
    }
    Cents settle(Balance b, Cents instalment, Cents interest) const
    {
        const double after = repay(b, instalment, interest);
        return cents(n.roundHalfUp(n.add(CalcValue(euros(instalment)), CalcValue(after)), 2).storedNumber());
    }
    Cents due(Balance b, Cents interest) const
    {
        return cents(n.roundHalfUp(n.add(CalcValue(b), CalcValue(euros(interest))), 2).storedNumber());
    }
    Balance less(Balance b, Cents amount) const { return n.sub(CalcValue(b), CalcValue(euros(amount))).storedNumber(); }
    bool atMost(Balance b, Cents amount) const { return b <= euros(amount); }
    Cents annuity(Balance b, std::int64_t periods) const
    {
        return cents(windowAnnuityPayment(n, rate, perYearValue, CalcValue(b), periods).storedNumber());
    }
    Cents part(Balance b, std::int64_t periods) const
    {
        return cents(n.roundHalfUp(n.div(CalcValue(b), CalcValue(static_cast<double>(periods))), 2).storedNumber());
    }
    Cents principalLeft(Balance b) const { return shown(b); }
};

// The technical pre-amortisation: the capital's interest for the days before
// the plan at TAN / 36 500, half-up to the cent.
Cents technicalOf(const PlanConditions &c)
{
    if (c.preTechnicalDays <= 0)
        return 0;
    return divHalfUp(Wide(c.capital) * c.tan * c.preTechnicalDays, Wide(36500) * kPercentUnit);
}

struct Run {
    std::vector<PlanRow> rows;
    Cents firstInstalment = 0;
    Cents penalties = 0;
    std::int64_t shortFrom = 0;
    std::int64_t periodsEarly = 0;        // the rows the plan ends before its fixed term
    std::int64_t termRows = 0;            // that term, in instalments
    std::vector<PlanExtraOutcome> extras; // in the order given
    std::optional<Cents> newInstalment;
};

// Runs the plan of the conditions with arithmetic A; extras as given (the
// caller passes none for the plan without early repayments).
// Storage worth filling for a plan of `needed` items: large enough, and not
// so much larger that the plan would hold memory it never uses.
template <class T> void keepIfFits(std::vector<T> &storage, std::size_t needed)
{
    if (storage.capacity() < needed || storage.capacity() / 2 > needed)
        std::vector<T>().swap(storage);
    storage.clear();
}

template <class A>
Run runPlan(const PlanConditions &c, A a, const std::vector<PlanExtra> &extras, std::vector<PlanRow> &&storage)
{
    Run out;
    const bool french = c.method == PlanMethod::French;
    const std::int64_t pre = c.preFinancialPeriods;
    const bool termGiven = !c.instalment || c.windowTerm;
    std::int64_t end = 0; // the last row when the term is fixed; 0: until repaid
    if (termGiven)
        end = pre + c.perYear * c.termMilli / 1000;
    const auto expected = static_cast<std::size_t>(end ? end + 1 : 64);
    if (end)
        keepIfFits(storage, expected);
    else
        std::vector<PlanRow>().swap(storage);
    out.rows = std::move(storage);
    out.rows.reserve(expected);

    std::vector<PlanRateChange> changes = c.rateChanges;
    std::stable_sort(changes.begin(), changes.end(), [](auto &x, auto &y) { return x.after < y.after; });
    // The early repayments by instalment, each with its place in the list given.
    std::vector<std::size_t> exOrder(extras.size());
    for (std::size_t k = 0; k < exOrder.size(); ++k)
        exOrder[k] = k;
    std::stable_sort(exOrder.begin(), exOrder.end(),
                     [&](std::size_t x, std::size_t y) { return extras[x].after < extras[y].after; });
    std::vector<PlanExtra> ex;
    ex.reserve(extras.size());
    for (std::size_t k : exOrder)
        ex.push_back(extras[k]);
    out.extras.resize(extras.size());

    a.setRate(c.tan);
    PlanPercent tan = c.tan;
    typename A::Balance bal = a.start(c.capital);
    Cents instalment = c.instalment.value_or(0); // French: the constant instalment
    Cents part = 0;                              // Italian: the principal part
    bool started = false;

    // The last row of the plan from row r on, with the current instalment and
    // rate, when the term is not fixed.
    const auto endFrom = [&](typename A::Balance b, std::int64_t r) -> std::int64_t {
        if (end)
            return end;
        if (!french)
            return r + static_cast<std::int64_t>((Wide(a.principalLeft(b)) + part - 1) / part);
        for (std::int64_t j = r + 1;; ++j) {
            if (j > kMaxRows)
                refuse(messages::kPlanTooLong);
            const Cents i = a.interest(b);
            if (a.due(b, i) <= instalment)
                return j;
            if (instalment <= i)
                refuse(messages::kScheduleNeverRepaid);
            b = a.repay(b, instalment, i);
        }
    };

    const Cents technical = technicalOf(c);
    if (c.preTechnicalDays > 0 && c.preTechnicalApart) {
        PlanRow row;
        row.number = 0;
        row.kind = PlanRowKind::PreTechnical;
        row.instalment = row.interest = technical;
        row.balance = c.capital;
        row.tan = c.tan;
        out.rows.push_back(row);
    }

    std::size_t nextChange = 0, nextExtra = 0;
    PlanRow row;
    for (std::int64_t r = 1;; ++r) {
        if (r > kMaxRows)
            refuse(messages::kPlanTooLong);
        // Rate changes from this row on.
        while (nextChange < changes.size() && changes[nextChange].after + 1 == r) {
            const PlanRateChange &ch = changes[nextChange++];
            // The instalment is set when the plan starts; an Italian plan
            // keeps its principal part, so only the interest changes.
            const bool recompute = started && french;
            const std::int64_t currentEnd = recompute ? endFrom(bal, r - 1) : 0;
            tan = ch.tan;
            a.setRate(tan);
            if (!recompute)
                continue;
            if (ch.keep == RateKeep::Instalment) {
                if (instalment > a.interest(bal)) {
                    end = 0;
                    continue;
                }
                if (!out.shortFrom)
                    out.shortFrom = r;
            }
            instalment = a.annuity(bal, currentEnd - (r - 1));
            checkCents(instalment);
        }
        if (!started && r == pre + 1) {
            started = true;
            if (french) {
                if (!c.instalment)
                    instalment = a.annuity(bal, end - pre);
                out.firstInstalment = instalment;
            } else {
                part = a.part(bal, end - pre);
            }
            checkCents(instalment);
        }

        row = PlanRow{};
        row.number = r;
        row.tan = tan;
        const Cents interest = a.interest(bal);
        row.interest = interest;
        bool last = false;
        if (!started) {
            row.kind = PlanRowKind::PreFinancial;
            row.instalment = interest;
            row.balance = a.shown(bal);
        } else if (french) {
            if (r == pre + 1 && !termGiven && instalment <= interest)
                refuse(messages::kScheduleNeverRepaid);
            // Every plan ends at the row that clears the debt: an instalment
            // larger than the one repaying the loan over its term repays it
            // sooner, as the loan windows' schedule does.
            if (r != end && a.due(bal, interest) <= instalment) {
                row.instalment = a.due(bal, interest);
                bal = a.less(bal, a.principalLeft(bal));
                row.balance = 0;
                last = true;
                if (end) {
                    out.periodsEarly = end - r;
                    out.termRows = end - pre;
                }
            } else if (r == end) {
                row.instalment = a.settle(bal, instalment, interest);
                row.balance = 0;
                last = true;
            } else {
                row.instalment = instalment;
                bal = a.repay(bal, instalment, interest);
                row.balance = a.shown(bal);
            }
            row.principal = row.instalment - interest;
        } else {
            const Cents left = a.principalLeft(bal);
            if (r == end || left <= part) {
                row.principal = left;
                last = true;
                row.balance = 0;
            } else {
                row.principal = part;
                bal = a.less(bal, part);
                row.balance = a.shown(bal);
            }
            row.instalment = row.principal + interest;
        }
        if (r == 1 && c.preTechnicalDays > 0 && !c.preTechnicalApart) {
            row.interest += technical;
            row.instalment += technical;
        }
        checkCents(row.instalment);
        checkCents(row.balance);
        row.costs = c.feeInstalment + c.insuranceInstalment;

        // Early repayments after this row.
        while (nextExtra < ex.size() && ex[nextExtra].after == r) {
            PlanExtraOutcome &outcome = out.extras[exOrder[nextExtra]];
            const PlanExtra &e = ex[nextExtra++];
            if (last)
                refuseOutside(messages::kExtraOutsidePlan, e.after, r);
            Cents amount = e.amount;
            if (a.atMost(bal, amount)) {
                amount = a.principalLeft(bal);
                bal = a.less(bal, amount);
                last = true;
                row.balance = 0;
                outcome.repaysAll = true;
            } else {
                bal = a.less(bal, amount);
                row.balance = a.shown(bal);
            }
            outcome.applied = amount;
            row.extra += amount;
            row.instalment += amount;
            row.principal += amount;
            const Cents penalty = percentOf(amount, c.penaltyPercent);
            row.costs += penalty;
            out.penalties += penalty;
            if (last || !started)
                continue; // before the plan starts its instalment is set from the balance left
            if (e.mode == ExtraMode::ShorterTerm) {
                end = 0;
            } else {
                const std::int64_t remaining = endFrom(bal, r) - r;
                if (remaining > 0) {
                    if (french) {
                        instalment = a.annuity(bal, remaining);
                        outcome.newInstalment = out.newInstalment = instalment;
                    } else {
                        part = a.part(bal, remaining);
                    }
                }
            }
        }
        if (c.statementCost && (r % c.perYear == 0 || last))
            row.costs += c.statementCost;
        out.rows.push_back(row);
        if (last)
            break;
    }
    if (nextExtra < ex.size())
        refuseOutside(messages::kExtraOutsidePlan, ex[nextExtra].after, out.rows.back().number);
    const std::int64_t lastRow = out.rows.back().number;
    for (const PlanRateChange &ch : changes)
        if (ch.after < 0 || ch.after >= lastRow)
            refuseOutside(messages::kPlanRateOutside, ch.after, lastRow);
    return out;
}

Run run(const PlanConditions &c, const std::vector<PlanExtra> &extras, std::vector<PlanRow> &&storage = {})
{
    if (c.rounding == PlanRounding::Cents) {
        CentsArithmetic a;
        a.perYear = c.perYear;
        return runPlan(c, a, extras, std::move(storage));
    }
    WindowArithmetic a;
    a.perYearValue = CalcValue(static_cast<double>(c.perYear));
    return runPlan(c, a, extras, std::move(storage));
}

// The discounted sum F(y) = sum amount e^(-y t), y = ln(1 + X), and its
// derivative, in one pass.
struct Discounted {
    double sum = 0;
    double slope = 0;
};

Discounted discounted(const TaegFlows &f, double y)
{
    // Horner over the equal periods: s = sum a_k v^k with v = e^(-y / perYear),
    // and ds its derivative in v, so that sum k a_k v^k = v ds.
    const double step = 1.0 / static_cast<double>(f.perYear);
    const double v = std::exp(-y * step);
    double s = 0, ds = 0;
    for (std::size_t k = f.amounts.size(); k-- > 0;) {
        const double a = s + static_cast<double>(f.amounts[k]);
        ds = ds * v + a;
        s = a * v;
    }
    const double w = std::exp(-y * f.offset);
    const double at = s + static_cast<double>(f.apart);
    return {w * at, -w * (f.offset * at + step * v * ds)};
}

} // namespace

std::optional<std::int64_t> computeTaeg(const TaegFlows &f, int *evaluations)
{
    int count = 0;
    const auto eval = [&](double y) {
        ++count;
        return discounted(f, y);
    };
    struct Report {
        int *to;
        int *count;
        ~Report()
        {
            if (to)
                *to = *count;
        }
    } report{evaluations, &count};

    Cents total = f.apart;
    for (Cents a : f.amounts)
        total += a;
    if (f.paidOut <= 0 || total <= 0)
        return std::nullopt;

    // g(y) = ln F(y) - ln paidOut is convex and decreasing (the log of a sum
    // of exponentials of y): Newton's steps from a point left of the root
    // climb to it without passing it, and g is nearly straight where the
    // root is far. Start at X = 0, or further left for a negative rate.
    const double target = std::log(static_cast<double>(f.paidOut));
    const auto g = [&](const Discounted &d) { return std::log(d.sum) - target; };
    double y = 0;
    Discounted d = eval(y);
    while (!(g(d) >= 0) && count < 8) {
        y = y == 0 ? -0.25 : y * 2;
        d = eval(y);
    }
    if (!(g(d) >= 0))
        return std::nullopt;
    while (count < 34 && g(d) > 0 && d.slope < 0) {
        const double next = y - g(d) * d.sum / d.slope;
        if (!(next > y) || next - y < 1e-12)
            break;
        y = next;
        d = eval(y);
    }
    // The rate in hundredths of a per cent, rounded half-up, settled by the
    // sign of f at the two ends of its rounding interval.
    const double x = std::expm1(y) * 10000;
    if (!std::isfinite(x) || x > 1e12)
        return std::nullopt;
    auto c = static_cast<std::int64_t>(std::floor(x + 0.5));
    const auto above = [&](double hundredths) {
        return g(eval(std::log1p(hundredths / 10000))) >= 0; // the root is at or above this rate
    };
    while (count < 40 && c > -9999 && !above(static_cast<double>(c) - 0.5))
        --c;
    while (count < 40 && above(static_cast<double>(c) + 0.5))
        ++c;
    return c;
}

Plan Plan::compute(const PlanConditions &c, PlanStorage &&reuse)
{
    if (c.capital <= 0)
        refuse(messages::kPlanNoCapital);
    checkCents(c.capital);
    if (c.method == PlanMethod::Italian && c.instalment && !c.windowTerm)
        refuse(messages::kPlanItalianNeedsTerm);
    if (!c.instalment || c.windowTerm) {
        if (c.termMilli <= 0)
            refuse(messages::kPlanNoTerm);
        if ((Wide(c.perYear) * c.termMilli) % 1000 != 0)
            refuse(messages::kPlanPeriodsNotWhole);
        if (Wide(c.perYear) * c.termMilli / 1000 + c.preFinancialPeriods > kMaxRows)
            refuse(messages::kPlanTooLong);
    }
    if (c.instalment && *c.instalment <= 0) {
        refuse(messages::planFieldError(messages::kPlanFieldInstalment, messages::kPlanNotPositive));
    }
    if (c.preFinancialPeriods >= kMaxRows)
        refuse(messages::kPlanTooLong);

    Plan p;
    p.c_ = c;
    Run main = run(c, c.extras, std::move(reuse.rows));
    p.rows_ = std::move(main.rows);
    PlanSummary &s = p.sum_;
    s.rounding = c.rounding;
    s.instalmentShortFrom = main.shortFrom;
    s.periodsEarly = main.periodsEarly;
    s.termRows = main.termRows;
    s.extras = std::move(main.extras);
    s.newInstalment = main.newInstalment;

    const Cents tax = percentOf(c.capital, c.taxPercent);
    const Cents withheld = tax + (c.feeWithheld ? c.feeUpfront : 0);
    s.paidOut = c.capital - withheld;
    if (s.paidOut <= 0)
        refuse(messages::kPlanCostsExceedCapital);
    s.upfrontApart = (c.feeWithheld ? 0 : c.feeUpfront) + c.insurancePremium;

    TaegFlows flows;
    flows.perYear = c.perYear;
    flows.offset = static_cast<double>(c.preTechnicalDays) / 365;
    flows.paidOut = s.paidOut - s.upfrontApart; // what is paid apart at the start nets against what is paid out
    Cents rowCosts = 0;
    s.rows = static_cast<std::int64_t>(p.rows_.size());
    flows.amounts.reserve(p.rows_.size());
    for (const PlanRow &r : p.rows_) {
        addTo(s.paid, r.instalment);
        addTo(s.principal, r.principal);
        addTo(s.interest, r.interest);
        addTo(rowCosts, r.costs);
        addTo(s.extraPaid, r.extra);
        if (r.number == 0)
            flows.apart += r.instalment + r.costs;
        else
            flows.amounts.push_back(r.instalment + r.costs);
    }
    s.penalties = main.penalties;
    s.instalment = main.firstInstalment;
    if (c.method == PlanMethod::Italian) {
        for (const PlanRow &r : p.rows_)
            if (r.kind == PlanRowKind::Regular) {
                s.instalment = r.instalment - r.extra - (r.number == 1 && !c.preTechnicalApart ? technicalOf(c) : 0);
                break;
            }
    }
    s.last = p.rows_.back().instalment - p.rows_.back().extra;
    s.costs = rowCosts + withheld + s.upfrontApart;
    s.totalDue = s.paid + rowCosts + s.upfrontApart;
    s.totalCost = s.totalDue - s.paidOut;
    if (!c.extras.empty()) {
        const Run plain = run(c, {});
        Cents plainInterest = 0;
        for (const PlanRow &r : plain.rows)
            plainInterest += r.interest;
        s.interestSaved = plainInterest - s.interest - s.penalties;
    }
    s.taeg = computeTaeg(flows, &s.taegEvaluations);
    return p;
}

std::vector<std::string> planNotes(const Plan &plan)
{
    std::vector<std::string> out;
    const PlanSummary &s = plan.summary();
    // An instalment of the plan's own is rounded to the cent; one given (a
    // loan window's) is said as it is.
    if (s.periodsEarly > 0)
        out.push_back(messages::repaidEarly(s.periodsEarly, s.termRows,
                                            plan.conditions().instalment ? messages::kInstalmentGiven
                                                                         : messages::kInstalmentRounded));
    if (s.instalmentShortFrom)
        out.push_back(std::string(messages::kPlanInstalmentShort) + std::to_string(s.instalmentShortFrom) + ".");
    if (!s.taeg)
        out.emplace_back(messages::kPlanNoTaeg);
    return out;
}

std::vector<PlanYear> Plan::years(std::vector<PlanYear> &&reuse) const
{
    std::vector<PlanYear> out;
    if (rows_.empty())
        return out;
    const std::int64_t perYear = std::max<std::int64_t>(1, c_.perYear);
    const auto expected = static_cast<std::size_t>(std::max<std::int64_t>(0, rows_.back().number - 1) / perYear + 2);
    keepIfFits(reuse, expected);
    out = std::move(reuse);
    out.reserve(expected);
    // The year changes only past the last instalment number of the current
    // one: a division at each new year, not at each row.
    std::int64_t lastOfYear = -1;
    for (const PlanRow &r : rows_) {
        if (out.empty() || r.number > lastOfYear) {
            const std::int64_t y = r.number == 0 ? 1 : (r.number - 1) / perYear + 1;
            if (out.empty() || out.back().year != y)
                out.push_back(PlanYear{y});
            lastOfYear = y * perYear;
        }
        PlanYear &t = out.back();
        t.instalments += r.instalment;
        t.principal += r.principal;
        t.interest += r.interest;
        t.costs += r.costs;
        t.extra += r.extra;
        t.balance = r.balance;
        ++t.rows;
    }
    return out;
}

} // namespace velmora

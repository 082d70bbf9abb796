// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/loan/schedule.h"

#include "calculators/loan/amortisation.h"
#include "messages/messages.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora {
namespace {

// The largest amount a row may hold: its cents stay exact in a double, and a
// million rows of them still add up within 64 bits.
constexpr double kMaxAmount = 1e10;

// The cents of a value the loop has already rounded to cents.
Cents centsOf(double roundedToCents)
{
    return std::llround(roundedToCents * 100);
}

// The cents of a value shown rounded half-up: Int(x * 100 + 0.5), the whole
// number that the rounding then divides by 100.
Cents roundedCents(double x)
{
    return static_cast<Cents>(std::floor(x * 100 + 0.5));
}

[[noreturn]] void refuse(std::string_view message)
{
    throw CalcFailure(std::string(message));
}

void addTo(Cents &total, Cents amount)
{
    if (__builtin_add_overflow(total, amount, &total))
        refuse(messages::kScheduleAmountsTooLarge);
}

void checkAmount(double x)
{
    if (!(std::fabs(x) <= kMaxAmount))
        refuse(messages::kScheduleAmountsTooLarge);
}

[[noreturn]] void refuseExtra(const Numbers &n, std::int64_t afterPeriod, std::int64_t end)
{
    throw CalcFailure(std::string(messages::kExtraOutsidePlan) + n.labelText(CalcValue(double(afterPeriod))) +
                      std::string(messages::kExtraOutsidePlanEnd) + n.labelText(CalcValue(double(end))) + ".");
}

} // namespace

std::vector<AppliedExtra> Schedule::appliedExtras() const
{
    std::vector<AppliedExtra> out;
    out.reserve(applied_.size());
    for (const Applied &a : applied_) {
        AppliedExtra e{a.afterPeriod, a.amountCents, a.repaysAll, std::nullopt};
        if (a.newPayment)
            e.newInstalment = centsOf(*a.newPayment);
        out.push_back(e);
    }
    return out;
}

bool Schedule::sameLoan(const Schedule &o) const
{
    const auto same = [](const CalcValue &a, const CalcValue &b) { return a.storedNumber() == b.storedNumber(); };
    return kind_ == o.kind_ && fixedLast_ == o.fixedLast_ && same(rateValue_, o.rateValue_) &&
           same(perYearValue_, o.perYearValue_) && first_.balance == o.first_.balance &&
           first_.payment == o.first_.payment && n_.separators().decimal == o.n_.separators().decimal &&
           n_.separators().grouping == o.n_.separators().grouping && summary_.form == o.summary_.form;
}

Schedule withKeptExtras(Schedule fresh, const Schedule *earlier)
{
    if (!earlier || earlier->extras().empty() || !fresh.sameLoan(*earlier))
        return fresh;
    try {
        return fresh.withExtras(earlier->extras());
    } catch (const CalcFailure &) {
        return fresh;
    }
}

std::string repaidEarlyText(const ScheduleSummary &s)
{
    if (s.periodsEarly <= 0)
        return {};
    if (s.kind == ScheduleKind::FirstPeriods)
        return messages::repaidBeforeFirstPeriods(s.term - s.periodsEarly, s.term);
    return messages::repaidEarly(s.periodsEarly, s.term,
                                 s.paymentRounded ? messages::kInstalmentRounded : messages::kInstalmentTyped);
}

Schedule Schedule::build(const LoanTerms &terms, const Numbers &n)
{
    return make(terms, n, static_cast<std::int64_t>(kMaxPeriods));
}

std::optional<Schedule> Schedule::buildUpTo(const LoanTerms &terms, const Numbers &n, std::int64_t most)
{
    try {
        return make(terms, n, std::min(most, static_cast<std::int64_t>(kMaxPeriods)));
    } catch (const CalcFailure &) {
        return std::nullopt;
    }
}

Schedule Schedule::make(const LoanTerms &terms, const Numbers &n, std::int64_t most)
{
    Schedule s(n);
    s.kind_ = terms.kind;
    // The rate as the loan windows hold it while the loop runs.
    s.rateValue_ = n.div(terms.rate, CalcValue(100));
    if (terms.kind != ScheduleKind::TermComputed) {
        // The counted loop's end, read once: N x A, or N1.
        const CalcValue periods = terms.kind == ScheduleKind::TermGiven ? n.mul(terms.perYear, terms.term) : terms.term;
        const double count = n.loopCount(periods);
        checkPeriodCount(n, count);
        if (count < 1)
            refuse(messages::kScheduleNoPeriod);
        if (count > static_cast<double>(most))
            refuse(messages::kScheduleTooLong);
        s.fixedLast_ = static_cast<std::int64_t>(count);
    }
    const double principal = n.read(terms.principal);
    const double perYear = n.read(terms.perYear);
    const double payment = n.read(terms.payment);
    checkAmount(principal);
    checkAmount(payment);
    s.perYearValue_ = CalcValue(perYear);
    s.perYearCount_ = perYear >= 1 ? static_cast<std::int64_t>(std::min(std::floor(perYear), kMaxPeriods)) : 1;
    // Every kind ends at the period that clears the debt: an instalment larger
    // than the one that repays the loan exactly over its term repays it sooner.
    s.first_ = State{principal, payment, roundedCents(payment), roundedCents(principal), true};

    ScheduleSummary &sum = s.summary_;
    sum.form = terms.form;
    sum.kind = terms.kind;
    sum.capital = roundedCents(principal);
    sum.rate = numberToText(n.read(terms.rate), n.separators());
    sum.perYear = numberToText(perYear, n.separators());
    sum.term = s.fixedLast_;
    sum.paymentRounded = terms.paymentRounded;
    s.run({}, most);
    s.baseInterest_ = sum.totalInterest;
    return s;
}

Schedule Schedule::withExtras(std::vector<ExtraRepayment> extras) const
{
    Schedule s = *this;
    s.run(extras, static_cast<std::int64_t>(kMaxPeriods));
    // Kept in the order applied, so that each lines up with what it did.
    std::stable_sort(extras.begin(), extras.end(),
                     [](const ExtraRepayment &a, const ExtraRepayment &b) { return a.afterPeriod < b.afterPeriod; });
    s.extras_ = std::move(extras);
    s.summary_.interestSaved = baseInterest_ - s.summary_.totalInterest;
    return s;
}

void Schedule::run(const std::vector<ExtraRepayment> &extras, std::int64_t most)
{
    // Extra repayments in period order, in list order within a period.
    std::vector<std::size_t> order(extras.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return extras[a].afterPeriod < extras[b].afterPeriod; });
    std::vector<double> amounts(extras.size());
    for (std::size_t e : order) {
        if (extras[e].afterPeriod < 1)
            refuseExtra(n_, extras[e].afterPeriod, end_); // the plan as shown before
        amounts[e] = n_.read(extras[e].amount);
        if (!(amounts[e] > 0))
            refuse(messages::kExtraNotPositive);
        checkAmount(amounts[e]);
    }

    applied_.clear();
    checkpoints_.clear();
    State s = first_;
    std::size_t nextOrder = 0;
    std::size_t nextApplied = 0;
    ScheduleRow row;
    Cents paid = 0, principal = 0, interest = 0, extraPaid = 0;
    for (std::int64_t k = 1;; ++k) {
        if (k > most)
            refuse(messages::kScheduleTooLong);
        if ((k - 1) % kCheckpointEvery == 0)
            checkpoints_.push_back(s);
        bool last = step(s, k, row, fixedLast_);
        if (k == 1 && !last) {
            if (kind_ == ScheduleKind::TermComputed && s.paymentCents <= row.interest)
                refuse(messages::kScheduleNeverRepaid);
            summary_.debtGrows = s.paymentCents < row.interest;
        }
        checkAmount(s.balance);
        while (nextOrder < order.size() && extras[order[nextOrder]].afterPeriod == k) {
            const ExtraRepayment &extra = extras[order[nextOrder]];
            if (last)
                refuseExtra(n_, k, k);
            Applied a;
            a.afterPeriod = k;
            a.amount = amounts[order[nextOrder]];
            a.amountCents = roundedCents(a.amount);
            if (a.amount >= s.balance) {
                // More than the debt left repays the debt as shown.
                a.repaysAll = true;
                a.amount = s.balance;
                a.amountCents = row.balance;
            } else if (extra.mode == ExtraMode::LowerInstalment) {
                // The same end as the loan has before this repayment.
                const std::int64_t remaining = endFrom(s, k) - k;
                a.newPayment = annuityPayment(n_.read(n_.sub(CalcValue(s.balance), CalcValue(a.amount))), remaining);
                checkAmount(*a.newPayment);
            }
            applied_.push_back(a);
            last = applyExtras(s, k, row, nextApplied);
            ++nextOrder;
        }
        addTo(paid, row.instalment);
        addTo(principal, row.principal);
        addTo(interest, row.interest);
        addTo(extraPaid, row.extra);
        if (last) {
            end_ = k;
            break;
        }
    }
    if (nextOrder < order.size())
        refuseExtra(n_, extras[order[nextOrder]].afterPeriod, end_);

    summary_.instalments = end_;
    summary_.instalment = first_.paymentCents;
    const Cents lastRegular = row.instalment - row.extra;
    summary_.lastInstalment.reset();
    if (lastRegular != first_.paymentCents)
        summary_.lastInstalment = lastRegular;
    summary_.totalPaid = paid;
    summary_.totalPrincipal = principal;
    summary_.totalInterest = interest;
    summary_.extraPaid = extraPaid;
    summary_.finalBalance = row.balance;
    summary_.interestSaved = 0;
    summary_.periodsEarly = extras.empty() && fixedLast_ > end_ ? fixedLast_ - end_ : 0;
    summary_.newInstalment.reset();
    for (const Applied &a : applied_)
        if (a.newPayment && !a.repaysAll)
            summary_.newInstalment = centsOf(*a.newPayment);
}

bool Schedule::step(State &s, std::int64_t k, ScheduleRow &row, std::int64_t last) const
{
    CalcValue balance(s.balance);
    const CalcValue interest = periodInterest(n_, balance, rateValue_, perYearValue_);
    // Checked here as well as on the balance: a huge interest can meet a
    // balance of the other sign. The same numbers never fail when replayed.
    checkAmount(interest.storedNumber());
    row.period = k;
    row.interest = centsOf(interest.storedNumber());
    row.extra = 0;
    // The counted term's last period settles the residue below, as Form16
    // computes its last payment.
    if (s.closes && !(k == last && kind_ == ScheduleKind::TermGiven)) {
        // The period that can pay the debt and its interest pays exactly that.
        const CalcValue due = n_.roundHalfUp(n_.add(balance, interest), 2);
        if (due.storedNumber() <= s.payment) {
            row.instalment = centsOf(due.storedNumber());
            row.principal = row.instalment - row.interest;
            row.balance = 0;
            s.balance = 0;
            s.shownBalance = 0;
            return true;
        }
    }
    const CalcValue payment(s.payment);
    repayPrincipal(n_, balance, payment, interest);
    if (k == last && kind_ == ScheduleKind::TermGiven) {
        // The last period settles the residue: Form16's last payment.
        const CalcValue settled = n_.roundHalfUp(n_.add(payment, balance), 2);
        row.instalment = centsOf(settled.storedNumber());
        row.principal = row.instalment - row.interest;
        row.balance = 0;
        s.balance = 0;
        s.shownBalance = 0;
        return true;
    }
    s.balance = balance.storedNumber();
    row.balance = roundedCents(s.balance);
    // The principal is what the shown debt went down by, so that every row
    // adds up in cents as a reader checks it: with an instalment in cents it
    // is the instalment less the interest; with one typed to a fraction of a
    // cent (599,555) the debt falls by 100,05 or 100,06 in turn, and the row
    // shows the cents that paid.
    row.principal = s.shownBalance - row.balance;
    row.instalment = row.principal + row.interest;
    s.shownBalance = row.balance;
    return k == last;
}

bool Schedule::applyExtras(State &s, std::int64_t k, ScheduleRow &row, std::size_t &next) const
{
    bool ended = false;
    while (next < applied_.size() && applied_[next].afterPeriod == k) {
        const Applied &a = applied_[next++];
        if (a.repaysAll) {
            row.extra += a.amountCents;
            row.instalment += a.amountCents;
            row.principal += a.amountCents;
            s.balance = 0;
            s.shownBalance = 0;
            row.balance = 0;
            ended = true;
            continue;
        }
        s.balance = n_.sub(CalcValue(s.balance), CalcValue(a.amount)).storedNumber();
        row.balance = roundedCents(s.balance);
        // As for the instalment: the shown debt falls by what the row shows.
        const Cents applied = s.shownBalance - row.balance;
        row.extra += applied;
        row.instalment += applied;
        row.principal += applied;
        s.shownBalance = row.balance;
        if (a.newPayment) {
            s.payment = *a.newPayment;
            s.paymentCents = centsOf(*a.newPayment);
        }
        s.closes = true;
    }
    return ended;
}

std::int64_t Schedule::endFrom(State s, std::int64_t k) const
{
    // Form17 shows the first periods of a longer loan: its end is where the
    // instalment repays it.
    std::int64_t last = fixedLast_;
    if (kind_ == ScheduleKind::FirstPeriods) {
        last = 0;
        s.closes = true;
    }
    ScheduleRow row;
    for (std::int64_t j = k + 1;; ++j) {
        if (j > static_cast<std::int64_t>(kMaxPeriods))
            refuse(messages::kScheduleTooLong);
        if (step(s, j, row, last))
            return j;
        checkAmount(s.balance);
    }
}

double Schedule::annuityPayment(double balance, std::int64_t periods) const
{
    return windowAnnuityPayment(n_, rateValue_, perYearValue_, CalcValue(balance), periods).storedNumber();
}

ScheduleRow Schedule::row(std::int64_t period) const
{
    ScheduleRow r;
    ScheduleCursor c = cursor(period);
    c.next(r);
    return r;
}

ScheduleCursor Schedule::cursor(std::int64_t first) const
{
    return ScheduleCursor(*this, first);
}

RowTotals Schedule::year(std::int64_t y) const
{
    RowTotals t;
    t.firstPeriod = (y - 1) * perYearCount_ + 1;
    t.lastPeriod = std::min(y * perYearCount_, end_);
    ScheduleCursor c = cursor(t.firstPeriod);
    ScheduleRow r;
    for (std::int64_t k = t.firstPeriod; k <= t.lastPeriod && c.next(r); ++k) {
        t.instalments += r.instalment;
        t.principal += r.principal;
        t.interest += r.interest;
        t.balance = r.balance;
    }
    return t;
}

std::vector<RowTotals> Schedule::groups(std::int64_t groupSize) const
{
    std::vector<RowTotals> out;
    if (groupSize < 1)
        groupSize = 1;
    out.reserve(static_cast<std::size_t>((end_ + groupSize - 1) / groupSize));
    ScheduleCursor c = cursor(1);
    ScheduleRow r;
    while (c.next(r)) {
        if ((r.period - 1) % groupSize == 0)
            out.push_back(RowTotals{r.period, r.period, 0, 0, 0, 0});
        RowTotals &t = out.back();
        t.lastPeriod = r.period;
        t.instalments += r.instalment;
        t.principal += r.principal;
        t.interest += r.interest;
        t.balance = r.balance;
    }
    return out;
}

TableLine Schedule::tableLine(std::int64_t line, bool subtotals) const
{
    if (!subtotals)
        return {false, line + 1};
    const std::int64_t block = line / (perYearCount_ + 1);
    const std::int64_t offset = line % (perYearCount_ + 1);
    const std::int64_t inYear = std::min(perYearCount_, end_ - block * perYearCount_);
    if (offset >= inYear)
        return {true, block + 1};
    return {false, block * perYearCount_ + offset + 1};
}

ScheduleCursor::ScheduleCursor(const Schedule &schedule, std::int64_t first) : schedule_(&schedule)
{
    first = std::max<std::int64_t>(first, 1);
    if (first > schedule.end_) {
        done_ = true;
        return;
    }
    const auto checkpoint = static_cast<std::size_t>((first - 1) / Schedule::kCheckpointEvery);
    state_ = schedule.checkpoints_[checkpoint];
    period_ = static_cast<std::int64_t>(checkpoint) * Schedule::kCheckpointEvery + 1;
    const auto &applied = schedule.applied_;
    nextExtra_ = static_cast<std::size_t>(
        std::lower_bound(applied.begin(), applied.end(), period_,
                         [](const Schedule::Applied &a, std::int64_t p) { return a.afterPeriod < p; }) -
        applied.begin());
    ScheduleRow skipped;
    while (period_ < first)
        next(skipped);
}

bool ScheduleCursor::next(ScheduleRow &row)
{
    if (done_)
        return false;
    const Schedule &s = *schedule_;
    bool last = s.step(state_, period_, row, s.fixedLast_);
    if (s.applyExtras(state_, period_, row, nextExtra_))
        last = true;
    if (last || period_ >= s.end_)
        done_ = true;
    ++period_;
    return true;
}

} // namespace velmora

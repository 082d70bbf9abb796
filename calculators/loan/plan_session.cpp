// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/loan/plan_session.h"

#include "messages/messages.h"

namespace velmora {

// Keeps conditions and their plan in step: each change is made on a copy of the conditions and
// handed to apply, which alone stores conditions and plan. A session with no plan yet accepts
// conditions that fail to compute and holds the reason in problem_. The comparison below is
// separate and keeps its own copies of plan figures.
PlanSession::PlanSession(PlanConditions conditions, std::string from) : from_(std::move(from))
{
    apply(std::move(conditions), true);
}

std::string PlanSession::apply(PlanConditions c, bool keepIfNone)
{
    try {
        // Computing into a local first means a throw leaves all members untouched.
        Plan p = Plan::compute(c);
        c_ = std::move(c);
        plan_ = std::move(p);
        problem_.clear();
        return {};
    } catch (const CalcFailure &failure) {
        // Without a plan, the failure goes to problem_ and the caller gets "", so a form can be
        // filled in field by field.
        if (keepIfNone && !plan_) {
            c_ = std::move(c);
            problem_ = failure.what();
            return {};
        }
        return failure.what();
    }
}

std::string PlanSession::set(PlanField field, std::string_view text, Separators sep)
{
    PlanConditions c = c_;
    try {
        setPlanField(c, field, text, sep);
    } catch (const CalcFailure &failure) {
        return failure.what();
    }
    // Unreadable text was refused above even without a plan; only a failed computation can still
    // be accepted here.
    return apply(std::move(c), true);
}

std::string PlanSession::addRateChange(std::string_view after, std::string_view tan, std::string_view keep,
                                       Separators sep)
{
    if (c_.rateChanges.size() >= kMostChanges)
        return std::string(messages::kPlanTooManyChanges);
    PlanConditions c = c_;
    try {
        c.rateChanges.push_back(readRateChange(after, tan, keep, sep));
    } catch (const CalcFailure &failure) {
        return failure.what();
    }
    // With false, a change that gives no plan is refused even when there was none before.
    return apply(std::move(c), false);
}

std::string PlanSession::addExtra(std::string_view after, std::string_view amount, std::string_view reduce,
                                  Separators sep)
{
    if (c_.extras.size() >= kMostChanges)
        return std::string(messages::kPlanTooManyChanges);
    PlanConditions c = c_;
    try {
        c.extras.push_back(readExtra(after, amount, reduce, sep));
    } catch (const CalcFailure &failure) {
        return failure.what();
    }
    return apply(std::move(c), false);
}

std::string PlanSession::setPenalty(std::string_view percent, Separators sep)
{
    return set(PlanField::Penalty, percent, sep);
}

void PlanSession::clear()
{
    PlanConditions c = c_;
    c.rateChanges.clear();
    c.extras.clear();
    c.penaltyPercent = 0;
    // Dropping the plan first makes apply take the reduced conditions even if they fail to
    // compute.
    plan_.reset();
    apply(std::move(c), true);
}

std::string PlanSession::replace(PlanConditions conditions)
{
    plan_.reset();
    return apply(std::move(conditions), true);
}

std::vector<std::string> PlanSession::notes() const
{
    return plan_ ? planNotes(*plan_) : std::vector<std::string>{};
}

std::string PlanComparison::add(const Plan &plan)
{
    if (offers_.size() >= kMostOffers)
        return std::string(messages::kCompareFull);
    PlanOffer offer{plan.conditions(), plan.summary(), {}};
    for (const PlanYear &y : plan.years())
        offer.yearEndBalances.push_back(y.balance);
    offers_.push_back(std::move(offer));
    return {};
}

void PlanComparison::remove(std::size_t index)
{
    // An index past the end is ignored; erasing moves later offers down one, so indexes held from
    // before may be stale.
    if (index < offers_.size())
        offers_.erase(offers_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<std::size_t> PlanComparison::cheapest() const
{
    if (offers_.size() < 2)
        return std::nullopt;
    std::optional<std::size_t> best;
    for (std::size_t k = 0; k < offers_.size(); ++k) {
        const PlanSummary &s = offers_[k].summary;
        if (!s.taeg)
            continue;
        if (!best)
            best = k;
        const PlanSummary &b = offers_[*best].summary;
        // Equal TAEGs fall to the lower total due; a full tie keeps the earlier offer. A first
        // candidate meets itself here and stays.
        if (*s.taeg < *b.taeg || (*s.taeg == *b.taeg && s.totalDue < b.totalDue))
            best = k;
    }
    return best;
}

} // namespace velmora

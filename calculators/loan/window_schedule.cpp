// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/loan/window_schedule.h"

#include "calculators/loan/loan_roles.h"
#include "calculators/loan/plan_fields.h"
#include "messages/messages.h"

#include <string>

namespace velmora {

namespace {

// A value outside the three enumerators falls past the switch and is treated as TermGiven. With no
// default label, a compiler can warn when LoanKind gains an enumerator that has no case here.
ScheduleKind kindOf(LoanKind kind)
{
    switch (kind) {
    case LoanKind::TermGiven:
        return ScheduleKind::TermGiven;
    case LoanKind::TermComputed:
        return ScheduleKind::TermComputed;
    case LoanKind::FirstPeriods:
        return ScheduleKind::FirstPeriods;
    }
    return ScheduleKind::TermGiven;
}

} // namespace

std::optional<LoanTerms> loanTermsOf(const Window &w)
{
    const std::shared_ptr<const LoanRoles> &loan = w.def().roles.loan;
    const std::optional<ResultRecord> &result = w.lastResult();
    if (!loan || !result)
        return std::nullopt;
    bool complete = true;
    // A source with answer >= 0 is an index into the typed answers, and a negative one means the
    // value is the caption of the label it names. An index past the end or a label that is not
    // found clears complete, which is tested only after all five values have been read.
    const auto value = [&](const TermSource &source) -> CalcValue {
        if (source.answer >= 0) {
            if (static_cast<std::size_t>(source.answer) < result->answers.size())
                return CalcValue(result->answers[static_cast<std::size_t>(source.answer)]);
        } else if (const ControlState *label = w.find(source.label)) {
            return CalcValue(label->caption);
        }
        complete = false;
        return CalcValue();
    };
    LoanTerms terms;
    terms.kind = kindOf(loan->kind);
    terms.payment = value(loan->payment);
    terms.principal = value(loan->principal);
    terms.rate = value(loan->rate);
    terms.perYear = value(loan->perYear);
    terms.term = value(loan->term);
    terms.form = std::string(w.name());
    // A payment without an answer index comes from a label, so it is the figure as displayed and
    // not one the user typed.
    terms.paymentRounded = loan->payment.answer < 0;
    if (!complete)
        return std::nullopt;
    return terms;
}

Schedule scheduleOf(const Window &w)
{
    const std::optional<LoanTerms> terms = loanTermsOf(w);
    if (!terms)
        throw CalcFailure(std::string(messages::kNoLoanToSchedule));
    // The dereference relies on loanTermsOf having returned terms, which it does only when a
    // result exists.
    const ResultRecord &result = *w.lastResult();
    // The terms are still text, so the separators must be the result's own: "1.234" is 1234 where
    // the point groups digits, but just over 1 where it is the decimal separator.
    return Schedule::build(*terms, Numbers(Separators{result.decimal, result.grouping}));
}

std::optional<Schedule> scheduleUpTo(const Window &w, std::int64_t most)
{
    const std::optional<LoanTerms> terms = loanTermsOf(w);
    if (!terms)
        return std::nullopt;
    const ResultRecord &result = *w.lastResult();
    return Schedule::buildUpTo(*terms, Numbers(Separators{result.decimal, result.grouping}), most);
}

std::optional<PlanConditions> planConditionsOfResult(const Window &w)
{
    const std::optional<LoanTerms> terms = loanTermsOf(w);
    if (!terms)
        return std::nullopt;
    const ResultRecord &result = *w.lastResult();
    return planConditionsOf(*terms, Numbers(Separators{result.decimal, result.grouping}));
}

PlanOpening planOpenedOn(const Window &w)
{
    PlanOpening opening;
    // This first test tells a window with no loan, which gets an empty plan and no refusal, from a
    // loan whose conditions the plan cannot take.
    if (loanTermsOf(w)) {
        opening.loan = planConditionsOfResult(w);
        if (!opening.loan)
            opening.refusal = messages::kPlanNotFromLoan;
    }
    return opening;
}

} // namespace velmora

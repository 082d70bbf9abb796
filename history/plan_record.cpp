// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/plan_record.h"

#include "calculators/loan/plan_fields.h"
#include "messages/messages.h"

namespace velmora::history {

// Turns a loan plan into a history record and reads its conditions back. Only the answers and the
// two separators are needed to reopen a plan; the captions, formula and result are figures taken
// from the summary for display. The texts must be written and parsed with the same separators,
// which is why the record carries them.
Record planRecord(const Plan &plan, Separators sep)
{
    namespace m = messages;
    const PlanSummary &s = plan.summary();
    Record r;
    r.form = std::string(kPlanForm);
    r.caption = std::string(m::kPlanTitle);
    r.answers = planConditionTexts(plan.conditions(), sep);
    r.decimal = sep.decimal;
    r.grouping = sep.grouping;
    const auto put = [&](std::string_view name, std::string value) { r.captions.emplace_back(name, std::move(value)); };
    put(m::kSummaryInstalments, std::to_string(s.rows));
    put(m::kSummaryInstalment, centsText(s.instalment, sep));
    put(m::kSummaryLastInstalment, centsText(s.last, sep));
    put(m::kSummaryTotalInterest, centsText(s.interest, sep));
    put(m::kPlanTaeg, taegText(s.taeg, sep));
    put(m::kPlanTotalCost, centsText(s.totalCost, sep));
    put(m::kPlanTotalDue, centsText(s.totalDue, sep));
    r.formula = std::string(s.rounding == PlanRounding::Window ? m::kPlanRoundingWindow : m::kPlanRoundingCents);
    // The one-line result: the instalment, then the label and text of the rate.
    r.result = centsText(s.instalment, sep) + " " + std::string(m::kPlanTaeg) + " " + taegText(s.taeg, sep);
    return r;
}

std::optional<PlanConditions> planConditionsOf(const Record &record)
{
    // The form is checked first, as another form's answers have a different layout.
    if (record.form != kPlanForm)
        return std::nullopt;
    return planConditionsFromTexts(record.answers, Separators{record.decimal, record.grouping});
}

} // namespace velmora::history

// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions of a loan plan as they are typed: each field by name, read
// in the user's number format as an exact decimal, and shown back the same
// way. A field refuses what is not a number, out of range or with more
// decimals than the plan uses, with a sentence naming it, and the
// conditions are then left as they were.
#pragma once

#include "calculators/loan/plan.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class PlanField {
    Capital,
    Rate,
    PerYear,
    Term,
    Instalment,
    Method,
    Rounding,
    PreTechnical,
    PreTechnicalApart,
    PreFinancial,
    FeeUpfront,
    FeeWithheld,
    FeeInstalment,
    InsuranceInstalment,
    InsurancePremium,
    TaxPercent,
    StatementCost,
    Penalty,
};

struct PlanFieldInfo {
    PlanField field;
    std::string_view key;   // the script's name, e.g. "capital"
    std::string_view label; // the name beside the plan, in the messages table
};

// Every field in the order the conditions show them.
std::span<const PlanFieldInfo> planFields();
std::optional<PlanField> planFieldNamed(std::string_view key);
const PlanFieldInfo &planFieldInfo(PlanField field);

// Sets one field from its text; throws CalcFailure naming the field, leaving
// the conditions unchanged. Setting the term forgets a given instalment and
// setting the instalment makes the term computed.
void setPlanField(PlanConditions &c, PlanField field, std::string_view text, Separators sep);
// The field's value as it is typed back ("" for an instalment not given).
std::string planFieldText(const PlanConditions &c, PlanField field, Separators sep);

// The field's value as a sheet shows it: amounts with grouping and two
// decimals, percentages with " %", choices in words.
std::string planFieldShown(const PlanConditions &c, PlanField field, Separators sep);

// "from instalment after + 1 the TAN is tan" and "after instalment `after`,
// `amount` repaid early", read from their typed parts; throw like setPlanField.
PlanRateChange readRateChange(std::string_view after, std::string_view tan, std::string_view keep, Separators sep);
PlanExtra readExtra(std::string_view after, std::string_view amount, std::string_view reduce, Separators sep);

// Amounts and percentages as the plan shows them: 1.234,56 with the
// separators given; a percentage with at least two decimals ("6,18").
std::string centsText(Cents c, Separators sep);
std::string percentText(PlanPercent p, Separators sep);
std::string taegText(const std::optional<std::int64_t> &hundredths, Separators sep);

// The conditions a plan opened on a loan window's result starts from: its
// loan, "come la finestra". nullopt when the loan's numbers are not a plan's
// (a fractional number of instalments a year, more decimals than cents).
std::optional<PlanConditions> planConditionsOf(const LoanTerms &terms, const Numbers &numbers);

// The loan's conditions `fresh`, with the early repayments and the penalty of
// `earlier` when it is the same loan (capital, TAN, instalments a year, term
// and instalment): what a borrower added to a loan's plan stays while the
// program runs, as the schedule's extra repayments always did.
PlanConditions keepChangesOfSameLoan(PlanConditions fresh, const PlanConditions *earlier);

// The conditions as a list of texts, "key=value" for each field (values typed
// with the separators given) then "rateChange=AFTER;TAN;term|instalment" and
// "extra=AFTER;AMOUNT;term|instalment" for each change: how the history keeps
// a plan. Read back with the same separators; nullopt when a text is not one
// of these.
std::vector<std::string> planConditionTexts(const PlanConditions &c, Separators sep);
std::optional<PlanConditions> planConditionsFromTexts(const std::vector<std::string> &texts, Separators sep);

} // namespace velmora

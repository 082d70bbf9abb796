// SPDX-License-Identifier: GPL-3.0-or-later
// The open loan plan and the comparison of offers, as both front ends drive
// them: the conditions as typed, the plan they give, and what to say when
// they give none. A change that is refused leaves conditions and plan as
// they were.
#pragma once

#include "calculators/loan/plan.h"
#include "calculators/loan/plan_fields.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class PlanSession {
public:
    // The most rate changes, and the most early repayments, a plan takes.
    static constexpr std::size_t kMostChanges = 30;

    PlanSession() = default;
    explicit PlanSession(PlanConditions conditions, std::string from = {});

    const PlanConditions &conditions() const { return c_; }
    // The plan of the conditions; nullopt while they give none (problem() says why).
    const std::optional<Plan> &plan() const { return plan_; }
    const std::string &problem() const { return problem_; }
    // The window the plan was opened on ("" for an empty plan).
    const std::string &from() const { return from_; }

    // Each returns "" when done, or the Italian sentence of the refusal.
    // While the conditions give no plan yet (a new plan being filled in), a
    // field is taken even when the plan still cannot be computed.
    std::string set(PlanField field, std::string_view text, Separators sep);
    std::string addRateChange(std::string_view after, std::string_view tan, std::string_view keep, Separators sep);
    std::string addExtra(std::string_view after, std::string_view amount, std::string_view reduce, Separators sep);
    std::string setPenalty(std::string_view percent, Separators sep);
    // Removes every rate change, early repayment and the penalty.
    void clear();
    // Replaces the conditions as a whole (a plan reopened from the history).
    std::string replace(PlanConditions conditions);

    // Sentences to show beside the plan: the instalment that stopped covering
    // the interest, a TAEG that does not exist.
    std::vector<std::string> notes() const;

private:
    // Computes c; on success it becomes the plan. keepIfNone: take c even
    // when it gives no plan, provided there was none before.
    std::string apply(PlanConditions c, bool keepIfNone);

    PlanConditions c_;
    std::optional<Plan> plan_;
    std::string problem_;
    std::string from_;
};

// One offer of the comparison: the figures a borrower compares.
struct PlanOffer {
    PlanConditions conditions;
    PlanSummary summary;
    std::vector<Cents> yearEndBalances; // the debt at the end of each year, for the chart
};

class PlanComparison {
public:
    static constexpr std::size_t kMostOffers = 4;

    // "" when added, or the sentence why not (four offers already).
    std::string add(const Plan &plan);
    void remove(std::size_t index);
    void clear() { offers_.clear(); }
    const std::vector<PlanOffer> &offers() const { return offers_; }
    // The offer with the lowest TAEG (then the lowest total due); nullopt with
    // fewer than two offers or none with a TAEG.
    std::optional<std::size_t> cheapest() const;

private:
    std::vector<PlanOffer> offers_;
};

} // namespace velmora

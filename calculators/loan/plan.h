// SPDX-License-Identifier: GPL-3.0-or-later
// A loan plan as Italian lenders write it: alla francese or all'italiana,
// with pre-amortisation, rate changes, costs, early repayments and the TAEG.
// Amounts are whole cents. "Al centesimo esatto" keeps the debt in whole
// cents and rounds every interest half-up to the cent, as banks do; "come la
// finestra" runs the loan windows' own arithmetic (the loop of
// calculators/loan/amortisation.h), so that the French plan of a window's
// loan ends on the window's last payment.
#pragma once

#include "calculators/loan/schedule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// A rate or a percentage as an exact decimal: hundred-millionths of a per cent.
using PlanPercent = std::int64_t;
inline constexpr PlanPercent kPercentUnit = 100000000; // 1 %

enum class PlanMethod { French, Italian };
enum class PlanRounding { Window, Cents };
// What a rate change keeps.
enum class RateKeep { Term, Instalment };

// From instalment after + 1 on, the TAN is tan.
struct PlanRateChange {
    std::int64_t after = 0;
    PlanPercent tan = 0;
    RateKeep keep = RateKeep::Term;
};

// After instalment `after` the borrower repays `amount` on top of it.
struct PlanExtra {
    std::int64_t after = 0;
    Cents amount = 0;
    ExtraMode mode = ExtraMode::ShorterTerm;
};

struct PlanConditions {
    Cents capital = 0;
    PlanPercent tan = 0;             // TAN, a year
    std::int64_t perYear = 12;       // instalments a year
    std::int64_t termMilli = 0;      // years, in thousandths
    std::optional<Cents> instalment; // given: the term is computed from it
    // With windowTerm the instalment given is paid for the whole term and the
    // last settles what is left: a loan window's own payment, kept until the
    // capital, rate, instalments a year or term change.
    bool windowTerm = false;
    PlanMethod method = PlanMethod::French;
    PlanRounding rounding = PlanRounding::Cents;
    std::int64_t preTechnicalDays = 0;    // interest for these days at TAN / 36 500
    bool preTechnicalApart = false;       // paid on its own date, not with the first instalment
    std::int64_t preFinancialPeriods = 0; // interest-only periods before the plan
    Cents feeUpfront = 0;
    bool feeWithheld = true; // withheld from the amount paid out, or paid apart at the start
    Cents feeInstalment = 0;
    Cents insuranceInstalment = 0;
    Cents insurancePremium = 0; // one premium, paid at the start
    PlanPercent taxPercent = 0; // imposta sostitutiva on the capital, withheld
    Cents statementCost = 0;    // a year, charged with the last instalment of each year
    std::vector<PlanRateChange> rateChanges;
    std::vector<PlanExtra> extras;
    PlanPercent penaltyPercent = 0; // of each amount repaid early
};

enum class PlanRowKind : std::uint8_t { Regular, PreTechnical, PreFinancial };

// One row as the window shows it: instalment = principal + interest, an early
// repayment counted in both and also given on its own in extra (the exports
// keep it in its column only); costs are paid with it (fees, insurance,
// statement, the penalty of an early repayment).
struct PlanRow {
    std::int64_t number = 0; // 0: the technical pre-amortisation paid on its own date
    Cents instalment = 0;
    Cents principal = 0;
    Cents interest = 0;
    Cents costs = 0;
    Cents extra = 0;
    Cents balance = 0;
    PlanPercent tan = 0;
    PlanRowKind kind = PlanRowKind::Regular;
};

// The sums of one year's rows (the technical pre-amortisation paid apart
// counts in the first year); rows: how many rows the year has.
struct PlanYear {
    std::int64_t year = 0;
    Cents instalments = 0, principal = 0, interest = 0, costs = 0, extra = 0, balance = 0;
    std::int64_t rows = 0;
};

// What an early repayment did: the amount applied (the debt left when more
// was given, and then repaysAll), and the instalment it lowered to.
struct PlanExtraOutcome {
    Cents applied = 0;
    bool repaysAll = false;
    std::optional<Cents> newInstalment;
};

struct PlanSummary {
    std::int64_t rows = 0;
    Cents instalment = 0; // the first instalment of the plan proper
    Cents last = 0;       // the last row's instalment, without an early repayment
    Cents paid = 0;       // every instalment and early repayment
    Cents principal = 0;
    Cents interest = 0;
    Cents costs = 0; // every cost: at the start and with the instalments
    Cents penalties = 0;
    Cents extraPaid = 0;
    Cents paidOut = 0; // the capital less what is withheld
    Cents upfrontApart = 0;
    Cents totalCost = 0;              // total cost of credit: totalDue - paidOut
    Cents totalDue = 0;               // everything the borrower pays
    Cents interestSaved = 0;          // by the early repayments, net of their penalties
    std::optional<std::int64_t> taeg; // hundredths of a per cent; nullopt: it does not exist
    int taegEvaluations = 0;
    PlanRounding rounding = PlanRounding::Cents;
    // A rate change that keeps the instalment where it no longer covers the
    // interest: the row it applies from (the term was kept instead); 0: none.
    std::int64_t instalmentShortFrom = 0;
    // The instalment repays the loan before its term: by this many rows,
    // of a term of termRows instalments (0: it runs its whole term).
    std::int64_t periodsEarly = 0;
    std::int64_t termRows = 0;
    // One per early repayment of the conditions, in their order.
    std::vector<PlanExtraOutcome> extras;
    // The instalment after the last early repayment that lowered it.
    std::optional<Cents> newInstalment;
};

// The rows and years of a plan no longer needed, for the next plan to fill
// in place: the pages of a million fresh rows cost more to obtain from the
// system than the rows cost to compute. Storage much larger than a plan needs
// is let go instead of being kept for it.
struct PlanStorage {
    std::vector<PlanRow> rows;
    std::vector<PlanYear> years;
};

class Plan {
public:
    // Throws CalcFailure with the Italian sentence to show when the conditions
    // give no plan. reuse: storage to fill instead of allocating.
    static Plan compute(const PlanConditions &conditions, PlanStorage &&reuse = {});

    const PlanConditions &conditions() const { return c_; }
    const std::vector<PlanRow> &rows() const { return rows_; }
    const PlanSummary &summary() const { return sum_; }
    std::vector<PlanYear> years(std::vector<PlanYear> &&reuse = {}) const;
    // Hands the rows over for another plan to reuse; this plan is left empty.
    std::vector<PlanRow> takeRows() && { return std::move(rows_); }

private:
    PlanConditions c_;
    std::vector<PlanRow> rows_;
    PlanSummary sum_;
};

// The sentences shown beside a plan, in both front ends and on its sheet: a
// plan repaid before its term, an instalment that stopped covering the
// interest, a TAEG that does not exist.
std::vector<std::string> planNotes(const Plan &plan);

// The TAEG of payments made at the given times (years from the drawdown)
// for `paidOut` cents received at time 0: the rate X of
// paidOut = sum amount (1 + X)^-time, in hundredths of a per cent, rounded
// half-up; nullopt when none exists. Payments of equal periods a year are
// given as amounts at offset + k / perYear (k = 1, 2, ...), with `apart`
// paid at `offset`. `evaluations` receives how many discounted sums it took.
struct TaegFlows {
    Cents paidOut = 0;
    double offset = 0;
    Cents apart = 0;
    std::int64_t perYear = 12;
    std::vector<Cents> amounts; // amounts[k - 1] paid at offset + k / perYear
};
std::optional<std::int64_t> computeTaeg(const TaegFlows &flows, int *evaluations = nullptr);

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// The amortisation schedule of a loan window: every instalment with its
// interest and principal parts and the debt left, from the loan's numbers as
// the window shows them. Rows are never all stored: the schedule keeps the
// loop's state every kCheckpointEvery periods and runs the loan loop (the one
// of calculators/loan/amortisation.h) from the nearest checkpoint when a row is
// asked for.
#pragma once

#include "values/calc_value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// An amount in whole cents, as the schedule shows it.
using Cents = std::int64_t;

enum class ScheduleKind {
    TermGiven,    // Form14, Form15, Form16, Form19: N x A periods, the last settles the residue
    TermComputed, // Form18: the instalment until the loan is repaid
    FirstPeriods, // Form17: the first N1 periods, nothing settled
};

// The loan as its window shows it: the typed answers (Text values) and the
// window's result as its label shows it.
struct LoanTerms {
    ScheduleKind kind = ScheduleKind::TermGiven;
    CalcValue payment, principal;
    CalcValue rate; // annual, in per cent
    CalcValue perYear;
    CalcValue term;   // years A (TermGiven, TermComputed) or periods N1 (FirstPeriods)
    std::string form; // the window it came from, e.g. "Form16"
    // The instalment is the window's result, rounded to cents (Form15), not
    // typed by the user.
    bool paymentRounded = false;
};

// "Rimborso anticipato": after period afterPeriod the borrower repays amount
// on top of the instalment.
enum class ExtraMode {
    ShorterTerm,     // "riduci la durata": the same instalment, fewer periods
    LowerInstalment, // "riduci la rata": the same end, a new instalment
};

struct ExtraRepayment {
    std::int64_t afterPeriod = 0;
    CalcValue amount; // as typed, read with the schedule's separators
    ExtraMode mode = ExtraMode::ShorterTerm;
};

// What an extra repayment did: the amount applied (the debt left when more
// was typed than it), and the new instalment of a "riduci la rata" one.
struct AppliedExtra {
    std::int64_t afterPeriod = 0;
    Cents applied = 0;
    bool repaysAll = false;
    std::optional<Cents> newInstalment;
};

// One period as shown. A period whose debt plus interest is at most the
// instalment pays exactly that and ends the plan, so no row ever shows a
// debt below zero. An extra repayment made after the period is part of
// its instalment and principal part (extra says how much of them it is), so
// every row adds up: instalment = principal + interest.
struct ScheduleRow {
    std::int64_t period = 0;
    Cents instalment = 0;
    Cents principal = 0;
    Cents interest = 0;
    Cents balance = 0; // the debt left after the period, rounded half-up to cents
    Cents extra = 0;
};

// Sums of consecutive rows as shown (a year, or a group of years for a chart).
struct RowTotals {
    std::int64_t firstPeriod = 0;
    std::int64_t lastPeriod = 0;
    Cents instalments = 0;
    Cents principal = 0;
    Cents interest = 0;
    Cents balance = 0; // after the group's last period
};

struct ScheduleSummary {
    std::string form;
    ScheduleKind kind = ScheduleKind::TermGiven;
    Cents capital = 0;
    std::string rate;    // TAN in per cent, by the number-to-text rule
    std::string perYear; // payments a year, likewise
    std::int64_t instalments = 0;
    Cents instalment = 0;                // the regular one
    std::optional<Cents> lastInstalment; // only where it differs
    Cents totalPaid = 0;
    Cents totalPrincipal = 0;
    Cents totalInterest = 0;
    Cents extraPaid = 0;     // the extra repayments' part of totalPaid
    Cents interestSaved = 0; // against the same loan without extra repayments
    // The instalment after the last "riduci la rata" repayment, if any.
    std::optional<Cents> newInstalment;
    Cents finalBalance = 0; // the debt after the last row (Form17's B)
    bool debtGrows = false; // the instalment does not cover the first period's interest
    // Without extra repayments, the periods the plan ends before its counted
    // term (N x A, or Form17's N1) because the instalment repays the debt
    // sooner; 0 when it ends on the term.
    std::int64_t periodsEarly = 0;
    std::int64_t term = 0; // the counted term; 0 for a computed one
    bool paymentRounded = false;
};

// The sentence that says why a plan ends before its term; empty when it does
// not.
std::string repaidEarlyText(const ScheduleSummary &summary);

// Where a line of the table with yearly subtotals stands.
struct TableLine {
    bool subtotal = false;
    std::int64_t index = 0; // the period, or the year of a subtotal
};

class ScheduleCursor;

// Every function that builds a schedule throws CalcFailure, with the Italian
// message to show, when it refuses: more than a million periods, no period at
// all, a payment that never repays a computed term, an arithmetic failure of
// the loop (a value that is not a number, an overflow) or amounts too large to
// show to the cent; and for extra repayments an amount that is not above zero
// or a period outside the schedule. Rows, years and totals of a built schedule
// never fail.
class Schedule {
public:
    static constexpr std::int64_t kCheckpointEvery = 1024;

    static Schedule build(const LoanTerms &terms, const Numbers &numbers);
    // The same schedule when it has at most `most` periods, nullopt when it
    // would have more or is refused: a build that stays quick whatever the
    // loan, for a schedule made before it is asked for.
    static std::optional<Schedule> buildUpTo(const LoanTerms &terms, const Numbers &numbers, std::int64_t most);

    // The same loan with these extra repayments (applied in period order, in
    // list order within a period); an empty list gives the plain schedule.
    Schedule withExtras(std::vector<ExtraRepayment> extras) const;
    // The extra repayments in the order applied: by period, then as listed.
    const std::vector<ExtraRepayment> &extras() const { return extras_; }
    // What each of them did, in the same order.
    std::vector<AppliedExtra> appliedExtras() const;
    // Whether other is the schedule of the same loan (its extra repayments
    // aside): the same numbers read the same way.
    bool sameLoan(const Schedule &other) const;

    const ScheduleSummary &summary() const { return summary_; }
    const Numbers &numbers() const { return n_; }
    std::int64_t rowCount() const { return end_; }
    ScheduleRow row(std::int64_t period) const; // 1 ... rowCount()
    ScheduleCursor cursor(std::int64_t first = 1) const;

    // Years of whole periods: floor(N) periods a year, 1 when N is below 1.
    std::int64_t periodsPerYear() const { return perYearCount_; }
    std::int64_t yearCount() const { return (end_ + perYearCount_ - 1) / perYearCount_; }
    RowTotals year(std::int64_t y) const; // 1 ... yearCount()
    // Consecutive groups of groupSize periods (the last may be shorter), in one
    // pass over the rows.
    std::vector<RowTotals> groups(std::int64_t groupSize) const;

    // The table with a subtotal line after each year, or one line per period.
    std::int64_t tableLineCount(bool subtotals) const { return subtotals ? end_ + yearCount() : end_; }
    TableLine tableLine(std::int64_t line, bool subtotals) const; // 0-based line

private:
    friend class ScheduleCursor;

    // The loop's state at the start of a period.
    struct State {
        double balance = 0;
        double payment = 0;
        Cents paymentCents = 0;
        Cents shownBalance = 0; // the debt as the last row shows it, in cents
        bool closes = false;    // a period whose debt plus interest is at most the payment pays that and ends
    };
    struct Applied {
        std::int64_t afterPeriod = 0;
        double amount = 0;
        Cents amountCents = 0;
        bool repaysAll = false;
        std::optional<double> newPayment;
    };

    explicit Schedule(const Numbers &numbers) : n_(numbers) {}
    // build, refusing as too long a schedule of more than `most` periods.
    static Schedule make(const LoanTerms &terms, const Numbers &numbers, std::int64_t most);
    // Runs the loop, refusing as too long a schedule of more than `most`
    // periods.
    void run(const std::vector<ExtraRepayment> &extras, std::int64_t most);
    // Period k from state s, with `last` the counted loop's last period (0:
    // none): fills row; true when the loan ends with it.
    bool step(State &s, std::int64_t k, ScheduleRow &row, std::int64_t last) const;
    // The extra repayments after period k, from *next on; true when they end the loan.
    bool applyExtras(State &s, std::int64_t k, ScheduleRow &row, std::size_t &next) const;
    std::int64_t endFrom(State s, std::int64_t k) const;
    double annuityPayment(double balance, std::int64_t periods) const;

    Numbers n_;
    ScheduleKind kind_ = ScheduleKind::TermGiven;
    CalcValue rateValue_; // a fraction: i / 100
    CalcValue perYearValue_;
    std::int64_t perYearCount_ = 1;
    std::int64_t fixedLast_ = 0; // the counted loop's last period; 0 for a computed term
    std::int64_t end_ = 0;
    State first_;
    std::vector<State> checkpoints_; // at the start of periods 1, 1 + kCheckpointEvery, ...
    std::vector<ExtraRepayment> extras_;
    std::vector<Applied> applied_; // in period order
    Cents baseInterest_ = 0;       // without extra repayments
    ScheduleSummary summary_;
};

// fresh with the extra repayments of earlier when both are the same loan's
// (the user asked again for the schedule of a loan whose extra repayments are
// still wanted); fresh itself otherwise, or when they no longer apply.
Schedule withKeptExtras(Schedule fresh, const Schedule *earlier);

// Reads the rows of a schedule in order, one loop period a row.
class ScheduleCursor {
public:
    // The next row; false after the last.
    bool next(ScheduleRow &row);

private:
    friend class Schedule;
    ScheduleCursor(const Schedule &schedule, std::int64_t first);

    const Schedule *schedule_;
    Schedule::State state_;
    std::int64_t period_ = 1;
    std::size_t nextExtra_ = 0;
    bool done_ = false;
};

} // namespace velmora

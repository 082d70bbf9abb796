// SPDX-License-Identifier: GPL-3.0-or-later
// A series of cash flows (an investment, a rental, a fund with deposits and
// withdrawals) and what it is worth and returns: NPV with the first flow at
// time 0 and as spreadsheets compute it, every IRR, MIRR, XNPV and every XIRR,
// payback and discounted payback. Amounts are exact cents.
#pragma once

#include "cashflows/roots.h"
#include "dates/date.h"
#include "values/calc_value.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cashflows {

inline constexpr std::size_t kMostFlows = 100000;
inline constexpr std::int64_t kLastPeriod = 1000000;

// When a flow falls: its row's place in the series (nothing written), a
// period number (0 is now), or a date.
enum class When { Position, Period, Date };

struct Flow {
    When when = When::Position;
    std::int64_t period = 0; // for When::Period
    dates::Date date;        // for When::Date
    std::int64_t cents = 0;
    std::string note;
};

// The columns of the table, 1-based as messages name them.
inline constexpr int kColumnWhen = 1;
inline constexpr int kColumnAmount = 2;
inline constexpr int kColumnNote = 3;

// One row as typed: nullopt and an Italian sentence naming the row (1-based)
// and the column when a field cannot be read.
struct FlowReading {
    std::optional<Flow> flow;
    std::string error;
};
FlowReading readFlow(std::string_view when, std::string_view amount, std::string_view note, Separators separators,
                     std::size_t row);

// Whether two flows count alike in every figure: the same time and amount
// (a note changes none of them).
bool countAlike(const Flow &a, const Flow &b);

// The text a flow's first column shows ("" for a position, "3", "25/12/2026").
std::string whenText(const Flow &flow);

// Whether a series can be valued: every row of the same kind as the first, a
// dated series never before its first date, at most kMostFlows rows. "" or
// the sentence for the first row at fault.
std::string checkSeries(const std::vector<Flow> &flows);
// The sentence for a row (1-based) beyond the kMostFlows a series may have,
// naming the column its amount is in.
std::string tooMany(std::size_t row, int column = kColumnAmount);
// The same for one row (1-based, as the message names it) against the first.
std::string checkAgainstFirst(const Flow &first, const Flow &flow, std::size_t row);

struct Payback {
    bool reached = false; // false: the cumulative flows end below zero
    bool known = false;   // false: not computed (no rate for the discounted one)
    std::int64_t period = 0;
    std::optional<dates::Date> date;
};

// Every figure of a series at the rates given (any of them may be missing).
struct Figures {
    std::string error; // the series cannot be valued: nothing else is set
    std::size_t count = 0;
    bool dated = false;
    bool rated = false;                        // a discount rate was given
    std::optional<long double> npv;            // first flow at time 0
    std::optional<long double> npvSpreadsheet; // first flow discounted one period
    bool signChanges = false;                  // at least one flow paid out and one received
    RootSearch irr;
    std::optional<long double> mirr;
    std::optional<long double> xnpv;
    RootSearch xirr;
    Payback payback;
    Payback discountedPayback;
};

struct Rates {
    std::optional<double> rate;     // discount rate, a fraction
    std::optional<double> finance;  // MIRR finance rate
    std::optional<double> reinvest; // MIRR reinvestment rate
};

// A stop asked for on `stop` ends the computation early (the series changed
// meanwhile): the figures are then unfinished, for no one to show.
Figures computeFigures(const std::vector<Flow> &flows, const Rates &rates, std::stop_token stop = {});

// The value of the series over a range of rates, for the chart: the NPV (the
// XNPV for a dated series) at evenly spaced rates around every root found,
// or from -50 % to 100 % when there is none. Rates in per cent; values that
// cannot be computed are left out.
struct ProfilePoint {
    double ratePercent = 0;
    double value = 0;
};
std::vector<ProfilePoint> valueProfile(const std::vector<Flow> &flows, const Figures &figures, int points = 240,
                                       std::stop_token stop = {});

// The figures as the window shows them, in the user's number format; every
// text is what both drivers, the copy, the report and the history carry.
struct FiguresText {
    std::string error;
    std::string npv;            // "" without a rate
    std::string npvSpreadsheet; // ""
    std::vector<std::string> irr;
    std::string irrSentence; // none, one, several, multiple, incomplete
    std::string mirr;        // or the sentence why not
    std::string xnpv;
    std::vector<std::string> xirr;
    std::string xirrSentence;
    std::string payback;
    std::string discountedPayback;
};
FiguresText describe(const Figures &figures, Separators separators);

// The window's model: the table of flows and the three rates as typed.
// Every change is checked; one that would leave the series unreadable is
// refused with its sentence and changes nothing.
class FlowSheet {
public:
    const std::vector<Flow> &flows() const { return flows_; }
    const Rates &rates() const { return rates_; }
    const std::string &rateText() const { return rateText_; }
    const std::string &financeText() const { return financeText_; }
    const std::string &reinvestText() const { return reinvestText_; }

    std::string add(Flow flow);
    std::string insert(std::size_t row, Flow flow); // 0-based, before row
    std::string replace(std::size_t row, Flow flow);
    std::string remove(std::size_t row);
    std::string move(std::size_t from, std::size_t to);
    std::string replaceAll(std::vector<Flow> flows);
    void clear() { flows_.clear(); }

    // The rate typed in per cent; "" clears it.
    std::string setRate(std::string_view text, Separators separators);
    std::string setFinance(std::string_view text, Separators separators);
    std::string setReinvest(std::string_view text, Separators separators);

    Figures figures() const { return computeFigures(flows_, rates_); }

private:
    std::string tryChange(std::vector<Flow> changed);
    std::vector<Flow> flows_;
    Rates rates_;
    std::string rateText_, financeText_, reinvestText_;
};

} // namespace velmora::cashflows

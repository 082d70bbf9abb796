// SPDX-License-Identifier: GPL-3.0-or-later
// The model of the days-between-two-dates window: two dates and a number of
// days or months to add to the first, and every count between them.
#pragma once

#include "dates/date.h"
#include "values/calc_value.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::dates {

enum class Step { Days, Months };

// Year fractions are shown with this many decimals, rounded half-up.
inline constexpr int kFractionDecimals = 6;

struct DayFigures {
    std::string actual;      // "" until both dates are given
    std::string european360; // "491"
    std::string us360;
    std::string actual360; // "1,383333"
    std::string actual365;
    std::string added; // "" without a step; the date, or why there is none
};

class DaySheet {
public:
    // "" when accepted, or the Italian sentence (nothing changed then).
    std::string setFrom(std::string_view text);
    std::string setTo(std::string_view text);
    std::string setStep(std::string_view count, Step step);

    const std::optional<Date> &from() const { return from_; }
    const std::optional<Date> &to() const { return to_; }
    std::optional<std::int64_t> stepCount() const { return count_; }
    Step step() const { return step_; }

    DayFigures figures(Separators separators) const;

private:
    std::optional<Date> from_, to_;
    std::optional<std::int64_t> count_;
    Step step_ = Step::Days;
};

// A whole number of days over a year of `basis` days, with kFractionDecimals
// decimals rounded half-up, exactly.
std::string yearFraction(std::int64_t days, std::int64_t basis, Separators separators);

} // namespace velmora::dates

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dates/day_sheet.h"

#include "messages/messages.h"
#include "values/failures.h"

#include <charconv>
#include <cstdio>

namespace velmora::dates {

namespace m = messages;

// Holds two dates and a step, each optional, and derives the figures from them on demand. The
// setters parse text and store it only on success, so a refused entry leaves the earlier value in
// place. They may be called in any order, since figures computes afresh each time from what is
// present.
std::string DaySheet::setFrom(std::string_view text)
{
    const std::optional<Date> d = parseDate(text);
    if (!d)
        return failures::quoted(text) + std::string(m::kDaysNotDate);
    from_ = d;
    return {};
}

std::string DaySheet::setTo(std::string_view text)
{
    const std::optional<Date> d = parseDate(text);
    if (!d)
        return failures::quoted(text) + std::string(m::kDaysNotDate);
    to_ = d;
    return {};
}

std::string DaySheet::setStep(std::string_view count, Step step)
{
    // from_chars accepts a minus sign but no plus, so a leading one is dropped here; the message
    // still quotes the text as typed.
    std::string_view t = count;
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // end must reach the end of the text, or "12a" would pass as 12.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || n < -3000000 || n > 3000000)
        return failures::quoted(count) + std::string(m::kDaysNotCount);
    count_ = n;
    step_ = step;
    return {};
}

std::string yearFraction(std::int64_t days, std::int64_t basis, Separators separators)
{
    std::int64_t scale = 1;
    for (int k = 0; k < kFractionDecimals; ++k)
        scale *= 10;
    // The sign is set aside so that halves round away from zero on both sides. For 498 days over
    // 360, (996000000 + 360) / 720 gives 1383333 units, shown as 1 and 383333.
    const bool negative = days < 0;
    const std::int64_t magnitude = negative ? -days : days;
    // Half-up on the exact quotient: (2 d scale + basis) / (2 basis).
    const std::int64_t units = (2 * magnitude * scale + basis) / (2 * basis);
    // A negative count that rounds to zero gets no minus sign.
    std::string text = negative && units != 0 ? "-" : "";
    text += std::to_string(units / scale);
    appendUtf8(text, separators.decimal);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%0*lld", kFractionDecimals, static_cast<long long>(units % scale));
    return text + digits;
}

DayFigures DaySheet::figures(Separators separators) const
{
    DayFigures out;
    if (from_ && to_) {
        const std::int64_t actual = actualDays(*from_, *to_);
        out.actual = std::to_string(actual);
        out.european360 = std::to_string(days360European(*from_, *to_));
        out.us360 = std::to_string(days360Us(*from_, *to_));
        out.actual360 = yearFraction(actual, 360, separators);
        out.actual365 = yearFraction(actual, 365, separators);
    }
    // Needs only the first date and the step, so it can be filled while the day counts are still
    // empty.
    if (from_ && count_) {
        const std::optional<Date> d = step_ == Step::Days ? addDays(*from_, *count_) : addMonths(*from_, *count_);
        out.added = d ? formatDate(*d) : std::string(m::kDaysOutOfRange);
    }
    return out;
}

} // namespace velmora::dates

// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/days_report.h"

#include "messages/messages.h"

namespace velmora {

namespace m = messages;

// Turns a day sheet into a report: computed figures go to the results, and the entries behind them
// to the data rows. The figures come from one call to the sheet, and an empty string among them
// means there is nothing to show.
Report daysReport(const dates::DaySheet &sheet, Separators separators)
{
    const dates::DayFigures f = sheet.figures(separators);
    Report r;
    r.caption = std::string(m::kDaysTitle);
    // The five counts are filled together, so testing one covers them all.
    if (f.actual.empty()) {
        r.formula = std::string(m::kDaysMissing);
    } else {
        r.formula = std::string(m::kDaysFormula);
        r.results = {{std::string(m::kDaysActual), f.actual},
                     {std::string(m::kDays360European), f.european360},
                     {std::string(m::kDays360Us), f.us360},
                     {std::string(m::kDaysAct360), f.actual360},
                     {std::string(m::kDaysAct365), f.actual365}};
    }
    // This may also be the out-of-range sentence, which is then shown as the result.
    if (!f.added.empty())
        r.results.push_back({std::string(m::kDaysAdded), f.added});
    // A date not yet given becomes empty text, so its row stays.
    const auto date = [](const std::optional<dates::Date> &d) { return d ? dates::formatDate(*d) : std::string(); };
    r.data = {{std::string(m::kDaysFrom), date(sheet.from())}, {std::string(m::kDaysTo), date(sheet.to())}};
    if (sheet.stepCount()) {
        const std::int64_t n = *sheet.stepCount();
        // 1 and -1 take the singular; 0 takes the plural.
        const bool one = n == 1 || n == -1;
        const bool days = sheet.step() == dates::Step::Days;
        const std::string_view unit =
            days ? (one ? m::kDaysUnitDay : m::kDaysUnitDays) : (one ? m::kDaysUnitMonth : m::kDaysUnitMonths);
        r.data.push_back({std::string(m::kDaysAdd), std::to_string(n) + " " + std::string(unit)});
    }
    return r;
}

} // namespace velmora

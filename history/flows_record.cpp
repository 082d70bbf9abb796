// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/flows_record.h"

#include "cashflows/amounts.h"
#include "messages/messages.h"

namespace velmora::history {

namespace m = messages;

// Turns a sheet of cash flows or a pair of dates into a history record, and a record back into a
// sheet. Each pair of functions shares one layout: answers are read back by position, so a change
// on the writing side needs the same change on the reading side. The separators travel inside the
// record, so its amounts are parsed as they were written, whatever is in use later. Captions,
// result and formula are written but not read back. Reading fails as a whole: one refused value
// gives nullopt, not a partly filled sheet.
Record flowsRecord(const cashflows::FlowSheet &sheet, const cashflows::FiguresText &f, Separators sep)
{
    Record r;
    r.form = std::string(kFlowsForm);
    r.caption = std::string(m::kFlowsTitle);
    r.decimal = sep.decimal;
    r.grouping = sep.grouping;
    r.answers = {sheet.rateText(), sheet.financeText(), sheet.reinvestText()};
    // The tabs delimit the three parts. The note goes last because the reader splits at the first
    // two tabs only.
    for (const cashflows::Flow &flow : sheet.flows())
        r.answers.push_back(cashflows::whenText(flow) + '\t' + cashflows::plainCentsText(flow.cents, sep) + '\t' +
                            flow.note);
    // Several rates become "a; b"; with none, the sentence stands in their place.
    const auto join = [](const std::vector<std::string> &roots, const std::string &sentence) {
        std::string s;
        for (const std::string &t : roots)
            s += (s.empty() ? "" : "; ") + t;
        return s.empty() ? sentence : s;
    };
    const auto put = [&](std::string_view name, std::string value) { r.captions.emplace_back(name, std::move(value)); };
    put(m::kFlowsNpv, f.npv);
    put(m::kFlowsNpvSpreadsheet, f.npvSpreadsheet);
    put(m::kFlowsIrr, join(f.irr, f.irrSentence));
    put(m::kFlowsMirr, f.mirr);
    put(m::kFlowsXnpv, f.xnpv);
    put(m::kFlowsXirr, join(f.xirr, f.xirrSentence));
    put(m::kFlowsPayback, f.payback);
    put(m::kFlowsDiscountedPayback, f.discountedPayback);
    r.formula = f.irrSentence;
    r.result = std::string(m::kFlowsIrr) + " " + join(f.irr, f.irrSentence);
    return r;
}

std::optional<cashflows::FlowSheet> flowSheetOf(const Record &record)
{
    // Three answers are the least that can be indexed below; exactly three make a series without
    // flows.
    if (record.form != kFlowsForm || record.answers.size() < 3)
        return std::nullopt;
    const Separators sep{record.decimal, record.grouping};
    cashflows::FlowSheet sheet;
    // The setters return a text that is empty on success.
    if (!sheet.setRate(record.answers[0], sep).empty() || !sheet.setFinance(record.answers[1], sep).empty() ||
        !sheet.setReinvest(record.answers[2], sep).empty())
        return std::nullopt;
    std::vector<cashflows::Flow> flows;
    for (std::size_t k = 3; k < record.answers.size(); ++k) {
        const std::string &line = record.answers[k];
        const std::size_t a = line.find('\t');
        const std::size_t b = a == std::string::npos ? std::string::npos : line.find('\t', a + 1);
        if (b == std::string::npos)
            return std::nullopt;
        // For "X\t-50\trent", a is 1 and b is 5, so the middle part is the three characters "-50".
        // The last argument counts flows from 1: k is 3 for the first.
        cashflows::FlowReading read =
            cashflows::readFlow(line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1), sep, k - 2);
        if (!read.flow)
            return std::nullopt;
        flows.push_back(std::move(*read.flow));
    }
    if (!sheet.replaceAll(std::move(flows)).empty())
        return std::nullopt;
    return sheet;
}

Record daysRecord(const dates::DaySheet &sheet, Separators sep)
{
    Record r;
    r.form = std::string(kDaysForm);
    r.caption = std::string(m::kDaysTitle);
    r.decimal = sep.decimal;
    r.grouping = sep.grouping;
    // A date not set is kept as an empty answer, which daySheetOf() skips.
    const auto iso = [](const std::optional<dates::Date> &d) { return d ? dates::isoDate(*d) : std::string(); };
    r.answers = {iso(sheet.from()), iso(sheet.to()), sheet.stepCount() ? std::to_string(*sheet.stepCount()) : "",
                 sheet.step() == dates::Step::Days ? "days" : "months"};
    const dates::DayFigures f = sheet.figures(sep);
    const auto put = [&](std::string_view name, std::string value) { r.captions.emplace_back(name, std::move(value)); };
    put(m::kDaysActual, f.actual);
    put(m::kDays360European, f.european360);
    put(m::kDays360Us, f.us360);
    put(m::kDaysAct360, f.actual360);
    put(m::kDaysAct365, f.actual365);
    put(m::kDaysAdded, f.added);
    r.result = std::string(m::kDaysActual) + " " + f.actual;
    return r;
}

std::optional<dates::DaySheet> daySheetOf(const Record &record)
{
    // The count must be exact here, since no list follows the four answers.
    if (record.form != kDaysForm || record.answers.size() != 4)
        return std::nullopt;
    dates::DaySheet sheet;
    // An empty answer is no error: the new sheet's own value stays.
    if (!record.answers[0].empty() && !sheet.setFrom(record.answers[0]).empty())
        return std::nullopt;
    if (!record.answers[1].empty() && !sheet.setTo(record.answers[1]).empty())
        return std::nullopt;
    if (!record.answers[2].empty() &&
        !sheet.setStep(record.answers[2], record.answers[3] == "days" ? dates::Step::Days : dates::Step::Months)
             .empty())
        return std::nullopt;
    return sheet;
}

} // namespace velmora::history

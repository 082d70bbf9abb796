// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report.h"

#include "messages/messages.h"
#include "window/model.h"

namespace velmora {

namespace {

// Builds a Report from a window's last result and its labels, and turns a Report into
// tab-separated text. The window's roles pair each value label with a caption label and perhaps a
// unit; rows named by the result go to the results, the others to the data. Texts are taken from
// the labels as they stand, so nothing is recomputed, and copyText() needs the Report alone.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A text as one cell of a line of tab-separated values.
std::string cell(std::string_view text)
{
    std::string out(text);
    // A tab or line end inside a text would split the cell or the line. Each is replaced singly,
    // so "\r\n" leaves two spaces.
    for (char &c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

const EchoRow *rowOf(const Window &w, std::string_view valueLabel)
{
    for (const EchoRow &row : w.def().roles.rows)
        if (row.value == valueLabel)
            return &row;
    return nullptr;
}

// A value as its row shows it: with its unit ("12,945 %") where it has one.
std::string shownValue(const Window &w, const EchoRow &row, const ControlState &value)
{
    // An empty value stays empty: its unit is left out, so a lone " %" is never shown.
    const ControlState *unit = row.unit.empty() ? nullptr : w.find(row.unit);
    if (!unit || unit->caption.empty() || value.caption.empty())
        return value.caption;
    return value.caption + ' ' + unit->caption;
}

} // namespace

std::string rowCaption(std::string_view caption)
{
    std::string out;
    // A run of blanks is only noted, then written as one space before the next character, so
    // leading and trailing blanks never reach out. "  Tasso   annuo  = " becomes "Tasso annuo =",
    // and the loop below cuts it to "Tasso annuo".
    bool blank = false;
    for (char c : caption) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    // The "=" that leads the eye to the value label, and any blanks before it.
    while (!out.empty() && (out.back() == '=' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::optional<Report> reportOf(const Window &w)
{
    const std::optional<ResultRecord> &result = w.lastResult();
    if (!result)
        return std::nullopt;
    Report r;
    r.caption = std::string(w.def().caption);
    const auto isResult = [&](std::string_view label) {
        for (const std::string &l : result->resultLabels)
            if (l == label)
                return true;
        return false;
    };
    // Results keep the order of resultLabels, not that of the rows. A label without a row or
    // caption is left out, but an empty result is kept, unlike an empty value in the data below.
    for (const std::string &label : result->resultLabels) {
        const ControlState *value = w.find(label);
        const EchoRow *row = rowOf(w, label);
        const ControlState *caption = row ? w.find(row->caption) : nullptr;
        if (value && caption)
            r.results.push_back({rowCaption(caption->caption), shownValue(w, *row, *value)});
    }
    for (const EchoRow &row : w.def().roles.rows) {
        if (isResult(row.value))
            continue;
        const ControlState *value = w.find(row.value);
        const ControlState *caption = w.find(row.caption);
        if (value && caption && !value->caption.empty())
            r.data.push_back({rowCaption(caption->caption), shownValue(w, row, *value)});
    }
    if (const ControlState *formula = w.find(w.def().roles.formula))
        r.formula = formula->caption;
    return r;
}

std::string copyText(const Report &report)
{
    std::string out = cell(report.caption) + '\n';
    for (const auto *rows : {&report.results, &report.data})
        for (const ReportRow &row : *rows)
            out += cell(row.caption) + '\t' + cell(row.value) + '\n';
    out += std::string(messages::kReportFormula) + '\t' + cell(report.formula) + '\n';
    return out;
}

} // namespace velmora

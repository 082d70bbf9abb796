// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/report_workbook.h"

#include "export/workbook.h"
#include "messages/messages.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace velmora {

namespace {

// x / 100, from x's shortest decimal digits with the exponent lowered by two,
// so that the percentage a window shows ("5,11619299403683") and the
// fraction stored ("0.0511619299403683") have the same digits.
double hundredth(double x)
{
    char digits[48];
    const auto written = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::scientific);
    std::string_view shown(digits, static_cast<std::size_t>(written.ptr - digits));
    const std::size_t e = shown.find('e');
    const std::string lowered =
        std::string(shown.substr(0, e)) + "e" + std::to_string(std::atoi(std::string(shown.substr(e + 1)).c_str()) - 2);
    double fraction = x / 100;
    std::from_chars(lowered.data(), lowered.data() + lowered.size(), fraction);
    return fraction;
}

// A value as its row shows it: a number with its unit "%" ("5,25 %") is a
// percentage with the decimals shown; any other as Cell::shownNumber takes it.
Cell valueCell(std::string_view shown, Separators separators)
{
    constexpr std::string_view kPercent = " %";
    if (shown.ends_with(kPercent)) {
        const Cell number = Cell::shownNumber(shown.substr(0, shown.size() - kPercent.size()), separators);
        if (number.value() == Cell::Value::Number && number.decimals() >= 0)
            return Cell::percent(hundredth(number.number()), number.decimals());
    }
    return Cell::shownNumber(shown, separators);
}

} // namespace

ExportResult writeReportWorkbook(const Report &report, const std::filesystem::path &path, Separators separators)
{
    Workbook book(path, {report.caption, std::string(messages::kAppTitle)}, separators);
    Sheet &sheet = book.addSheet(messages::kSheetReport, {{std::string(messages::kColumnItem), CellKind::Text},
                                                          {std::string(messages::kColumnValue), CellKind::Decimal}});
    for (const auto *rows : {&report.results, &report.data})
        for (const ReportRow &row : *rows)
            sheet.addRow({Cell::text(row.caption), valueCell(row.value, separators)});
    if (!report.formula.empty())
        sheet.addRow({Cell::text(messages::kReportFormula), Cell::text(report.formula)});
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    sheet.addRow({Cell::text(messages::kReportMade), Cell::date({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                                 local.tm_hour, local.tm_min, local.tm_sec})});
    return book.commit();
}

} // namespace velmora

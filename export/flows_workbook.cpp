// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/flows_workbook.h"

#include "export/workbook.h"
#include "messages/messages.h"

namespace velmora {

namespace msg = messages;

namespace {

// A figure as the window shows it: "12,3456 %" a percentage, a number an
// amount in euros, any other text (a sentence, "periodo 2") as it is.
Cell figureCell(std::string_view shown, Separators separators, bool amount)
{
    // The length test asks for at least one character before the " %", so a bare " %" is not taken
    // for a percentage.
    const bool percent = shown.size() > 2 && shown.substr(shown.size() - 2) == " %";
    const Cell number = Cell::shownNumber(percent ? shown.substr(0, shown.size() - 2) : shown, separators);
    // The whole text is kept, with any " %" that was cut off for the attempt.
    if (number.value() != Cell::Value::Number)
        return Cell::text(shown);
    // Percentages are stored as fractions: "12,3456 %" becomes 0.123456. A negative count of
    // decimals falls back to four.
    if (percent)
        return Cell::percent(number.number() / 100, number.decimals() < 0 ? 4 : number.decimals());
    // Half a cent is added away from zero because the cast truncates: -1234.56 gives -123456.5 and
    // then -123456 cents. A number with more than two decimals is left as a plain number, since
    // cents could not hold it.
    if (amount && number.decimals() >= 0 && number.decimals() <= 2)
        return Cell::euros(static_cast<std::int64_t>(number.number() * 100 + (number.number() < 0 ? -0.5 : 0.5)));
    return number;
}

// A rate typed in per cent ("10"), as a percentage; empty when none was typed.
Cell rateCell(const std::string &typed, Separators separators)
{
    if (typed.empty())
        return Cell();
    // Typed "10" is stored as 0.10. What cannot be read as a number is shown as it was typed.
    const Cell number = Cell::shownNumber(typed, separators);
    return number.value() == Cell::Value::Number
               ? Cell::percent(number.number() / 100, number.decimals() < 0 ? 4 : number.decimals())
               : Cell::text(typed);
}

} // namespace

// Two sheets: the flows with their total, then the rates and the figures worked out here from the
// same FlowSheet. Nothing is returned as done before book.commit(), which ends both paths.
ExportResult writeFlowsWorkbook(const cashflows::FlowSheet &flows, const std::filesystem::path &path,
                                Separators separators)
{
    Workbook book(path, {std::string(msg::kFlowsWorkbookTitle), std::string(msg::kFlowsTitle)}, separators);
    Sheet &sheet =
        book.addSheet(msg::kSheetFlows, {{std::string(msg::kFlowsColumnWhen), CellKind::Integer},
                                         {std::string(msg::kFlowsColumnAmount), CellKind::Euro, Summary::Sum},
                                         {std::string(msg::kFlowsColumnNote), CellKind::Text}});
    // Added up in whole cents, so the total carries no rounding of its own.
    Cents total = 0;
    for (std::size_t k = 0; k < flows.flows().size(); ++k) {
        const cashflows::Flow &f = flows.flows()[k];
        // A row's place counts as its period, as the CSV writes it.
        Cell when = f.when == cashflows::When::Date
                        ? Cell::date({f.date.year, f.date.month, f.date.day, 0, 0, 0, false})
                        : Cell::integer(f.when == cashflows::When::Period ? f.period : static_cast<std::int64_t>(k));
        sheet.addRow({when, Cell::euros(f.cents), Cell::text(f.note)});
        total += f.cents;
    }
    sheet.addTotal(msg::kRowTotal, {Cell(), Cell::euros(total), Cell()});

    Sheet &results = book.addSheet(msg::kSheetResults, {{std::string(msg::kColumnItem), CellKind::Text},
                                                        {std::string(msg::kColumnValue), CellKind::Decimal}});
    const auto item = [&](std::string_view caption, Cell value) { results.addRow({Cell::text(caption), value}); };
    item(msg::kFlowsRate, rateCell(flows.rateText(), separators));
    item(msg::kFlowsFinance, rateCell(flows.financeText(), separators));
    item(msg::kFlowsReinvest, rateCell(flows.reinvestText(), separators));
    const cashflows::FiguresText t = cashflows::describe(flows.figures(), separators);
    // The error takes the first figure's row and the others are left out; the workbook is still
    // written, with the flows and the rates.
    if (!t.error.empty()) {
        item(msg::kFlowsNpv, Cell::text(t.error));
        return book.commit();
    }
    item(msg::kFlowsNpv, figureCell(t.npv, separators, true));
    item(msg::kFlowsNpvSpreadsheet, figureCell(t.npvSpreadsheet, separators, true));
    // Each rate has a row of its own under the same caption, so that it stays a number usable in
    // formulas; the sentence follows in a further row, also when there are no rates.
    for (const std::string &root : t.irr)
        item(msg::kFlowsIrr, figureCell(root, separators, false));
    item(msg::kFlowsIrr, Cell::text(t.irrSentence));
    item(msg::kFlowsMirr, figureCell(t.mirr, separators, false));
    item(msg::kFlowsXnpv, figureCell(t.xnpv, separators, true));
    for (const std::string &root : t.xirr)
        item(msg::kFlowsXirr, figureCell(root, separators, false));
    item(msg::kFlowsXirr, Cell::text(t.xirrSentence));
    // The paybacks skip figureCell and are always text.
    item(msg::kFlowsPayback, Cell::text(t.payback));
    item(msg::kFlowsDiscountedPayback, Cell::text(t.discountedPayback));
    return book.commit();
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/schedule_workbook.h"

#include "export/atomic_file.h"
#include "export/workbook.h"
#include "messages/messages.h"

namespace velmora {

namespace msg = messages;

namespace {

// The plan's columns, those of its CSV.
enum PlanColumn { kPeriod, kInstalment, kPrincipal, kInterest, kExtra, kBalance };

// Running sums of one year's rows, set back to zero by assigning {}; the total row fills the same
// fields, in this order, from the summary.
struct Sums {
    Cents instalment = 0, principal = 0, interest = 0, extra = 0;
};

std::vector<Cell> sumCells(const Sums &s, Cents balance)
{
    // Empty because the sheet writes the row's label in this column.
    return {Cell(),
            Cell::euros(s.instalment),
            Cell::euros(s.principal),
            Cell::euros(s.interest),
            Cell::euros(s.extra),
            Cell::euros(balance)};
}

} // namespace

// The conditions sheet comes first although its totals point at the plan's total row, so that
// row's place is worked out beforehand from the line count. The sheets keep the first failure met
// and ignore later calls, so the loop does not test for one and commit reports it.
ExportResult writeScheduleWorkbook(const Schedule &schedule, const std::filesystem::path &path, Separators separators,
                                   bool subtotals, const ExportProgress &progress)
{
    const ScheduleSummary &s = schedule.summary();
    const bool extras = !schedule.extras().empty();
    // The header, every line of the table and the total.
    const std::int64_t totalRow = 1 + schedule.tableLineCount(subtotals);
    // Rows count from 0, the header's: a table of 360 lines has its total at 361, the 362nd row.
    // Checked before the Workbook opens its file.
    if (totalRow + 1 > kSheetMaxRows)
        return {ExportStatus::Failed, fileFailureMessage(path, msg::kWorkbookTooManyRows)};

    Workbook book(path, {std::string(msg::kScheduleWorkbookTitle), s.form}, separators);

    // The conditions, and the totals as formulas over the plan's total row.
    const std::string plan(msg::kSheetPlan);
    // The name in the formula must be one the workbook takes unchanged as a sheet name, or the
    // reference would not find the sheet.
    const auto planTotal = [&](int column, Cents cached) {
        return Cell::formula("=" + cellReference(totalRow, column, plan), Cell::euros(cached));
    };
    // The summary's rate and periods per year are text, read back with the schedule's own
    // separators; the separators parameter sets the workbook's formats.
    const Separators shownIn = schedule.numbers().separators();
    Sheet &conditions = book.addSheet(msg::kSheetConditions, {{std::string(msg::kColumnItem), CellKind::Text},
                                                              {std::string(msg::kColumnValue), CellKind::Decimal}});
    const auto item = [&](std::string_view caption, Cell value) { conditions.addRow({Cell::text(caption), value}); };
    item(msg::kSummaryForm, Cell::text(s.form));
    item(msg::kSummaryCapital, Cell::euros(s.capital));
    const Cell rate = Cell::shownNumber(s.rate, shownIn);
    // A rate shown as 5,25 reads as 5.25 with two decimals and is stored as 0.0525, shown as a
    // percentage with two decimals. An exponent form has -1 for its decimals and gets six; text
    // that is not a number stays text.
    item(msg::kSummaryRate, rate.value() == Cell::Value::Number
                                ? Cell::percent(rate.number() / 100, rate.decimals() < 0 ? 6 : rate.decimals())
                                : rate);
    item(msg::kSummaryPerYear, Cell::shownNumber(s.perYear, shownIn));
    item(msg::kSummaryInstalments, Cell::integer(schedule.rowCount()));
    item(msg::kSummaryInstalment, Cell::euros(s.instalment));
    if (s.lastInstalment)
        item(msg::kSummaryLastInstalment, Cell::euros(*s.lastInstalment));
    if (extras)
        item(msg::kSummaryExtraPaid, planTotal(kExtra, s.extraPaid));
    item(msg::kSummaryTotalPaid, planTotal(kInstalment, s.totalPaid));
    item(msg::kSummaryTotalPrincipal, planTotal(kPrincipal, s.totalPrincipal));
    item(msg::kSummaryTotalInterest, planTotal(kInterest, s.totalInterest));
    if (extras)
        item(msg::kSummaryInterestSaved, Cell::euros(s.interestSaved));
    item(msg::kSummaryFinalBalance, planTotal(kBalance, s.finalBalance));

    // Adding this sheet finishes the conditions sheet, which takes no rows after it. The columns
    // follow PlanColumn, whose values planTotal turns into column letters. The balance takes the
    // last row's value, as debts of different periods do not add up.
    Sheet &sheet = book.addSheet(plan, {{std::string(msg::kColumnPeriod), CellKind::Integer},
                                        {std::string(msg::kColumnInstalment), CellKind::Euro, Summary::Sum},
                                        {std::string(msg::kColumnPrincipal), CellKind::Euro, Summary::Sum},
                                        {std::string(msg::kColumnInterest), CellKind::Euro, Summary::Sum},
                                        {std::string(msg::kColumnExtra), CellKind::Euro, Summary::Sum},
                                        {std::string(msg::kColumnBalance), CellKind::Euro, Summary::Last}});

    const std::int64_t total = schedule.rowCount();
    const std::int64_t perYear = schedule.periodsPerYear();
    Sums year;
    ScheduleCursor cursor = schedule.cursor(1);
    ScheduleRow row;
    std::vector<Cell> cells(6);
    std::int64_t done = 0;
    while (cursor.next(row)) {
        cells[kPeriod] = Cell::integer(row.period);
        cells[kInstalment] = Cell::euros(row.instalment);
        cells[kPrincipal] = Cell::euros(row.principal);
        cells[kInterest] = Cell::euros(row.interest);
        cells[kExtra] = Cell::euros(row.extra);
        cells[kBalance] = Cell::euros(row.balance);
        sheet.addRow(cells);
        year.instalment += row.instalment;
        year.principal += row.principal;
        year.interest += row.interest;
        year.extra += row.extra;
        if (subtotals && (row.period % perYear == 0 || row.period == total)) {
            // The division rounds up: with 12 periods a year, period 12 gives 23 / 12 = 1 and a
            // last period 30 gives 41 / 12 = 3.
            const std::int64_t y = (row.period + perYear - 1) / perYear;
            sheet.addSubtotal(std::string(msg::kSubtotalYear) + std::to_string(y), sumCells(year, row.balance));
            year = {};
        }
        if (++done % kCsvProgressEvery == 0 && progress && !progress(done, total)) {
            book.discard();
            return {ExportStatus::Cancelled, {}};
        }
    }
    // Must land on totalRow, where the conditions' formulas point, so the rows and subtotals added
    // above have to match tableLineCount.
    sheet.addTotal(msg::kRowTotal,
                   sumCells({s.totalPaid, s.totalPrincipal, s.totalInterest, s.extraPaid}, s.finalBalance));
    if (progress && !progress(done, total)) {
        book.discard();
        return {ExportStatus::Cancelled, {}};
    }
    return book.commit();
}

} // namespace velmora

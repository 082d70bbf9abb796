// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/plan_workbook.h"

#include "export/atomic_file.h"
#include "export/plan_csv.h"
#include "export/workbook.h"
#include "messages/messages.h"

namespace velmora {

namespace msg = messages;

namespace {

// Writes a loan plan, or a comparison of offers, as a workbook. For a plan, the rows are summed
// first, then a sheet of conditions and results is filled, then the sheet of the rows themselves.
// The totals on the first sheet are formulas pointing at the total row of the second, which does
// not exist yet, so that row's position is worked out beforehand. These enumerators are the
// columns of the plan sheet, from 0, and must keep the order in which its columns are declared and
// its rows filled.
enum PlanColumn { kNumber, kInstalment, kPrincipal, kInterest, kCosts, kRate, kExtra, kBalance };

// A plan's percentage as the plan shows it: at least two decimals, at most
// eight (the plan's own precision).
Cell percentCell(PlanPercent p)
{
    // Drops one decimal for each zero at the end of p: five of them leave three decimals, six or
    // more leave two. The limit of two also ends the loop for p = 0, where every division gives 0
    // again.
    int decimals = 8;
    for (PlanPercent q = p; decimals > 2 && q % 10 == 0; q /= 10)
        --decimals;
    // Divided by the unit for the per cent, then by 100 for the fraction the cell stores.
    return Cell::percent(static_cast<double>(p) / kPercentUnit / 100, decimals);
}

// The value is in hundredths of a per cent: 345 becomes 0.0345, shown with two decimals as 3.45 %.
// Without a value the cell holds a sentence, not a zero that could be taken for a rate.
Cell taegCell(const std::optional<std::int64_t> &hundredths)
{
    return hundredths ? Cell::percent(static_cast<double>(*hundredths) / 10000, 2) : Cell::text(msg::kPlanTaegNone);
}

} // namespace

ExportResult writePlanWorkbook(const Plan &plan, const std::filesystem::path &path, Separators separators,
                               bool subtotals)
{
    const PlanConditions &c = plan.conditions();
    const PlanSummary &s = plan.summary();
    const std::vector<PlanRow> &rows = plan.rows();
    const std::vector<PlanYear> years = subtotals ? plan.years() : std::vector<PlanYear>();
    // Counted from 0, with the header as row 0: 360 rows and 30 subtotals put the total at 391. It
    // must agree with the lines really added to the plan sheet, or the formulas of the first sheet
    // point at the wrong row.
    const std::int64_t totalRow = 1 + static_cast<std::int64_t>(rows.size() + years.size());
    // The index plus one is the number of rows in the sheet. Tested before the Workbook is made,
    // so a plan that is too long fails without starting a file.
    if (totalRow + 1 > kSheetMaxRows)
        return {ExportStatus::Failed, fileFailureMessage(path, msg::kWorkbookTooManyRows)};

    // The sums of the rows, as the total row's formulas give them. An early
    // repayment has a column of its own, as in the plan's CSV: "Rata" and
    // "Quota capitale" leave it out.
    Cents instalments = 0, principal = 0, interest = 0, costs = 0, extra = 0;
    for (const PlanRow &r : rows) {
        instalments += exportedInstalment(r);
        principal += exportedPrincipal(r);
        interest += r.interest;
        costs += r.costs;
        extra += r.extra;
    }
    // The balance is not summed: the total row shows the last one, or 0 for a plan without rows.
    const Cents balance = rows.empty() ? 0 : rows.back().balance;

    Workbook book(path, {std::string(msg::kPlanWorkbookTitle), std::string(msg::kPlanTitle)}, separators);
    const std::string planSheet(msg::kSheetPlan);
    // The value passed along is the formula's result, worked out here. It must equal what the
    // total row holds in that column, so that the figure is the same before and after a
    // recalculation.
    const auto planTotal = [&](int column, Cents cached) {
        return Cell::formula("=" + cellReference(totalRow, column, planSheet), Cell::euros(cached));
    };
    // What was paid in all: the column's total and the early repayments'.
    const auto planTotalWithExtra = [&](int column, Cents cached) {
        return Cell::formula("=" + cellReference(totalRow, column, planSheet) + "+" +
                                 cellReference(totalRow, kExtra, planSheet),
                             Cell::euros(cached));
    };
    Sheet &conditions = book.addSheet(msg::kSheetConditions, {{std::string(msg::kColumnItem), CellKind::Text},
                                                              {std::string(msg::kColumnValue), CellKind::Decimal}});
    const auto item = [&](std::string_view caption, Cell value) { conditions.addRow({Cell::text(caption), value}); };
    item(msg::kPlanFieldCapital, Cell::euros(c.capital));
    item(msg::kPlanFieldRate, percentCell(c.tan));
    item(msg::kPlanFieldPerYear, Cell::integer(c.perYear));
    // Stored in thousandths, shown with as few decimals as it needs: 20000 gives 20, 7500 gives
    // 7.5 and 1250 gives 1.250. A term that is not above zero gets no row.
    if (c.termMilli > 0)
        item(msg::kPlanFieldTerm, Cell::decimal(static_cast<double>(c.termMilli) / 1000, c.termMilli % 1000 == 0  ? 0
                                                                                         : c.termMilli % 100 == 0 ? 1
                                                                                                                  : 3));
    item(msg::kPlanFieldMethod,
         Cell::text(c.method == PlanMethod::French ? msg::kPlanMethodFrench : msg::kPlanMethodItalian));
    item(msg::kPlanRoundingInForce,
         Cell::text(s.rounding == PlanRounding::Window ? msg::kPlanRoundingWindow : msg::kPlanRoundingCents));
    item(msg::kSummaryInstalments, Cell::integer(s.rows));
    item(msg::kSummaryInstalment, Cell::euros(s.instalment));
    item(msg::kSummaryLastInstalment, Cell::euros(s.last));
    item(msg::kPlanTaeg, taegCell(s.taeg));
    // The plan sheet leaves early repayments out of instalment and principal, so they are added
    // back here: 500.00 of instalments and 1000.00 of early repayment make 1500.00 paid. Interest
    // and costs need no such step.
    item(msg::kSummaryTotalPaid, planTotalWithExtra(kInstalment, instalments + extra));
    item(msg::kSummaryTotalPrincipal, planTotalWithExtra(kPrincipal, principal + extra));
    item(msg::kSummaryTotalInterest, planTotal(kInterest, interest));
    item(msg::kSummaryTotalCosts, planTotal(kCosts, costs));
    // This row and the two after it appear only when their amount is not zero.
    if (extra != 0)
        item(msg::kSummaryExtraPaid, planTotal(kExtra, extra));
    if (s.penalties != 0)
        item(msg::kPlanPenalties, Cell::euros(s.penalties));
    if (s.interestSaved != 0)
        item(msg::kSummaryInterestSaved, Cell::euros(s.interestSaved));
    item(msg::kPlanPaidOut, Cell::euros(s.paidOut));
    item(msg::kPlanTotalCost, Cell::euros(s.totalCost));
    item(msg::kPlanTotalDue, Cell::euros(s.totalDue));
    item(msg::kSummaryFinalBalance, planTotal(kBalance, balance));

    // The columns marked Sum are those added up in the loop above. The balance is marked Last
    // because adding up debts of different months means nothing, and the rate has no summary.
    Sheet &sheet = book.addSheet(planSheet, {{std::string(msg::kColumnPeriod), CellKind::Integer},
                                             {std::string(msg::kColumnInstalment), CellKind::Euro, Summary::Sum},
                                             {std::string(msg::kColumnPrincipal), CellKind::Euro, Summary::Sum},
                                             {std::string(msg::kColumnInterest), CellKind::Euro, Summary::Sum},
                                             {std::string(msg::kColumnCosts), CellKind::Euro, Summary::Sum},
                                             {std::string(msg::kColumnRate), CellKind::Percent},
                                             {std::string(msg::kColumnExtra), CellKind::Euro, Summary::Sum},
                                             {std::string(msg::kColumnBalance), CellKind::Euro, Summary::Last}});
    // The same countdown as in writePlanCsv: -1 without subtotals, otherwise the rows left in the
    // current year.
    std::size_t year = 0;
    std::int64_t leftInYear = years.empty() ? -1 : years[0].rows;
    for (const PlanRow &r : rows) {
        sheet.addRow({Cell::integer(r.number), Cell::euros(exportedInstalment(r)), Cell::euros(exportedPrincipal(r)),
                      Cell::euros(r.interest), Cell::euros(r.costs), percentCell(r.tan), Cell::euros(r.extra),
                      Cell::euros(r.balance)});
        // Each year's subtotal goes in right after its last row. totalRow counts one line for
        // every year, so the rows of the years must add up to those of the plan for each subtotal
        // to be written.
        if (leftInYear > 0 && --leftInYear == 0) {
            const PlanYear &y = years[year];
            // The label is passed apart from the cells; the number and the rate stay empty, since
            // a year has no single one.
            sheet.addSubtotal(std::string(msg::kSubtotalYear) + std::to_string(y.year),
                              {Cell(), Cell::euros(exportedInstalment(y)), Cell::euros(exportedPrincipal(y)),
                               Cell::euros(y.interest), Cell::euros(y.costs), Cell(), Cell::euros(y.extra),
                               Cell::euros(y.balance)});
            if (++year < years.size())
                leftInYear = years[year].rows;
        }
    }
    // Must be the next line after the rows and subtotals, at totalRow. These are the same sums
    // that the first sheet's formulas carry as their values.
    sheet.addTotal(msg::kRowTotal, {Cell(), Cell::euros(instalments), Cell::euros(principal), Cell::euros(interest),
                                    Cell::euros(costs), Cell(), Cell::euros(extra), Cell::euros(balance)});
    return book.commit();
}

// One row per offer in the comparison's own order, with figures taken from each offer's summary
// and no formulas between sheets.
ExportResult writeComparisonWorkbook(const PlanComparison &comparison, const std::filesystem::path &path,
                                     Separators separators)
{
    Workbook book(path, {std::string(msg::kCompareWorkbookTitle), std::string(msg::kCompareTitle)}, separators);
    Sheet &sheet =
        book.addSheet(msg::kSheetCompare, {{std::string(msg::kColumnOffer), CellKind::Integer},
                                           {std::string(msg::kPlanFieldCapital), CellKind::Euro},
                                           {std::string(msg::kSummaryInstalment), CellKind::Euro},
                                           {std::string(msg::kSummaryInstalments), CellKind::Integer},
                                           {std::string(msg::kPlanTaeg), CellKind::Percent, Summary::None, 2},
                                           {std::string(msg::kSummaryTotalInterest), CellKind::Euro},
                                           {std::string(msg::kPlanTotalCost), CellKind::Euro},
                                           {std::string(msg::kPlanTotalDue), CellKind::Euro},
                                           {std::string(msg::kColumnCheapest), CellKind::Text}});
    // May be empty, in which case no offer is marked.
    const std::optional<std::size_t> cheapest = comparison.cheapest();
    for (std::size_t k = 0; k < comparison.offers().size(); ++k) {
        const PlanOffer &o = comparison.offers()[k];
        // Offers are numbered from 1 for the reader while cheapest counts from 0, so the mark is
        // compared with k and not with the number shown.
        sheet.addRow({Cell::integer(static_cast<std::int64_t>(k) + 1), Cell::euros(o.conditions.capital),
                      Cell::euros(o.summary.instalment), Cell::integer(o.summary.rows), taegCell(o.summary.taeg),
                      Cell::euros(o.summary.interest), Cell::euros(o.summary.totalCost),
                      Cell::euros(o.summary.totalDue),
                      Cell::text(cheapest && *cheapest == k ? msg::kCompareCheapest : std::string_view())});
    }
    return book.commit();
}

} // namespace velmora

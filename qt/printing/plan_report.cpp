// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing/plan_report.h"

#include "calculators/loan/plan_fields.h"
#include "messages/messages.h"
#include "qt/chart/schedule_figure.h"
#include "qt/printing/printing.h"
#include "qt/window/text.h"
#include "values/amount_text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace velmora::gui {
namespace {

namespace m = messages;

// The chart draws at most this many points on its line and bars: the debt by
// instalment for a short plan, otherwise by year or by runs of years.
constexpr std::size_t kPeriodPoints = 3000;
// Limits the points by year, not counting the starting capital; a plan drawn by instalment is
// bounded by kPeriodPoints instead.
constexpr std::size_t kMaxLinePoints = 2000;
constexpr std::size_t kMaxBars = 60;

// Escapes characters such as < and &, so that a label or a note cannot be taken for markup.
QString esc(std::string_view s)
{
    return fromUtf8(s).toHtmlEscaped();
}

// The result is already escaped: passing it through esc() again would show entities as text.
QString money(Cents c, Separators sep)
{
    return esc(centsText(c, sep));
}

// The sheet laid out on the device's pages and painted one page after the
// other with the painter already active on it.
bool paintSheet(QPainter &painter, QPagedPaintDevice &device, const Plan &plan, Separators sep)
{
    QTextDocument doc;
    // Set before the text is laid out, so that point sizes follow the device's resolution and not
    // the screen's.
    doc.documentLayout()->setPaintDevice(&device);
    doc.setHtml(planSheetHtml(plan, sep));
    const QSizeF page(device.width(), device.height());
    // Without a page size the document is a single page of any length; pageCount() gives the
    // printed pages only after this.
    doc.setPageSize(page);
    const int pages = doc.pageCount();
    for (int k = 0; k < pages; ++k) {
        // The device starts with its first page open, so a new one is needed only from the second
        // on.
        if (k > 0)
            device.newPage();
        painter.save();
        // The document stacks its pages in one tall column. Moving the painter up brings page k to
        // the top of the sheet: with pages 1000 high, k = 2 shifts by -2000 and the band from 2000
        // to 3000 is drawn. Without save() and restore() the shifts would add up and displace the
        // chart as well.
        painter.translate(0, -k * page.height());
        doc.drawContents(&painter, QRectF(0, k * page.height(), page.width(), page.height()));
        painter.restore();
    }
    // The chart of the debt and of each year's principal and interest on a
    // page of its own, as the window shows it (none without the chart module).
    const std::vector<PlanYear> years = plan.years();
    if (!years.empty() && chartModuleLoads()) {
        device.newPage();
        QFont title = doc.defaultFont();
        title.setPointSizeF(12);
        title.setBold(true);
        painter.setFont(title);
        const QFontMetricsF fm(title, &device);
        // The point is the text's baseline, so the ascent puts the top of the title at the top of
        // the page.
        painter.drawText(QPointF(0, fm.ascent()), fromUtf8(m::kPlanChartName));
        const QRectF place(0, fm.height() * 2, page.width(), page.height() * 0.45);
        // The size has the proportions of place at a width of 900: a place of 9000 by 5400 gives
        // 900 by 540.
        paintScheduleChart(painter, place, planChartData(plan, years, sep),
                           QSizeF(900, 900 * place.height() / place.width()));
    }
    // Must stay true on every path: printPlan and printPlanOnDefault dereference an optional that
    // is empty when painting reports a stop.
    return true;
}

} // namespace

ChartData planChartData(const Plan &plan, const std::vector<PlanYear> &years, Separators sep)
{
    const std::vector<PlanRow> &rows = plan.rows();
    // How many items share one point or bar, rounded up so that the limit holds: 121 years in at
    // most 60 bars give (121 + 59) / 60 = 3. The minimum of 1 matters for an empty plan, as the
    // result serves as a divisor and as a loop step.
    const auto per = [](std::size_t count, std::size_t most) {
        return std::max<std::size_t>(1, (count + most - 1) / most);
    };
    ChartData data;
    data.debtName = fromUtf8(m::kChartDebt);
    data.principalName = fromUtf8(m::kColumnPrincipal);
    data.interestName = fromUtf8(m::kColumnInterest);
    // The debt: by instalment for a short plan, otherwise at the end of each
    // year (or of each run of years).
    data.debt.emplace_back(0, static_cast<double>(plan.conditions().capital) / 100);
    // Decides the unit of the horizontal axis, instalments or years; the points, lineEnd and the
    // axis name must all follow the same choice.
    const bool byRow = rows.size() <= kPeriodPoints;
    if (byRow) {
        for (std::size_t k = 0; k < rows.size(); ++k)
            data.debt.emplace_back(static_cast<double>(k + 1), static_cast<double>(rows[k].balance) / 100);
        data.lineEnd = static_cast<double>(rows.size());
    } else {
        const std::size_t step = per(years.size(), kMaxLinePoints);
        // The last year is kept even when its run is incomplete, so that the line reaches the end
        // of the plan: with a step of 3 and 7 years the points fall at 3, 6 and 7.
        for (std::size_t k = 0; k < years.size(); ++k)
            if ((k + 1) % step == 0 || k + 1 == years.size())
                data.debt.emplace_back(static_cast<double>(k + 1), static_cast<double>(years[k].balance) / 100);
        data.lineEnd = static_cast<double>(years.size());
    }
    data.lineAxis = fromUtf8(byRow ? m::kChartPeriodAxis : m::kChartYearAxis);
    // Principal against interest, stacked, a bar for each year or run of years.
    const std::size_t perBar = per(years.size(), kMaxBars);
    // The last bar may cover fewer years than the others: 121 years in runs of 3 make 41 bars, the
    // last with a single year.
    for (std::size_t k = 0; k < years.size(); k += perBar) {
        Cents p = 0, i = 0;
        const std::size_t end = std::min(years.size(), k + perBar);
        // Summed as whole cents and converted once per bar, so no fractions pile up in the
        // additions.
        for (std::size_t j = k; j < end; ++j) {
            p += years[j].principal;
            i += years[j].interest;
        }
        data.principal.push_back(static_cast<double>(p) / 100);
        data.interest.push_back(static_cast<double>(i) / 100);
        const std::int64_t first = years[k].year, last = years[end - 1].year;
        data.categories << (first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    }
    data.barAxis = fromUtf8(m::kChartYearAxis);
    const AmountFormat whole(sep, Grouping::Thousands);
    // Whole euros: the amount's text without its decimal separator and cents.
    const qsizetype decimals = QString::fromUcs4(&sep.decimal, 1).size() + 2;
    // Rounds the tick to a whole unit and formats it as cents, then cuts the end: with a point for
    // thousands and a comma for decimals, 1499.6 becomes 1500, "1.500,00" and, less 3 characters,
    // "1.500".
    const auto label = [&](double at) {
        return fromUtf8(whole.text(static_cast<Cents>(std::llround(at)) * 100)).chopped(decimals);
    };
    setChartTicks(data, label);
    return data;
}

// Builds the sheet as one string, in reading order, for QTextDocument. That class understands only
// a subset of HTML and CSS, so new markup has to stay within it.
QString planSheetHtml(const Plan &plan, Separators sep)
{
    const PlanSummary &s = plan.summary();
    const PlanConditions &c = plan.conditions();
    QString h;
    h += QStringLiteral("<html><body style='font-family: sans-serif; font-size: 9pt'>");
    h += QStringLiteral("<h2>%1</h2>").arg(esc(m::kPlanTitle));
    h += QStringLiteral("<h3>%1</h3><table cellspacing=0 cellpadding=3 border=1>").arg(esc(m::kPlanSheetConditions));
    for (const PlanFieldInfo &f : planFields()) {
        const QString value = esc(planFieldShown(c, f.field, sep));
        // Both values go in through one arg() call, so a percent sign in the label cannot be
        // mistaken for the place of the value.
        h += QStringLiteral("<tr><td>%1</td><td align=right>%2</td></tr>").arg(esc(f.label), value);
    }
    // The last % in the pattern is printed as it stands, because arg() replaces only a % that a
    // place number follows.
    for (const PlanRateChange &ch : c.rateChanges)
        h += QStringLiteral("<tr><td>%1 %2</td><td align=right>%3 %</td></tr>")
                 .arg(esc(m::kPlanFieldRateAfter))
                 .arg(ch.after)
                 .arg(esc(percentText(ch.tan, sep)));
    h += QStringLiteral("</table>");
    // The early repayments as the window lists them: the amount applied, and
    // the instalment one lowered.
    if (!c.extras.empty() && s.extras.size() == c.extras.size()) {
        h += QStringLiteral("<h3>%1</h3><ul>").arg(esc(m::kSummaryExtraPaid));
        // Repayments and outcomes are paired by position; the size test above keeps s.extras[k] in
        // range.
        for (std::size_t k = 0; k < c.extras.size(); ++k) {
            const PlanExtra &e = c.extras[k];
            const PlanExtraOutcome &o = s.extras[k];
            h += QStringLiteral("<li>%1</li>")
                     .arg(esc(m::extraListLine(
                         e.after, centsText(e.amount, sep), centsText(o.applied, sep), o.repaysAll,
                         e.mode == ExtraMode::ShorterTerm ? m::kExtraShorterTerm : m::kExtraLowerInstalment,
                         o.newInstalment ? centsText(*o.newInstalment, sep) : "")));
        }
        h += QStringLiteral("</ul>");
    }

    // The heading and the sentence under it test the same s.taeg, so they agree on whether there
    // is a rate. The loop over the notes further down leaves out the sentence already given here.
    h +=
        QStringLiteral("<h3>%1: %2</h3>")
            .arg(esc(m::kPlanTaeg), s.taeg ? esc(taegText(s.taeg, sep)) + QStringLiteral(" %") : esc(m::kPlanTaegNone));
    h += QStringLiteral("<p>%1</p>").arg(esc(s.taeg ? m::kPlanSheetTaegIncludes : m::kPlanNoTaeg));
    h += QStringLiteral("<table cellspacing=0 cellpadding=3 border=1>");
    // Escapes the name but inserts the value as it is, so callers pass values that are already
    // escaped, as money() returns them, or plain numbers.
    const auto line = [&](std::string_view name, const QString &value) {
        h += QStringLiteral("<tr><td>%1</td><td align=right>%2</td></tr>").arg(esc(name), value);
    };
    line(m::kPlanPaidOut, money(s.paidOut, sep));
    line(m::kSummaryInstalments, QString::number(s.rows));
    line(m::kSummaryInstalment, money(s.instalment, sep));
    line(m::kSummaryLastInstalment, money(s.last, sep));
    line(m::kSummaryTotalInterest, money(s.interest, sep));
    line(m::kPlanTotalCost, money(s.totalCost, sep));
    line(m::kPlanTotalDue, money(s.totalDue, sep));
    // These lines appear only when something was repaid early, and the new instalment only when
    // the summary has one.
    if (s.extraPaid) {
        if (s.newInstalment)
            line(m::kSummaryNewInstalment, money(*s.newInstalment, sep));
        line(m::kSummaryExtraPaid, money(s.extraPaid, sep));
        line(m::kPlanPenalties, money(s.penalties, sep));
        line(m::kSummaryInterestSaved, money(s.interestSaved, sep));
    }
    line(m::kPlanRoundingInForce,
         esc(s.rounding == PlanRounding::Window ? m::kPlanRoundingWindow : m::kPlanRoundingCents));
    h += QStringLiteral("</table>");
    // The notes the window shows beside the plan (the TAEG's, said above).
    for (const std::string &note : planNotes(plan))
        if (note != m::kPlanNoTaeg)
            h += QStringLiteral("<p>%1</p>").arg(esc(note));

    // Heads of the instalment table further down, in the order of the eight cells its rows write.
    // The yearly table has its own seven, without the rate.
    const std::string_view columns[] = {m::kColumnPeriod, m::kColumnInstalment, m::kColumnPrincipal, m::kColumnInterest,
                                        m::kColumnCosts,  m::kColumnRate,       m::kColumnExtra,     m::kColumnBalance};
    h += QStringLiteral("<h3>%1</h3><table cellspacing=0 cellpadding=2 border=1><tr>").arg(esc(m::kPlanSheetYears));
    for (std::string_view col : {m::kPlanSheetYear, m::kColumnInstalment, m::kColumnPrincipal, m::kColumnInterest,
                                 m::kColumnCosts, m::kColumnExtra, m::kColumnBalance})
        h += QStringLiteral("<th>%1</th>").arg(esc(col));
    h += QStringLiteral("</tr>");
    // The first arg() uses up %1, and the second fills %2 to %7 in order with its six amounts, so
    // cells and heads must change together.
    for (const PlanYear &y : plan.years())
        h += QStringLiteral("<tr><td align=right>%1</td><td align=right>%2</td><td align=right>%3</td><td "
                            "align=right>%4</td><td align=right>%5</td><td align=right>%6</td><td "
                            "align=right>%7</td></tr>")
                 .arg(y.year)
                 .arg(money(y.instalments, sep), money(y.principal, sep), money(y.interest, sep), money(y.costs, sep),
                      money(y.extra, sep), money(y.balance, sep));
    h += QStringLiteral("</table>");

    h += QStringLiteral("<h3>%1</h3><table cellspacing=0 cellpadding=2 border=1><tr>").arg(esc(m::kPlanSheetRows));
    for (std::string_view col : columns)
        h += QStringLiteral("<th>%1</th>").arg(esc(col));
    h += QStringLiteral("</tr>");
    std::size_t shown = 0;
    for (const PlanRow &r : plan.rows()) {
        // Counted before the row is written: the row numbered 5001 by this counter ends the loop,
        // with 5000 in the table. The note after the table uses the same limit, so it appears
        // exactly when rows were left out.
        if (++shown > kSheetMostRows)
            break;
        h += QStringLiteral("<tr><td align=right>%1</td><td align=right>%2</td><td align=right>%3</td><td "
                            "align=right>%4</td><td align=right>%5</td><td align=right>%6</td><td "
                            "align=right>%7</td><td align=right>%8</td></tr>")
                 .arg(r.number)
                 .arg(money(r.instalment, sep), money(r.principal, sep), money(r.interest, sep), money(r.costs, sep),
                      esc(percentText(r.tan, sep)), money(r.extra, sep), money(r.balance, sep));
    }
    h += QStringLiteral("</table>");
    if (plan.rows().size() > kSheetMostRows)
        h += QStringLiteral("<p>%1</p>").arg(esc(m::kPlanSheetRowsCut));
    h += QStringLiteral("</body></html>");
    return h;
}

QString writePlanPdf(const Plan &plan, Separators sep, const QString &path)
{
    // Writes go to a temporary file that replaces path only at commit(); each early return drops
    // it and leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fromUtf8(m::kPlanPdfFailed);
    {
        // Writer and painter live in this block so that both are gone before commit(), with the
        // PDF complete and nothing left to write to the file.
        QPdfWriter writer(&file);
        // Page size and margins are set before the painter begins, because the first page takes
        // its layout from them.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(fromUtf8(m::kPlanTitle));
        writer.setCreator(QStringLiteral("Velmora"));
        QPainter painter;
        if (!painter.begin(&writer))
            return fromUtf8(m::kPlanPdfFailed);
        paintSheet(painter, writer, plan, sep);
        if (!painter.end())
            return fromUtf8(m::kPlanPdfFailed);
    }
    // Also false when an earlier write failed, for instance on a full disk, so this catches errors
    // the painting did not report.
    if (!file.commit())
        return fromUtf8(m::kPlanPdfFailed);
    return {};
}

PrintResult printPlan(const Plan &plan, Separators sep, QPrinter &printer)
{
    // The sheet is painted whole: it never stops part-way.
    return *printDocument(printer, documentName(m::kPlanTitle), [&](QPainter &painter, QPagedPaintDevice &device) {
        return paintSheet(painter, device, plan, sep);
    });
}

// No dialog is involved: the sheet is laid out in portrait on the default queue's own paper with
// the report margins, where printPlan takes the page layout and job options from its printer.
PrintResult printPlanOnDefault(const Plan &plan, Separators sep)
{
    return *printDocumentOnDefault(documentName(m::kPlanTitle), [&](QPainter &painter, QPagedPaintDevice &device) {
        return paintSheet(painter, device, plan, sep);
    });
}

} // namespace velmora::gui

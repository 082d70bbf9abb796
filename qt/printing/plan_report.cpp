// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing/plan_report.h"

#include "calculators/loan/plan_fields.h"
#include "messages/messages.h"
#include "qt/printing/printing.h"
#include "qt/window/text.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace velmora::gui {
namespace {

namespace m = messages;

QString esc(std::string_view s)
{
    return fromUtf8(s).toHtmlEscaped();
}

QString money(Cents c, Separators sep)
{
    return esc(centsText(c, sep));
}

// The sheet laid out on the device's pages and painted one page after the
// other with the painter already active on it.
bool paintSheet(QPainter &painter, QPagedPaintDevice &device, const Plan &plan, Separators sep)
{
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setHtml(planSheetHtml(plan, sep));
    const QSizeF page(device.width(), device.height());
    doc.setPageSize(page);
    const int pages = doc.pageCount();
    for (int k = 0; k < pages; ++k) {
        if (k > 0)
            device.newPage();
        painter.save();
        painter.translate(0, -k * page.height());
        doc.drawContents(&painter, QRectF(0, k * page.height(), page.width(), page.height()));
        painter.restore();
    }
    return true;
}

} // namespace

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
        h += QStringLiteral("<tr><td>%1</td><td align=right>%2</td></tr>").arg(esc(f.label), value);
    }
    for (const PlanRateChange &ch : c.rateChanges)
        h += QStringLiteral("<tr><td>%1 %2</td><td align=right>%3 %</td></tr>")
                 .arg(esc(m::kPlanFieldRateAfter))
                 .arg(ch.after)
                 .arg(esc(percentText(ch.tan, sep)));
    for (const PlanExtra &e : c.extras)
        h += QStringLiteral("<tr><td>%1 %2</td><td align=right>%3</td></tr>")
                 .arg(esc(m::kPlanFieldExtraAfter))
                 .arg(e.after)
                 .arg(money(e.amount, sep));
    h += QStringLiteral("</table>");

    h +=
        QStringLiteral("<h3>%1: %2</h3>")
            .arg(esc(m::kPlanTaeg), s.taeg ? esc(taegText(s.taeg, sep)) + QStringLiteral(" %") : esc(m::kPlanTaegNone));
    h += QStringLiteral("<p>%1</p>").arg(esc(s.taeg ? m::kPlanSheetTaegIncludes : m::kPlanNoTaeg));
    h += QStringLiteral("<table cellspacing=0 cellpadding=3 border=1>");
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
    if (s.extraPaid) {
        line(m::kSummaryExtraPaid, money(s.extraPaid, sep));
        line(m::kPlanPenalties, money(s.penalties, sep));
        line(m::kSummaryInterestSaved, money(s.interestSaved, sep));
    }
    line(m::kPlanRoundingInForce,
         esc(s.rounding == PlanRounding::Window ? m::kPlanRoundingWindow : m::kPlanRoundingCents));
    h += QStringLiteral("</table>");
    if (s.instalmentShortFrom)
        h += QStringLiteral("<p>%1%2.</p>").arg(esc(m::kPlanInstalmentShort)).arg(s.instalmentShortFrom);

    const std::string_view columns[] = {m::kColumnPeriod, m::kColumnInstalment, m::kColumnPrincipal, m::kColumnInterest,
                                        m::kColumnCosts,  m::kColumnRate,       m::kColumnExtra,     m::kColumnBalance};
    h += QStringLiteral("<h3>%1</h3><table cellspacing=0 cellpadding=2 border=1><tr>").arg(esc(m::kPlanSheetYears));
    for (std::string_view col : {m::kPlanSheetYear, m::kColumnInstalment, m::kColumnPrincipal, m::kColumnInterest,
                                 m::kColumnCosts, m::kColumnExtra, m::kColumnBalance})
        h += QStringLiteral("<th>%1</th>").arg(esc(col));
    h += QStringLiteral("</tr>");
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fromUtf8(m::kPlanPdfFailed);
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(fromUtf8(m::kPlanTitle));
        writer.setCreator(QStringLiteral("Velmora"));
        QTextDocument doc;
        doc.setHtml(planSheetHtml(plan, sep));
        doc.print(&writer);
    }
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

PrintResult printPlanOnDefault(const Plan &plan, Separators sep)
{
    return *printDocumentOnDefault(documentName(m::kPlanTitle), [&](QPainter &painter, QPagedPaintDevice &device) {
        return paintSheet(painter, device, plan, sep);
    });
}

} // namespace velmora::gui

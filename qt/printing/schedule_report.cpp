// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing/schedule_report.h"
#include "qt/dialogs/dialog_look.h"

#include "app/application.h"
#include "messages/messages.h"
#include "program/windows.h"
#include "qt/app/separators.h"
#include "qt/chart/schedule_figure.h"
#include "qt/printing/report_painter.h"
#include "qt/window/text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::gui {

namespace {

// Lays out and paints a loan schedule as numbered pages for a PDF or a printer. paintSchedule
// gathers the texts, Geometry measures them with the device's fonts and fixes positions, rows per
// page and the page count, and then paintSummary and TablePainter draw to those measures.
// Measuring and painting step down the page by the same amounts, so a change of spacing or font
// has to be made on both sides. The export and print functions pass paintSchedule to shared
// document helpers as a callback, and a progress callback can stop it between pages. The
// long-schedule question gets its page estimate from the same Geometry, without painting.
const QColor kInk(0x20, 0x40, 0x80);
const QColor kHeaderFill(0xDD, 0xE4, 0xF0);
const QColor kStripe(0xF3, 0xF5, 0xF9);
const QColor kRule(0xC8, 0xC8, 0xC8);

// The table's columns as fractions of the printable width; every column is
// right-aligned, as figures are read.
constexpr std::array<double, 5> kColumnShare = {0.12, 0.22, 0.22, 0.22, 0.22};
// With the yearly subtotals, whose first cell says "Totale anno 30".
constexpr std::array<double, 5> kSubtotalColumnShare = {0.2, 0.2, 0.2, 0.2, 0.2};

// Where everything stands on the pages, in device pixels. The first page holds
// the heading and the summary above the table; the others only the table. The
// number of pages follows from it before anything is painted, so that every
// page can say "di n".
class Geometry {
public:
    // Adds up the first page's blocks in y from the top down, in the order they are painted. The
    // line count and the extras have to be the ones painted later, or the table would overlap the
    // summary or leave a hole.
    Geometry(QPagedPaintDevice &device, const Schedule &schedule, std::size_t summaryLines, double headingHeight,
             const QStringList &extras, bool chart, bool subtotals)
        : width_(device.width()), mm_(device.logicalDpiY() / 25.4), title_(reportFont(15, true)),
          caption_(reportFont(10)), value_(reportFont(10, true)), table_(reportFont(9)), header_(reportFont(9, true)),
          footer_(reportFont(8.5))
    {
        // Metrics are taken against the device, because the same point size covers more pixels at
        // a higher resolution.
        const QFontMetricsF title(title_, &device), summary(value_, &device), table(table_, &device),
            header(header_, &device), footer(footer_, &device);
        // The factors add space around the text: with fonts 100 pixels high, a summary row takes
        // 160, a table row 145 and the header band 180.
        summaryRow_ = summary.height() * 1.6;
        rowHeight_ = table.height() * 1.45;
        headerHeight_ = header.height() * 1.8;
        footerHeight_ = footer.height() + mm(4);
        // Rows have to end above this line on each page, so the footer is measured before any row
        // is counted.
        tableBottom_ = device.height() - footerHeight_;
        double y = headingHeight + title.height() + mm(4) + summaryRow_ * static_cast<double>(summaryLines) + mm(6);
        for (const ScheduleNote &note : scheduleNotes(schedule)) {
            // The height of 1e9 leaves the text room to grow: it wraps at the page's width, and
            // the result is the height it needs. The font must be the one paintSummary uses for
            // notes, otherwise the lines would break elsewhere.
            const double h = QFontMetricsF(value_, &device)
                                 .boundingRect(QRectF(0, 0, width_, 1e9), Qt::TextWordWrap, note.text)
                                 .height();
            notes_.push_back(h);
            y += h + mm(4);
        }
        if (!extras.isEmpty()) {
            // One summary row is set aside for the list's title, which is painted only when there
            // are extra repayments.
            y += summaryRow_;
            for (const QString &line : extras) {
                const double h = QFontMetricsF(caption_, &device)
                                     .boundingRect(QRectF(0, 0, width_, 1e9), Qt::TextWordWrap, line)
                                     .height();
                extras_.push_back(h);
                y += h + mm(1.5);
            }
            y += mm(4);
        }
        // Recorded with or without a chart; without one, the table starts at this same height.
        chartTop_ = y;
        if (chart)
            y += chartHeight() + mm(6);
        firstTableTop_ = y;
        // This can be 0 when the summary and the chart fill the page; the whole table then starts
        // on page 2.
        firstRows_ = rowsBetween(firstTableTop_);
        // At least one row per later page keeps the division below valid and lets the painting
        // advance even on very short paper.
        otherRows_ = std::max<std::int64_t>(1, rowsBetween(0));
        const std::int64_t rest = std::max<std::int64_t>(0, schedule.tableLineCount(subtotals) - firstRows_);
        // Rounds up to whole pages. With 101 table lines, 20 on the first page and 40 on the
        // others, rest is 81 and (81 + 39) / 40 gives 3, so there are 4 pages. When the first page
        // holds all the lines, rest is 0 and the count stays 1.
        pages_ = 1 + (rest + otherRows_ - 1) / otherRows_;
    }

    double mm(double millimetres) const { return millimetres * mm_; }
    double width() const { return width_; }
    // The count is computed in 64 bits and capped here, because pages are numbered with an int.
    int pages() const { return static_cast<int>(std::min<std::int64_t>(pages_, INT32_MAX)); }
    std::int64_t firstRows() const { return firstRows_; }
    std::int64_t otherRows() const { return otherRows_; }
    double firstTableTop() const { return firstTableTop_; }
    double summaryRow() const { return summaryRow_; }
    // The height of each of the schedule's notes, and of each extra repayment's line.
    const std::vector<double> &notes() const { return notes_; }
    const std::vector<double> &extras() const { return extras_; }
    // The chart's place on the first page, above the table.
    double chartTop() const { return chartTop_; }
    double chartHeight() const { return mm(75); }
    double rowHeight() const { return rowHeight_; }
    double headerHeight() const { return headerHeight_; }
    double tableBottom() const { return tableBottom_; }
    double footerHeight() const { return footerHeight_; }
    const QFont &title() const { return title_; }
    const QFont &caption() const { return caption_; }
    const QFont &value() const { return value_; }
    const QFont &table() const { return table_; }
    const QFont &header() const { return header_; }
    const QFont &footer() const { return footer_; }

private:
    // Counts the whole rows that fit below a header band placed at top. With 1000 pixels left
    // under the band and rows of 145, the floor of 6.9 gives 6. Less room than one row, negative
    // room included, gives 0.
    std::int64_t rowsBetween(double top) const
    {
        const double room = tableBottom_ - top - headerHeight_;
        return room < rowHeight_ ? 0 : static_cast<std::int64_t>(std::floor(room / rowHeight_));
    }

    double width_;
    double mm_;
    QFont title_, caption_, value_, table_, header_, footer_;
    // Heights in the order of the notes and extras they were measured from, so paintSummary can
    // match them by index.
    std::vector<double> notes_, extras_;
    double chartTop_ = 0;
    double summaryRow_ = 0, rowHeight_ = 0, headerHeight_ = 0, footerHeight_ = 0, tableBottom_ = 0;
    double firstTableTop_ = 0;
    std::int64_t firstRows_ = 0, otherRows_ = 1, pages_ = 1;
};

// Paints one page's table, footer included, from the cursor.
class TablePainter {
public:
    // The painter, the geometry and the amount format are held by reference and have to outlive
    // this object.
    TablePainter(QPainter &painter, const Geometry &g, const AmountFormat &amounts, bool subtotals)
        : painter_(painter), g_(g), amounts_(amounts), table_(g.table(), painter.device()),
          bold_(g.header(), painter.device()), pad_(g.mm(1.5))
    {
        const std::array<double, 5> &share = subtotals ? kSubtotalColumnShare : kColumnShare;
        double x = 0;
        // Turns the shares into right edges, each one pad inside its column's border. With a width
        // of 1000, a pad of 10 and no subtotals, the edges are 110, 330, 550, 770 and 990.
        for (std::size_t c = 0; c < share.size(); ++c) {
            x += share[c] * g.width();
            right_[c] = x - pad_;
        }
        // Centres the text from ascent to descent in the row. For a row of 29 with ascent 16 and
        // descent 4 the baseline is at 20.5, which leaves 4.5 above and below. Subtotal lines use
        // the same baseline.
        baseline_ = (g.rowHeight() + table_.ascent() - table_.descent()) / 2;
    }

    void header(double top)
    {
        static const std::array<std::string_view, 5> captions = {messages::kColumnPeriod, messages::kColumnInstalment,
                                                                 messages::kColumnPrincipal, messages::kColumnInterest,
                                                                 messages::kColumnBalance};
        painter_.fillRect(QRectF(0, top, g_.width(), g_.headerHeight()), kHeaderFill);
        painter_.setFont(g_.header());
        painter_.setPen(kInk);
        double left = 0;
        for (std::size_t c = 0; c < captions.size(); ++c) {
            // The cell runs from the column's border to the right edge the figures use, so
            // captions and amounts line up.
            const QRectF cell(left, top, right_[c] - left, g_.headerHeight());
            painter_.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, fromUtf8(captions[c]));
            left = right_[c] + pad_;
        }
        painter_.setPen(QPen(kInk, g_.mm(0.3)));
        painter_.drawLine(QPointF(0, top + g_.headerHeight()), QPointF(g_.width(), top + g_.headerHeight()));
    }

    void row(const ScheduleRow &r, double top, bool stripe)
    {
        // The fill has to come before the text, which would otherwise be covered.
        if (stripe)
            painter_.fillRect(QRectF(0, top, g_.width(), g_.rowHeight()), kStripe);
        painter_.setFont(g_.table());
        painter_.setPen(Qt::black);
        amountCells(QString::number(r.period), {r.instalment, r.principal, r.interest, r.balance}, top, table_);
    }

    // A year's subtotal line, bold over the header's colour, as the window shows it.
    void subtotal(std::int64_t year, const RowTotals &t, double top)
    {
        painter_.fillRect(QRectF(0, top, g_.width(), g_.rowHeight()), kHeaderFill);
        painter_.setFont(g_.header());
        painter_.setPen(Qt::black);
        // bold_ matches the header font set just above; table_ would measure the text too narrow
        // or too wide and shift it from the right edge.
        amountCells(fromUtf8(messages::kSubtotalYear) + QString::number(year),
                    {t.instalments, t.principal, t.interest, t.balance}, top, bold_);
    }

    void footer(QPagedPaintDevice &device, int page, int pages)
    {
        painter_.setFont(g_.footer());
        painter_.setPen(QColor(0x50, 0x50, 0x50));
        // The box is the strip that Geometry kept free of rows, so the page number cannot run into
        // the table.
        const QRectF box(0, device.height() - g_.footerHeight(), g_.width(), g_.footerHeight());
        painter_.drawText(box, Qt::AlignHCenter | Qt::AlignBottom,
                          fromUtf8(messages::kPageOf).arg(QString::number(page), QString::number(pages)));
    }

private:
    // Writes one line of the table: the first cell's text, then four amounts in column order. The
    // caller sets font and pen beforehand and passes the metrics of that font.
    void amountCells(const QString &first, const std::array<Cents, 4> &amounts, double top,
                     const QFontMetricsF &metrics)
    {
        const double y = top + baseline_;
        cell(0, y, first, metrics);
        for (std::size_t c = 0; c < 4; ++c) {
            char buffer[AmountFormat::kMaxChars];
            // The returned end gives the text's length, so the buffer needs no terminator.
            char *end = amounts_.write(buffer, amounts[c]);
            cell(c + 1, y, QString::fromUtf8(buffer, static_cast<qsizetype>(end - buffer)), metrics);
        }
    }

    // Aligns right by hand: the text starts its own width to the left of the column's edge.
    void cell(std::size_t column, double baseline, const QString &s, const QFontMetricsF &metrics)
    {
        painter_.drawText(QPointF(right_[column] - metrics.horizontalAdvance(s), baseline), s);
    }

    QPainter &painter_;
    const Geometry &g_;
    const AmountFormat &amounts_;
    QFontMetricsF table_, bold_;
    double pad_;
    double baseline_ = 0;
    std::array<double, 5> right_{};
};

// The first page above the table: the title, the summary, the notes (the
// warning of a growing debt, a loan repaid early).
void paintSummary(QPainter &painter, const Geometry &g, const std::vector<SummaryLine> &lines,
                  const std::vector<ScheduleNote> &notes, const QStringList &extras, double top)
{
    double y = top;
    const QFontMetricsF title(g.title(), painter.device());
    painter.setFont(g.title());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, y, g.width(), title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fromUtf8(messages::kScheduleTitle));
    y += title.height() + g.mm(4);
    // Captions take the left 55% of the line and values the remaining 45%.
    const double captionWidth = g.width() * 0.55;
    for (const SummaryLine &line : lines) {
        const QRectF row(0, y, g.width(), g.summaryRow());
        painter.setFont(g.caption());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y, captionWidth, g.summaryRow()), Qt::AlignLeft | Qt::AlignVCenter, line.caption);
        painter.setFont(g.value());
        painter.drawText(row.adjusted(captionWidth, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter, line.value);
        y += g.summaryRow();
        // This pen is for the rule only; the next pass sets black again before it writes text.
        painter.setPen(QPen(kRule, g.mm(0.2)));
        painter.drawLine(QPointF(0, y), QPointF(g.width(), y));
    }
    y += g.mm(6);
    // Texts and measured heights are matched by index, and the loop stops at the shorter list.
    for (std::size_t k = 0; k < notes.size() && k < g.notes().size(); ++k) {
        painter.setFont(g.value());
        painter.setPen(notes[k].warning ? QColor(0xC0, 0x00, 0x00) : QColor(Qt::black));
        painter.drawText(QRectF(0, y, g.width(), g.notes()[k]), Qt::AlignLeft | Qt::TextWordWrap, notes[k].text);
        y += g.notes()[k] + g.mm(4);
    }
    if (extras.isEmpty())
        return;
    // The extra repayments as the window lists them: what was typed, what was
    // applied, and the new instalment.
    painter.setFont(g.value());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, y, g.width(), g.summaryRow()), Qt::AlignLeft | Qt::AlignVCenter,
                     fromUtf8(messages::kExtraListTitle));
    y += g.summaryRow();
    painter.setFont(g.caption());
    // Each line gets the height measured for it with the caption font, so a wrapped line pushes
    // the following ones down.
    for (int k = 0; k < extras.size() && k < static_cast<int>(g.extras().size()); ++k) {
        const double h = g.extras()[static_cast<std::size_t>(k)];
        painter.drawText(QRectF(0, y, g.width(), h), Qt::AlignLeft | Qt::TextWordWrap, extras[k]);
        y += h + g.mm(1.5);
    }
}

QString scheduleTitle()
{
    return fromUtf8(messages::kScheduleTitle);
}

} // namespace

// Builds the summary as a list whose length depends on the schedule. Geometry reserves one row per
// entry, so a line added here makes its own room on the page.
std::vector<SummaryLine> summaryLines(const Schedule &schedule, const AmountFormat &amounts)
{
    const ScheduleSummary &s = schedule.summary();
    const auto amount = [&](Cents c) { return QString::fromStdString(amounts.text(c)); };
    std::vector<SummaryLine> lines;
    // The first argument is a fixed key that stays apart from the caption shown to the reader.
    const auto add = [&](const char *name, std::string_view caption, const QString &value) {
        lines.push_back({name, fromUtf8(caption), value});
    };
    add("capital", messages::kSummaryCapital, amount(s.capital));
    add("rate", messages::kSummaryRate, QString::fromStdString(s.rate) + " %");
    add("perYear", messages::kSummaryPerYear, QString::fromStdString(s.perYear));
    add("instalments", messages::kSummaryInstalments, QString::number(s.instalments));
    add("instalment", messages::kSummaryInstalment, amount(s.instalment));
    if (s.lastInstalment)
        add("lastInstalment", messages::kSummaryLastInstalment, amount(*s.lastInstalment));
    // The final balance is listed only for a schedule of this kind.
    if (s.kind == ScheduleKind::FirstPeriods)
        add("finalBalance", messages::kSummaryFinalBalance, amount(s.finalBalance));
    add("totalPaid", messages::kSummaryTotalPaid, amount(s.totalPaid));
    add("totalInterest", messages::kSummaryTotalInterest, amount(s.totalInterest));
    if (!schedule.extras().empty()) {
        add("extraPaid", messages::kSummaryExtraPaid, amount(s.extraPaid));
        add("interestSaved", messages::kSummaryInterestSaved, amount(s.interestSaved));
        if (s.newInstalment)
            add("newInstalment", messages::kSummaryNewInstalment, amount(*s.newInstalment));
    }
    // When no window definition matches the form, its stored name is shown instead of a caption.
    const WindowDef *def = findWindowDef(s.form);
    add("form", messages::kSummaryForm, def ? fromUtf8(def->caption) : QString::fromStdString(s.form));
    return lines;
}

// Both notes can be present, the warning first. The last field marks a warning, which paintSummary
// writes in red.
std::vector<ScheduleNote> scheduleNotes(const Schedule &schedule)
{
    std::vector<ScheduleNote> notes;
    if (schedule.summary().debtGrows)
        notes.push_back({"debtGrows", fromUtf8(messages::kScheduleDebtGrows), true});
    if (const std::string early = repaidEarlyText(schedule.summary()); !early.empty())
        notes.push_back({"repaidEarly", QString::fromStdString(early), false});
    return notes;
}

// Pairs each extra repayment as entered with its applied result by index, so both lists have to be
// in the same order.
QStringList extraLines(const Schedule &schedule, const AmountFormat &amounts)
{
    QStringList lines;
    const std::vector<AppliedExtra> applied = schedule.appliedExtras();
    for (std::size_t k = 0; k < applied.size() && k < schedule.extras().size(); ++k) {
        const ExtraRepayment &e = schedule.extras()[k];
        const AppliedExtra &a = applied[k];
        const std::string_view mode =
            e.mode == ExtraMode::ShorterTerm ? messages::kExtraShorterTerm : messages::kExtraLowerInstalment;
        // Stays empty when this repayment sets no new instalment.
        const std::string newInstalment = a.newInstalment ? amounts.text(*a.newInstalment) : std::string();
        lines << fromUtf8(messages::extraListLine(e.afterPeriod, e.amount.text(), amounts.text(a.applied), a.repaysAll,
                                                  mode, newInstalment));
    }
    return lines;
}

// Runs the real layout on an A4 page held in memory, used only for its size and font metrics. It
// remains an estimate, since the printer chosen later may have other paper or margins.
int estimatedSchedulePages(const Schedule &schedule, bool subtotals)
{
    // The first page's heading is about as tall as its brand line.
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    QPdfWriter writer(&nowhere);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 20, 15),
                                     QPageLayout::Millimeter));
    // Stands in for the height that paintReportHeading returns, which is known only once the
    // heading is painted: one bold 20-point line plus 5 mm.
    const double heading = QFontMetricsF(reportFont(20, true), &writer).height() + writer.logicalDpiY() / 25.4 * 5;
    // Default separators are enough here, as the amounts affect the page count only through the
    // wrapping of the extras' lines.
    const AmountFormat amounts(Separators{}, Grouping::Thousands);
    const std::size_t lines = summaryLines(schedule, amounts).size();
    return Geometry(writer, schedule, lines, heading, extraLines(schedule, amounts), chartModuleLoads(), subtotals)
        .pages();
}

// Paints the whole document on an active painter and returns false when the progress callback
// stopped it. The heading comes first because its height is an input to the layout.
bool paintSchedule(QPainter &painter, QPagedPaintDevice &device, const Schedule &schedule, const QLocale &locale,
                   const DocumentProgress &progress, bool subtotals)
{
    painter.save();
    const AmountFormat amounts(separatorsOf(locale), Grouping::Thousands);
    const std::vector<SummaryLine> lines = summaryLines(schedule, amounts);
    const QStringList extras = extraLines(schedule, amounts);
    const double heading = paintReportHeading(painter, device, locale, QDateTime::currentDateTime());
    // Asked once, so the space reserved and the decision to paint the chart cannot disagree.
    const bool chart = chartModuleLoads();
    const Geometry g(device, schedule, lines.size(), heading, extras, chart, subtotals);
    paintSummary(painter, g, lines, scheduleNotes(schedule), extras, heading);
    if (chart) {
        // Laid out as a window about 900 pixels wide would show it.
        const QRectF place(0, g.chartTop(), g.width(), g.chartHeight());
        // The last argument keeps the proportions of the place on paper: for one 170 mm wide and
        // 75 mm high, the chart is laid out at 900 by about 397.
        paintScheduleChart(painter, place, scheduleChartData(schedule, locale),
                           QSizeF(900, 900 * place.height() / place.width()));
    }

    TablePainter table(painter, g, amounts, subtotals);
    const std::int64_t total = schedule.tableLineCount(subtotals);
    const int pages = g.pages();
    // The cursor yields the rows in order and is read only for period lines; done counts subtotal
    // lines as well, so the two do not advance together.
    ScheduleCursor cursor = schedule.cursor();
    ScheduleRow row;
    RowTotals year; // the periods of the year so far, for its subtotal line
    std::int64_t done = 0;
    bool whole = true;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            device.newPage();
        const double top = page == 1 ? g.firstTableTop() : 0;
        const std::int64_t rows = page == 1 ? g.firstRows() : g.otherRows();
        // A page without room for rows, or reached after the last line, gets no header band but
        // still gets its footer.
        if (rows > 0 && done < total) {
            table.header(top);
            double y = top + g.headerHeight();
            for (std::int64_t k = 0; k < rows && done < total; ++k, ++done) {
                const TableLine line = schedule.tableLine(done, subtotals);
                if (line.subtotal) {
                    table.subtotal(line.index, year, y);
                    // Cleared after printing, so the next subtotal starts from zero.
                    year = {};
                } else {
                    if (!cursor.next(row))
                        break;
                    // The stripe follows the position on the page, so each page begins with an
                    // unstriped line; subtotal lines count in the alternation.
                    table.row(row, y, k % 2 == 1);
                    year.instalments += row.instalment;
                    year.principal += row.principal;
                    year.interest += row.interest;
                    // Assigned, not added: a balance is the debt left after a period, so the
                    // year's figure is that of its latest row.
                    year.balance = row.balance;
                }
                y += g.rowHeight();
            }
        }
        table.footer(device, page, pages);
        // Asked once per page, after the footer, so a stopped document ends on a finished page. An
        // empty callback means no reporting.
        if (progress && !progress(done, total)) {
            whole = false;
            break;
        }
    }
    // Reached after a stop too, so the save at the top always has its match.
    painter.restore();
    return whole;
}

QString exportSchedulePdf(const Schedule &schedule, const QString &path, const QLocale &locale,
                          const DocumentProgress &progress, bool subtotals)
{
    // The callback passes on paintSchedule's result, which tells the helper whether the document
    // is whole.
    return writePdfDocument(path, scheduleTitle(), [&](QPainter &painter, QPagedPaintDevice &device) {
        return paintSchedule(painter, device, schedule, locale, progress, subtotals);
    });
}

// Prints without a question or a dialog; progress and cancelling are up to the caller's callback.
std::optional<PrintResult> printScheduleOnDefault(const Schedule &schedule, const QLocale &locale,
                                                  const DocumentProgress &progress, bool subtotals)
{
    return printDocumentOnDefault(documentName(messages::kScheduleTitle),
                                  [&](QPainter &painter, QPagedPaintDevice &device) {
                                      return paintSchedule(painter, device, schedule, locale, progress, subtotals);
                                  });
}

// Asks about length first, then shows the print dialog, then prints. Refusing either one returns
// nullopt before any page is painted.
std::optional<PrintResult> printSchedule(QWidget *parent, const Schedule &schedule, const QLocale &locale,
                                         bool subtotals)
{
    if (!confirmLongSchedule(parent, schedule, locale, subtotals))
        return std::nullopt;
    QPrinter printer(QPrinter::HighResolution);
    prepareDocumentPrinter(printer, documentName(messages::kScheduleTitle));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("printDialog");
    dialog.setWindowTitle(fromUtf8(messages::kPrintDialogTitle));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Created after the print dialog is accepted, and kept alive until printing ends because the
    // callback below points into it.
    DocumentProgressDialog shown(parent, schedule.rowCount());
    const DocumentProgress progress = shown.progress();
    return printDocument(printer, documentName(messages::kScheduleTitle),
                         [&](QPainter &painter, QPagedPaintDevice &device) {
                             return paintSchedule(painter, device, schedule, locale, progress, subtotals);
                         });
}

// Returns true at once for schedules up to the limit, so callers can call it for any length. The
// limit counts periods, not subtotal lines.
bool confirmLongSchedule(QWidget *parent, const Schedule &schedule, const QLocale &locale, bool subtotals)
{
    if (schedule.rowCount() <= kAskAboveRows)
        return true;
    const std::unique_ptr<QMessageBox> made =
        makeMessageBox(QMessageBox::Question, scheduleTitle(),
                       fromUtf8(messages::kLongScheduleQuestion)
                           .arg(locale.toString(static_cast<qlonglong>(schedule.rowCount())),
                                locale.toString(estimatedSchedulePages(schedule, subtotals))),
                       QMessageBox::Yes | QMessageBox::No, parent);
    QMessageBox &box = *made;
    box.setObjectName("longScheduleQuestion");
    box.button(QMessageBox::Yes)->setText(fromUtf8(messages::kYes));
    box.button(QMessageBox::No)->setText(fromUtf8(messages::kNo));
    box.setDefaultButton(QMessageBox::Yes);
    // Any answer other than Yes, such as closing the box, counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

DocumentProgressDialog::DocumentProgressDialog(QWidget *parent, std::int64_t rows, const QString &title,
                                               const QString &text)
{
    // Short documents get no dialog, and the other members have to cope with a null dialog_.
    if (rows <= kDocumentProgressRows)
        return;
    // The bar's maximum is an int, so larger row counts are capped.
    dialog_ = std::make_unique<QProgressDialog>(text.isEmpty() ? fromUtf8(messages::kPdfProgress) : text,
                                                fromUtf8(messages::kCancel), 0,
                                                static_cast<int>(std::min<std::int64_t>(rows, INT32_MAX)), parent);
    dialog_->setObjectName("pdfProgress");
    dialog_->setWindowTitle(title.isEmpty() ? scheduleTitle() : title);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(300);
    // By default the dialog resets itself on reaching its maximum, which can happen while the
    // document is still being finished. With this and auto-close off, it stays until this object
    // is destroyed.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
}

// Defined here, where QProgressDialog is a complete type, as deleting it through the unique_ptr
// requires.
DocumentProgressDialog::~DocumentProgressDialog() = default;

// The returned function holds a plain pointer to the dialog, so it must not be called after this
// object is gone. Without a dialog it is empty, which paintSchedule checks before calling.
DocumentProgress DocumentProgressDialog::progress()
{
    QProgressDialog *dialog = dialog_.get();
    if (!dialog)
        return {};
    return [dialog](std::int64_t done, std::int64_t) {
        // Done may exceed the maximum, because it includes subtotal lines while printSchedule
        // passes the number of periods. With a maximum of 360, a done of 390 is shown as 360.
        dialog->setValue(static_cast<int>(std::min<std::int64_t>(done, dialog->maximum())));
        // Painting runs on the interface's thread, so events are handled here to let the dialog
        // redraw and a click on Cancel arrive before the check below.
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
}

// Lets the caller tell a cancelled document from other outcomes; without a dialog the answer is
// false.
bool DocumentProgressDialog::cancelled() const
{
    return dialog_ && dialog_->wasCanceled();
}

} // namespace velmora::gui

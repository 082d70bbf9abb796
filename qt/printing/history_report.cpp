// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing/history_report.h"

#include "messages/messages.h"
#include "qt/printing/report_painter.h"
#include "qt/window/text.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <climits>

namespace velmora::gui {
namespace {

namespace msg = velmora::messages;

// Paints the filtered history as a paged table and runs the print job around it. printHistory sets
// up the printer and the dialogs, then gives printDocument a callback to paintHistory, which
// counts the entries, derives the number of pages from the row height and paints each row as the
// store delivers it. The progress function is asked at page breaks, so a cancel takes effect
// between pages. Page total and progress both rest on counts taken before the rows are read.
const QColor kInk(0x20, 0x40, 0x80);
const QColor kHeaderFill(0xDD, 0xE4, 0xF0);
const QColor kStripe(0xF3, 0xF5, 0xF9);

// The page's width for time, topic, result and data; a cell's text too long
// for its column ends in "…".
constexpr std::array<double, 4> kColumnShare = {0.2, 0.3, 0.15, 0.35};

} // namespace

QString historyTimeText(const std::string &utc, const QLocale &locale)
{
    // The text must carry its zone, such as a final Z: Qt reads ISO text without one as local
    // time, and toLocalTime() would then shift nothing.
    const QDateTime when = QDateTime::fromString(fromUtf8(utc), Qt::ISODate);
    if (!when.isValid())
        return fromUtf8(utc);
    return locale.toString(when.toLocalTime(), withFourDigitYear(locale.dateTimeFormat(QLocale::ShortFormat)));
}

bool paintHistory(QPainter &painter, QPagedPaintDevice &device, const history::Store &store,
                  const history::Filter &filter, const QLocale &locale, const DocumentProgress &progress)
{
    painter.save();
    // Device units in a millimetre: at 1200 dots per inch, 1200 / 25.4 is about 47.
    const double mm = device.logicalDpiY() / 25.4;
    const double width = device.width();
    const QFont titleFont = reportFont(15, true), captionFont = reportFont(10), tableFont = reportFont(9),
                headerFont = reportFont(9, true), footerFont = reportFont(8.5);
    // Measured for the device, so that heights and widths come out in its units; metrics for the
    // screen would not match a printer's resolution.
    const QFontMetricsF title(titleFont, &device), caption(captionFont, &device), table(tableFont, &device),
        header(headerFont, &device), footer(footerFont, &device);
    const double rowHeight = table.height() * 1.45, headerHeight = header.height() * 1.8;
    const double footerHeight = footer.height() + mm * 4;
    const double bottom = device.height() - footerHeight;

    double y = paintReportHeading(painter, device, locale, QDateTime::currentDateTime());
    painter.setPen(kInk);
    painter.setFont(titleFont);
    painter.drawText(QRectF(0, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fromUtf8(msg::kHistoryPrintHeading));
    y += title.height() + mm * 2;
    if (!filter.text.empty()) {
        painter.setFont(captionFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y, width, caption.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         fromUtf8(msg::kHistoryPrintSearch) + fromUtf8(filter.text));
        y += caption.height();
    }
    y += mm * 4;

    // The pages follow from the count, so that each can say "di n".
    const auto rowsFrom = [&](double top) {
        // At least one row, even where none fits: otherRows is a divisor below. With 1000 units
        // from top to bottom, a header of 40 and rows of 30, a page takes 960 / 30 = 32 rows.
        return std::max<std::int64_t>(1, static_cast<std::int64_t>((bottom - top - headerHeight) / rowHeight));
    };
    const std::int64_t total = store.count(filter);
    const std::int64_t firstRows = rowsFrom(y), otherRows = rowsFrom(0);
    const std::int64_t rest = std::max<std::int64_t>(0, total - firstRows);
    // The rows after the first page, rounded up to whole pages: 100 entries with 30 on the first
    // page and 40 on the others leave 70, and 1 + (70 + 39) / 40 makes 3 pages. An empty history
    // still has one.
    const int pages = static_cast<int>(std::min<std::int64_t>(1 + (rest + otherRows - 1) / otherRows, INT_MAX));

    // Five edges for four columns, so that left[c + 1] is also the right edge of the last: a width
    // of 1000 gives 0, 200, 500, 650 and 1000.
    std::array<double, 5> left{};
    for (std::size_t c = 0; c < kColumnShare.size(); ++c)
        left[c + 1] = left[c] + kColumnShare[c] * width;
    const double pad = mm * 1.5;
    const auto cells = [&](const std::array<QString, 4> &texts, double top, double height,
                           const QFontMetricsF &metrics) {
        for (std::size_t c = 0; c < texts.size(); ++c) {
            const double w = left[c + 1] - left[c] - 2 * pad;
            painter.drawText(QRectF(left[c] + pad, top, w, height), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(texts[c], Qt::ElideRight, w));
        }
    };
    const auto tableHeader = [&](double top) {
        painter.fillRect(QRectF(0, top, width, headerHeight), kHeaderFill);
        painter.setFont(headerFont);
        painter.setPen(kInk);
        cells({fromUtf8(msg::kHistoryColumnTime), fromUtf8(msg::kHistoryColumnTopic),
               fromUtf8(msg::kHistoryColumnResult), fromUtf8(msg::kHistoryColumnData)},
              top, headerHeight, header);
    };
    const auto pageFooter = [&](int page) {
        painter.setFont(footerFont);
        painter.setPen(QColor(0x50, 0x50, 0x50));
        painter.drawText(QRectF(0, device.height() - footerHeight, width, footerHeight),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         fromUtf8(msg::kPageOf).arg(QString::number(page), QString::number(pages)));
    };

    int page = 1;
    std::int64_t onPage = 0, done = 0;
    bool stopped = false;
    tableHeader(y);
    y += headerHeight;
    const bool read = history::eachEntryRow(store, filter, [&](const history::EntryRow &row) {
        // The break waits for a row that needs it, so entries that exactly fill a page leave no
        // empty one behind them.
        if (onPage == (page == 1 ? firstRows : otherRows)) {
            if (progress && !progress(done, total)) {
                stopped = true;
                return false;
            }
            // Another program may have added entries since the count: the
            // last page says no more than the count made.
            pageFooter(page);
            // The footer has to be painted before this call, since whatever follows it lands on
            // the new page.
            device.newPage();
            ++page;
            onPage = 0;
            y = 0;
            tableHeader(y);
            y += headerHeight;
        }
        // onPage restarts on each page, so the row right under the header is always unstriped.
        if (onPage % 2 == 1)
            painter.fillRect(QRectF(0, y, width, rowHeight), kStripe);
        // Set again for each row, because a page break leaves the footer's or the header's font
        // and pen in the painter.
        painter.setFont(tableFont);
        painter.setPen(Qt::black);
        cells({historyTimeText(row.utc, locale), fromUtf8(row.topic), fromUtf8(row.result), fromUtf8(row.data)}, y,
              rowHeight, table);
        y += rowHeight;
        ++onPage;
        ++done;
        return true;
    });
    // The loop closes a page only when another row follows, so the last page, or the single page
    // of an empty history, gets its footer here.
    pageFooter(page);
    painter.restore();
    // stopped is tested on its own, so a cancel gives false whatever eachEntryRow returns for it.
    return read && !stopped;
}

std::optional<PrintResult> printHistory(QWidget *parent, const history::Store &store, const history::Filter &filter,
                                        const QLocale &locale)
{
    const QString title = documentName(msg::kHistoryTitle);
    QPrinter printer(QPrinter::HighResolution);
    prepareDocumentPrinter(printer, title);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("printDialog");
    dialog.setWindowTitle(fromUtf8(msg::kPrintDialogTitle));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    DocumentProgressDialog shown(parent, store.count(filter), fromUtf8(msg::kHistoryTitle),
                                 fromUtf8(msg::kHistoryPrintProgress));
    const DocumentProgress progress = shown.progress();
    const std::optional<PrintResult> result =
        printDocument(printer, title, [&](QPainter &painter, QPagedPaintDevice &device) {
            return paintHistory(painter, device, store, filter, locale, progress);
        });
    // Tested before result: a cancel and an unreadable store both make paintHistory return false,
    // which printDocument turns into the same nullopt. Only the progress dialog can tell them
    // apart.
    if (shown.cancelled())
        return std::nullopt;
    // Nothing else stops it but a store that could not be read to the end:
    // said, and nothing printed.
    if (!result)
        return PrintResult{PrintStatus::Failed, fromUtf8(msg::kPrintFailed), 0};
    return result;
}

} // namespace velmora::gui

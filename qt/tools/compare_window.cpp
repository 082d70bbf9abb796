// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/tools/compare_window.h"

#include "export/plan_workbook.h"
#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/dialogs/dialog_look.h"
#include "qt/dialogs/files.h"
#include "qt/tools/text_cells.h"
#include "qt/tools/tool_window_keys.h"
#include "qt/window/accessibility.h"
#include "qt/window/text.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora::gui {
namespace {

namespace m = messages;

// Indexed by an offer's position modulo four: offers at positions 0 and 4 would both take the
// first colour.
const QColor kLineColours[] = {QColor(0x1F, 0x5F, 0xBF), QColor(0xC0, 0x50, 0x10), QColor(0x20, 0x90, 0x40),
                               QColor(0x80, 0x30, 0xA0)};

} // namespace

// The description set here stands for a chart without offers. CompareWindow::refresh() replaces it
// each time it hands over the offers.
BalanceChart::BalanceChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("balances"));
    setMinimumHeight(220);
    describeChart(*this, m::kCompareBalances, m::kCompareChartNone);
}

// Takes the balances and the cheapest index together, because paintEvent() matches that index
// against positions in lines_. Call it again after any change to the comparison. update() only
// queues a repaint, so several calls in a row cost little.
void BalanceChart::setOffers(const PlanComparison &comparison)
{
    lines_.clear();
    for (const PlanOffer &o : comparison.offers())
        lines_.push_back(o.yearEndBalances);
    cheapest_ = comparison.cheapest();
    update();
}

QColor BalanceChart::lineColour(std::size_t offer) const
{
    // The background is looked up at each call, so the colour follows a palette change at the next
    // repaint.
    return distinctOn(kLineColours[offer % std::size(kLineColours)], palette().color(backgroundRole()));
}

// Works in two passes: the first finds one scale shared by all offers, the second draws each line
// on it, so heights and lengths can be compared between offers.
void BalanceChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(50, 24, -12, -24);
    p.drawText(QRectF(0, 0, width(), 20), Qt::AlignCenter, fromUtf8(m::kCompareBalances));
    // Both maxima start at 1 because point() divides by them: with no offers, or only zero debts,
    // the divisors still aren't zero.
    std::size_t years = 1;
    Cents top = 1;
    for (const auto &l : lines_) {
        years = std::max(years, l.size());
        for (Cents c : l)
            top = std::max(top, c);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.bottomLeft(), area.topLeft());
    p.drawText(QRectF(0, area.bottom() + 4, area.left() + 20, 18), Qt::AlignCenter, QStringLiteral("0"));
    p.drawText(QRectF(area.right() - 40, area.bottom() + 4, 60, 18), Qt::AlignCenter, QString::number(years));
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        QPainterPath path;
        // Year 0: the capital, taken as the first year's debt before it.
        const auto point = [&](std::size_t year, Cents c) {
            // Debt is subtracted from the bottom because y grows downwards in Qt. With top at
            // 100000 cents, a debt of 50000 lies halfway up and 100000 touches the top of the
            // area.
            return QPointF(area.left() + area.width() * static_cast<double>(year) / static_cast<double>(years),
                           area.bottom() - area.height() * static_cast<double>(c) / static_cast<double>(top));
        };
        for (std::size_t y = 0; y < lines_[k].size(); ++y) {
            // Entry y is the debt at the end of year y + 1. With years at 20, the first point lies
            // one twentieth of the way across and the twentieth on the right edge; a shorter
            // offer's line stops earlier.
            const QPointF pt = point(y + 1, lines_[k][y]);
            if (y == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        // Without a cheapest offer, every line keeps the thin width.
        QPen pen(lineColour(k), cheapest_ && *cheapest_ == k ? 3 : 1.5);
        p.setPen(pen);
        p.drawPath(path);
        // Drawn with the line's own pen, so the colour ties the name to its line. The names stack
        // 16 units apart and count from 1, as the table's headers do.
        p.drawText(QPointF(area.right() - 90, area.top() + 16 * static_cast<double>(k + 1)),
                   fromUtf8(m::kCompareOffer) + QString::number(k + 1));
    }
}

CompareWindow::CompareWindow(PlanComparison &comparison, Separators separators, QWidget *parent)
    : QWidget(parent), comparison_(comparison), sep_(separators)
{
    setWindowTitle(fromUtf8(m::kCompareTitle));
    announceAsWindow(*this);
    auto *layout = new QVBoxLayout(this);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // No scroll bar is needed, as refresh() fixes the table's height to the sum of its rows.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leaveTableByTab(*table_);
    table_->setItemDelegate(new TextCellDelegate(table_));
    table_->setAccessibleName(fromUtf8(m::kCompareTableName));
    layout->addWidget(table_);
    note_ = new QLabel(this);
    layout->addWidget(note_);
    chart_ = new BalanceChart(this);
    // The stretch gives spare height to the chart, since the table's is fixed.
    layout->addWidget(chart_, 1);
    auto *buttons = new QHBoxLayout;
    auto *removeLast = new QPushButton(withMnemonic(m::kCompareRemoveLast, u'R'), this);
    auto *clear = new QPushButton(withMnemonic(m::kCompareClear, u'S'), this);
    exportXlsx_ = new QPushButton(withMnemonic(m::kActionExportXlsx, u'E'), this);
    buttons->addWidget(exportXlsx_);
    buttons->addStretch();
    buttons->addWidget(removeLast);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    connect(removeLast, &QPushButton::clicked, this, [this] {
        // size() is unsigned: on an empty comparison, size() - 1 would wrap to a huge index.
        if (!comparison_.offers().empty())
            comparison_.remove(comparison_.offers().size() - 1);
        refresh();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        comparison_.clear();
        refresh();
    });
    connect(exportXlsx_, &QPushButton::clicked, this, &CompareWindow::exportWorkbook);
    resize(900, 600);
    // Comes last because refresh() uses the table, note, chart and export button created above.
    refresh();
}

// Rebuilds the whole view from comparison_, one column per offer and one row per figure. It must
// run after every change to the offers, as both button handlers do, so that table, note, export
// button and chart agree.
void CompareWindow::refresh()
{
    const auto &offers = comparison_.offers();
    const std::optional<std::size_t> cheapest = comparison_.cheapest();
    // Paired by position with values[] below: a figure added, removed or moved here needs the same
    // change there.
    const std::string_view rows[] = {m::kSummaryInstalment,    m::kSummaryInstalments, m::kPlanTaeg,
                                     m::kSummaryTotalInterest, m::kPlanTotalCost,      m::kPlanTotalDue};
    // clear() drops the items and header labels but keeps the dimensions, so both counts are set
    // next. They must precede the labels and setItem(), which work only within the current size.
    table_->clear();
    table_->setRowCount(static_cast<int>(std::size(rows)));
    table_->setColumnCount(static_cast<int>(offers.size()));
    QStringList names;
    for (std::string_view r : rows)
        names << fromUtf8(r);
    table_->setVerticalHeaderLabels(names);
    QStringList headers;
    for (std::size_t k = 0; k < offers.size(); ++k) {
        QString h = fromUtf8(m::kCompareOffer) + QString::number(k + 1);
        if (cheapest && *cheapest == k)
            h += QStringLiteral(" ★ ") + fromUtf8(m::kCompareCheapest);
        headers << h;
        const PlanSummary &s = offers[k].summary;
        // Same order as rows[]. The rate may be absent, and then a text takes the place of the
        // number and its percent sign.
        const QString values[] = {fromUtf8(centsText(s.instalment, sep_)),
                                  QString::number(s.rows),
                                  s.taeg ? fromUtf8(taegText(s.taeg, sep_)) + QStringLiteral(" %")
                                         : fromUtf8(m::kPlanTaegNone),
                                  fromUtf8(centsText(s.interest, sep_)),
                                  fromUtf8(centsText(s.totalCost, sep_)),
                                  fromUtf8(centsText(s.totalDue, sep_))};
        for (int r = 0; r < static_cast<int>(std::size(values)); ++r) {
            auto *item = new QTableWidgetItem(values[r]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (cheapest && *cheapest == k) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // The table takes ownership of the item, and the next clear() deletes it.
            table_->setItem(r, static_cast<int>(k), item);
        }
    }
    table_->setHorizontalHeaderLabels(headers);
    // Every figure in view, none behind a scroll bar.
    table_->resizeRowsToContents();
    // Measured after resizeRowsToContents(), which may change the row heights. A header of 24, a
    // frame of 1 and six rows of 30 give 24 + 2 + 180 = 206.
    int height = table_->horizontalHeader()->height() + 2 * table_->frameWidth();
    for (int r = 0; r < table_->rowCount(); ++r)
        height += table_->rowHeight(r);
    table_->setFixedHeight(height);
    note_->setText(offers.size() < 2 ? fromUtf8(m::kCompareNeedsTwo) : QString());
    // A single offer can be exported, though the note still asks for a second.
    exportXlsx_->setEnabled(!offers.empty());
    chart_->setOffers(comparison_);
    // The chart in words: where each offer's line starts and ends.
    std::string description(offers.empty() ? m::kCompareChartNone : m::kCompareChartLines);
    for (std::size_t k = 0; k < offers.size(); ++k) {
        const std::vector<Cents> &debts = offers[k].yearEndBalances;
        // An offer without balances is left out, as front() and back() need at least one. With 20
        // balances, the sentence gets the debt after year 1, the count 20 and the debt after year
        // 20.
        if (!debts.empty())
            description += " " + m::compareChartLine(k + 1, cheapest && *cheapest == k, centsText(debts.front(), sep_),
                                                     debts.size(), centsText(debts.back(), sep_));
    }
    describeChart(*chart_, m::kCompareBalances, description);
}

void CompareWindow::exportWorkbook()
{
    // The button's caption ends in an ellipsis (U+2026), which is removed for the dialog's title.
    const QString path = QFileDialog::getSaveFileName(
        this, fromUtf8(m::kActionExportXlsx).remove(QChar(0x2026)),
        documentsFolder() + u'/' + fromUtf8(m::kCompareFileStem) + QStringLiteral(".xlsx"), fromUtf8(m::kXlsxFilter));
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    const ExportResult written = writeComparisonWorkbook(comparison_, QFile::encodeName(path).toStdString(), sep_);
    // Only a failure is reported; any other status ends without a message.
    if (written.status == ExportStatus::Failed)
        showWarning(this, fromUtf8(m::kAppTitle), fromUtf8(written.message));
}

} // namespace velmora::gui

// SPDX-License-Identifier: GPL-3.0-or-later
// The table cells of the schedule and history windows: drawn by the
// program's own cell painter, they look as the style's item painter draws
// them (text, alignment, font, elision, selection), but for the current
// cell's frame, which is the program's own.
#include "qt/tools/text_cells.h"
#include "qt/window/focus_style.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

#include <memory>

using velmora::gui::TextCellDelegate;

namespace {

enum class Cell { Plain, RightAligned, Bold, TooWide, Selected, Current };

// One table of two columns in a font of that size, its cells as the case
// asks, drawn with the given painter into an image.
QImage draw(Cell cell, int points, QAbstractItemDelegate *delegate, QRect *current = nullptr)
{
    QStandardItemModel model(3, 2);
    for (int r = 0; r < 3; ++r) {
        model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        auto *amount = new QStandardItem(QStringLiteral("1.234.567,%1").arg(10 + r));
        model.setItem(r, 1, amount);
        if (cell == Cell::RightAligned)
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (cell == Cell::Bold) {
            QFont bold;
            bold.setBold(true);
            amount->setFont(bold);
        }
        if (cell == Cell::TooWide)
            amount->setText(QStringLiteral("Totale dell'anno con un nome troppo lungo per la colonna %1").arg(r));
    }
    QTableView view;
    view.setFont(QFont(QStringLiteral("DejaVu Sans"), points));
    view.setModel(&model);
    view.setItemDelegate(delegate);
    view.setWordWrap(false);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.verticalHeader()->hide();
    view.setColumnWidth(0, 60);
    view.setColumnWidth(1, 160);
    view.resize(260, 140);
    // Only the case of the current cell has one, in the program's own frame.
    if (cell != Cell::Current)
        view.setFocusPolicy(Qt::NoFocus);
    if (cell == Cell::Selected)
        view.selectRow(1);
    if (cell == Cell::Current) {
        view.setCurrentIndex(model.index(2, 1));
        view.setFocus();
    }
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    if (cell == Cell::Current) {
        view.activateWindow();
        for (int k = 0; k < 200 && !view.hasFocus(); ++k)
            QTest::qWait(10);
        if (!view.hasFocus())
            return {};
    }
    if (current)
        *current = view.visualRect(view.currentIndex());
    QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    view.setItemDelegate(nullptr);
    return image;
}

// The share of pixels that differ by more than a few levels in any channel,
// those of the cell `skip` (the current one, in its frame) left out.
double differing(const QImage &a, const QImage &b, const QRect &skip = {})
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const qreal ratio = a.devicePixelRatio();
    const QRect band = skip.isNull() ? QRect()
                                     : QRectF(QPointF(skip.topLeft()) * ratio, QSizeF(skip.size()) * ratio)
                                           .toAlignedRect()
                                           .adjusted(-3, -3, 3, 3);
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (band.contains(QPoint(x, y)))
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8)
                ++count;
        }
    return double(count) / (a.width() * a.height());
}

} // namespace

class TextCellsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { velmora::gui::installFocusFrameStyle(); }

    void cellsLookAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("points");
        QTest::newRow("plain text") << int(Cell::Plain) << 9;
        QTest::newRow("plain text, 11 pt") << int(Cell::Plain) << 11;
        QTest::newRow("right-aligned amounts") << int(Cell::RightAligned) << 9;
        QTest::newRow("right-aligned amounts, 13 pt") << int(Cell::RightAligned) << 13;
        QTest::newRow("a bold line") << int(Cell::Bold) << 9;
        QTest::newRow("elided where too wide") << int(Cell::TooWide) << 9;
        QTest::newRow("a selected row") << int(Cell::Selected) << 9;
        // Its frame is the program's own, which every theme shows (tested
        // with the windows); the rest of the table as the style draws it.
        QTest::newRow("the table around the current cell") << int(Cell::Current) << 9;
    }
    void cellsLookAsTheStyleDrawsThem()
    {
        QFETCH(int, cell);
        QFETCH(int, points);
        auto styles = std::make_unique<QStyledItemDelegate>();
        auto ours = std::make_unique<TextCellDelegate>();
        QRect current;
        const QImage expected = draw(Cell(cell), points, styles.get());
        const QImage drawn = draw(Cell(cell), points, ours.get(), Cell(cell) == Cell::Current ? &current : nullptr);
        QVERIFY(!expected.isNull() && !drawn.isNull());
        const double share = differing(expected, drawn, current);
        if (share > 0.002) {
            expected.save(QDir::temp().filePath(QStringLiteral("text-cells-style-%1-%2.png").arg(cell).arg(points)));
            drawn.save(QDir::temp().filePath(QStringLiteral("text-cells-ours-%1-%2.png").arg(cell).arg(points)));
        }
        QVERIFY2(share <= 0.002, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
    }
};

QTEST_MAIN(TextCellsTest)
#include "text_cells_test.moc"

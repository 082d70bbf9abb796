// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the picture of the regular-deposit window: five stacks of gold coins
// on white, each taller than the one to its left, and a green arrow bouncing
// from the top of one stack to the next and rising past the tallest towards
// the upper right. Writes a 259 x 194 colour JPEG.
//
//   make_picture form3.jpg [copy.png]
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

namespace {

constexpr int kWidth = 259;
constexpr int kHeight = 194;

constexpr double kGround = 178;    // where the lowest coin stands
constexpr double kCoinWidth = 38;  // diameter seen from the front
constexpr double kCoinTilt = 13;   // height of a coin's face in perspective
constexpr double kCoinEdge = 6;    // thickness of a coin
constexpr double kStackGap = 48.5; // from one stack's centre to the next
constexpr double kFirstStack = 27; // centre of the leftmost stack
constexpr int kCoins[] = {2, 5, 8, 11, 14};

const QColor kGoldLight(255, 228, 120);
const QColor kGold(236, 186, 40);
const QColor kGoldDark(176, 118, 12);
const QColor kGoldDeep(120, 76, 6);

QRectF face(double cx, double top)
{
    return {cx - kCoinWidth / 2, top - kCoinTilt / 2, kCoinWidth, kCoinTilt};
}

// One coin whose face is centred at (cx, top): the rim band, then the face.
void drawCoin(QPainter &p, double cx, double top, int index)
{
    const QRectF upper = face(cx, top);
    const QRectF lower = upper.translated(0, kCoinEdge);

    QPainterPath band;
    band.moveTo(upper.left(), top);
    band.arcTo(lower, 180, 180);
    band.lineTo(upper.right(), top);
    band.arcTo(upper, 0, -180);
    band.closeSubpath();
    QLinearGradient side(upper.left(), 0, upper.right(), 0);
    side.setColorAt(0, kGoldDark);
    side.setColorAt(0.35, kGold);
    side.setColorAt(0.55, kGoldLight);
    side.setColorAt(1, kGoldDark);
    p.setPen(QPen(kGoldDeep, 0.8));
    p.setBrush(side);
    p.drawPath(band);

    // Milled edge: a few short strokes across the band, shifted coin by coin.
    p.setPen(QPen(QColor(150, 98, 10, 150), 0.7));
    for (int k = 0; k < 9; ++k) {
        const double a = (k + 0.5 * (index % 2)) / 9.0 * std::numbers::pi;
        const double x = cx - std::cos(a) * kCoinWidth / 2;
        const double y = top + std::sin(a) * kCoinTilt / 2;
        p.drawLine(QPointF(x, y + 1), QPointF(x, y + kCoinEdge - 1));
    }

    QRadialGradient shine(cx - kCoinWidth / 6, top - kCoinTilt / 5, kCoinWidth / 1.6);
    shine.setColorAt(0, QColor(255, 246, 190));
    shine.setColorAt(0.6, kGoldLight);
    shine.setColorAt(1, kGold);
    p.setPen(QPen(kGoldDeep, 0.8));
    p.setBrush(shine);
    p.drawEllipse(upper);
    p.setPen(QPen(kGoldDark, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(upper.adjusted(4.5, 1.8, -4.5, -1.8));
}

// The top of a stack's highest face.
double stackTop(int coins)
{
    return kGround - (coins - 1) * kCoinEdge;
}

void drawStack(QPainter &p, double cx, int coins)
{
    QRadialGradient shadow(cx + 6, kGround + kCoinEdge + 1, kCoinWidth * 0.75);
    shadow.setColorAt(0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QRectF(cx - kCoinWidth * 0.6 + 6, kGround + kCoinEdge - 6, kCoinWidth * 1.3, 14));

    for (int k = 0; k < coins; ++k) {
        // A slight sway so the stacks look piled by hand.
        const double sway = std::sin(k * 1.7 + cx) * 1.2;
        drawCoin(p, cx + sway, kGround - k * kCoinEdge, k);
    }
}

// The arrow: a hop from the top of each stack to the next, then a long rise
// past the tallest one, ending in a head pointing to the upper right.
QPainterPath arrowPath(QPointF &tip, double &heading)
{
    QPainterPath path;
    const int stacks = static_cast<int>(std::size(kCoins));
    QPointF from(kFirstStack, stackTop(kCoins[0]) - kCoinTilt / 2 - 3);
    path.moveTo(from);
    for (int s = 1; s < stacks; ++s) {
        const QPointF to(kFirstStack + s * kStackGap, stackTop(kCoins[s]) - kCoinTilt / 2 - 3);
        const QPointF peak((from.x() + to.x()) / 2, std::min(from.y(), to.y()) - 30);
        path.quadTo(peak, to);
        from = to;
    }
    tip = QPointF(kWidth - 12, 14);
    const QPointF control(from.x() + 4, from.y() - 46);
    path.quadTo(control, tip);
    heading = std::atan2(tip.y() - control.y(), tip.x() - control.x());
    return path;
}

void drawArrow(QPainter &p)
{
    QPointF tip;
    double heading = 0;
    const QPainterPath path = arrowPath(tip, heading);

    // The head is drawn on the path's end, so stop the shaft a little short.
    const double headLength = 17;
    const QPointF back(tip.x() - std::cos(heading) * headLength * 0.6, tip.y() - std::sin(heading) * headLength * 0.6);
    QPainterPath shaft = path;
    shaft.setElementPositionAt(shaft.elementCount() - 1, back.x(), back.y());

    const QColor outline(0, 90, 20);
    const QColor body(30, 176, 50);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, 7.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shaft);
    p.setPen(QPen(body, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shaft);
    p.setPen(QPen(QColor(150, 240, 150), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(shaft.translated(-0.8, -1.2));

    QPainterPath head;
    head.moveTo(0, 0);
    head.lineTo(-headLength, -headLength * 0.55);
    head.lineTo(-headLength * 0.72, 0);
    head.lineTo(-headLength, headLength * 0.55);
    head.closeSubpath();
    QTransform place;
    place.translate(tip.x(), tip.y());
    place.rotateRadians(heading);
    p.setPen(QPen(outline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(body);
    p.drawPath(place.map(head));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.jpg [COPY.png]\n", argv[0]);
        return 2;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int s = 0; s < static_cast<int>(std::size(kCoins)); ++s)
            drawStack(p, kFirstStack + s * kStackGap, kCoins[s]);
        drawArrow(p);
    }
    if (!image.save(argv[1], "JPEG", 85)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2 && !image.save(argv[2], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

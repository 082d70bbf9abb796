// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/appearance.h"

#include "qt/text.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace velmora::gui {

namespace {

constexpr auto kFamily = "MS Sans Serif";

// The substitute is a little wider than the original: the longest
// blank-padded row caption must end before the value label laid over its right
// end. A fifth of a pixel less between characters makes it.
constexpr double kLetterSpacing = -0.2;

// The installed family that stands in for kFamily, found once by
// installFontSubstitutes(): a font asked for by it directly is matched once,
// where "MS Sans Serif" would be matched, fail and be matched again.
QString &substituteFamily()
{
    static QString family;
    return family;
}

} // namespace

QStringList sansSerifSubstitutes()
{
    return {"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"};
}

void installFontSubstitutes()
{
    QFont::removeSubstitutions(kFamily);
    QFont::insertSubstitutions(kFamily, sansSerifSubstitutes());
    substituteFamily().clear();
    for (const QString &family : sansSerifSubstitutes()) {
        if (QFontDatabase::hasFamily(family)) {
            substituteFamily() = family;
            break;
        }
    }
}

QFont controlFont(const ControlSpec &row, double scale)
{
    const bool substituted = row.font == kFamily && !substituteFamily().isEmpty();
    QFont font(substituted ? substituteFamily() : fromUtf8(row.font));
    font.setPointSizeF(row.fontSize * scale);
    font.setBold(row.bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacing * scale);
    // Horizontal hinting would round every advance up to whole pixels and make
    // the captions wider than measured; keep the widths the font designs.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont windowFont()
{
    return controlFont(ControlSpec{.name = {},
                                   .kind = ControlKind::Label,
                                   .caption = {},
                                   .left = 0,
                                   .top = 0,
                                   .width = 0,
                                   .height = 0,
                                   .background = std::nullopt});
}

QColor toColor(Rgb rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

int twipsToPixels(int twips, double scale)
{
    return static_cast<int>(std::lround(twips * scale / 15.0));
}

QRect controlRect(const ControlSpec &row, double scale)
{
    return {twipsToPixels(row.left, scale), twipsToPixels(row.top, scale), twipsToPixels(row.width, scale),
            twipsToPixels(row.height, scale)};
}

double fittingScale(QSize design, QSize room)
{
    if (design.isEmpty() || room.isEmpty())
        return 1.0;
    const double fit = std::min(double(room.width()) / design.width(), double(room.height()) / design.height());
    return std::clamp(fit, kMinimumLayoutScale, 1.0);
}

QIcon applicationIcon()
{
    // Read as PNG with no format detection: detection asks every image format
    // plugin first, loading each (the SVG one with its library).
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QImageReader reader(QStringLiteral(":/icons/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

void installApplicationIdentity()
{
    QGuiApplication::setDesktopFileName(QLatin1String(kAppId));
    QGuiApplication::setWindowIcon(applicationIcon());
}

} // namespace velmora::gui

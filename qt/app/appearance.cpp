// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/app/appearance.h"

#include "qt/window/text.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QResource>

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
    // The installed families, listed once: hasFamily would also ask the font
    // configuration what each name is an alias of, which is slow.
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : sansSerifSubstitutes()) {
        if (installed.contains(family)) {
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

namespace {

// Relative luminance of an sRGB colour.
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor textColourOn(QColor background, std::optional<Rgb> designed)
{
    constexpr double kReadable = 4.5;
    if (designed && contrast(toColor(*designed), background) >= kReadable)
        return toColor(*designed);
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrast(black, background) >= contrast(white, background) ? black : white;
}

QColor distinctOn(QColor colour, const QColor &background)
{
    constexpr double kReadable = 4.5;
    const bool dark = luminance(background) < 0.18;
    for (int step = 0; step < 40 && contrast(colour, background) < kReadable; ++step)
        colour = dark ? colour.lighter(112) : colour.darker(112);
    return contrast(colour, background) >= kReadable ? colour : textColourOn(background, std::nullopt);
}

namespace {

// Gives its label the warning's colour for the label's background, now and
// after each change of palette.
class WarningColour : public QObject {
public:
    explicit WarningColour(QLabel &label) : QObject(&label), label_(label)
    {
        label.installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &label_ && event->type() == QEvent::PaletteChange && !applying_)
            apply();
        return false;
    }

private:
    void apply()
    {
        applying_ = true;
        QPalette colours = label_.palette();
        const QColor text = textColourOn(colours.color(QPalette::Active, label_.backgroundRole()), kWarningRed);
        if (colours.color(QPalette::WindowText) != text) {
            colours.setColor(QPalette::WindowText, text);
            label_.setPalette(colours);
        }
        applying_ = false;
    }

    QLabel &label_;
    bool applying_ = false;
};

} // namespace

void colourAsWarning(QLabel &label)
{
    new WarningColour(label);
}

int twipsToPixels(int twips, double scale)
{
    return static_cast<int>(std::lround(twips * scale / 15.0));
}

QSize designSize(const WindowDef &def)
{
    int right = def.clientWidth;
    int bottom = def.clientHeight;
    for (const ControlSpec &row : def.controls) {
        right = std::max(right, row.left + row.width);
        bottom = std::max(bottom, row.top + row.height);
    }
    return {twipsToPixels(right), twipsToPixels(bottom)};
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
    if (fit < 1.0)
        return std::max(fit, kMinimumLayoutScale);
    return std::sqrt(fit);
}

QIcon applicationIcon()
{
    // Raw pixels made when the program was built: nothing to decode.
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        const QResource pixels(QStringLiteral(":/icons/%1.argb").arg(size));
        if (pixels.size() != qint64(size) * size * 4 || pixels.compressionAlgorithm() != QResource::NoCompression)
            continue;
        const QImage image(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void installApplicationIdentity()
{
    QGuiApplication::setDesktopFileName(QLatin1String(kAppId));
    QGuiApplication::setWindowIcon(applicationIcon());
}

} // namespace velmora::gui

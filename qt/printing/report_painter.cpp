// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/printing/report_painter.h"

#include "messages/messages.h"
#include "qt/app/appearance.h"
#include "qt/window/text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace velmora::gui {

namespace {

// The system's button face, the background of controls that give none.
QColor buttonFace()
{
    return QGuiApplication::palette().color(QPalette::Button);
}

// The control's font at the page's scale: its design size (points at 96 dpi)
// in device pixels, and its letter spacing scaled with it. A point size would
// resolve at the device's own resolution and ignore the fit to the page.
QFont scaledFont(const ControlSpec &row, double scale, QPaintDevice *device)
{
    QFont font = controlFont(row);
    const double designPixels = row.fontSize * 96.0 / 72.0;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(designPixels * scale))));
    // Qt multiplies absolute spacing by a factor of the device's resolution
    // (12 at 1 200 dpi): measure it, so that the letters come closer by the
    // design's fraction of a pixel times the scale, no more.
    const double wanted = font.letterSpacing() * scale;
    QFont probe = font;
    probe.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const double plain = QFontMetricsF(probe, device).horizontalAdvance(QStringLiteral("xx"));
    probe.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    const double perUnit = (QFontMetricsF(probe, device).horizontalAdvance(QStringLiteral("xx")) - plain) / 2;
    font.setLetterSpacing(QFont::AbsoluteSpacing, perUnit > 0 ? wanted / perUnit : wanted);
    return font;
}

// The round or square indicator of an option or check box, and its caption.
void paintIndicatorControl(QPainter &painter, const ControlState &state, const QRectF &rect, double scale)
{
    const ControlSpec &row = *state.row;
    const double size = 13 * scale;
    const QRectF box(rect.left() + 2 * scale, rect.center().y() - size / 2, size, size);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), scale));
    painter.setBrush(Qt::white);
    if (row.kind == ControlKind::Option) {
        painter.drawEllipse(box);
        if (state.value != 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(box.center(), size * 0.22, size * 0.22);
        }
    } else {
        painter.drawRect(box);
        if (state.value != 0) {
            painter.setPen(QPen(Qt::black, 2 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF tick[] = {box.topLeft() + QPointF(size * 0.2, size * 0.5),
                                    box.topLeft() + QPointF(size * 0.42, size * 0.75),
                                    box.topLeft() + QPointF(size * 0.8, size * 0.25)};
            painter.drawPolyline(tick, 3);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(row.color ? toColor(*row.color) : QColor(Qt::black));
    const QRectF text = rect.adjusted(2 * scale + size + 5 * scale, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, fromUtf8(state.caption));
}

void paintControl(QPainter &painter, const ControlState &state, const QRectF &rect, double scale)
{
    const ControlSpec &row = *state.row;
    const QColor background = row.background ? toColor(*row.background) : buttonFace();
    const QColor text = row.color ? toColor(*row.color) : QColor(Qt::black);
    painter.setFont(scaledFont(row, scale, painter.device()));
    switch (row.kind) {
    case ControlKind::Label:
        painter.fillRect(rect, background);
        if (!state.caption.empty()) {
            painter.setPen(text);
            painter.drawText(
                rect, Qt::AlignTop | (row.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextWordWrap,
                fromUtf8(state.caption));
        }
        break;
    case ControlKind::Option:
    case ControlKind::Check:
        painter.fillRect(rect, background);
        paintIndicatorControl(painter, state, rect, scale);
        break;
    case ControlKind::Command: {
        const double inset = scale / 2;
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), scale));
        painter.setBrush(background);
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 2 * scale, 2 * scale);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(text);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, fromUtf8(state.caption));
        break;
    }
    case ControlKind::Picture: {
        // Shown at its own size from the control's corner and cut to the
        // control, as on screen; a missing image leaves the place empty.
        const QImage image(QStringLiteral(":/images/") + fromUtf8(row.picture));
        if (image.isNull())
            break;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawImage(QRectF(rect.topLeft(), QSizeF(image.size()) * scale), image);
        painter.restore();
        break;
    }
    }
}

} // namespace

void paintWindow(QPainter &painter, const Window &window, const QRectF &target)
{
    const QSize design = designSize(window.def());
    if (design.isEmpty() || target.isEmpty())
        return;
    const double scale = std::min(target.width() / design.width(), target.height() / design.height());
    const QPointF origin(target.left() + (target.width() - design.width() * scale) / 2, target.top());
    const auto place = [&](const QRect &r) {
        return QRectF(origin.x() + r.x() * scale, origin.y() + r.y() * scale, r.width() * scale, r.height() * scale);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(place(QRect(QPoint(), design)), toColor(kWindowBackground));
    // Table order is the order of creation on screen, so later rows lie on top.
    for (const ControlState &state : window.controls())
        paintControl(painter, state, place(controlRect(*state.row)), scale);
    painter.restore();
}

namespace {

// A report laid out top to bottom across the printable width, in device
// pixels; a block that does not fit below the last one starts a new page.
class ReportLayout {
public:
    ReportLayout(QPainter &painter, QPagedPaintDevice &device)
        : painter_(painter), device_(device), width_(device.width()), height_(device.height()),
          mm_(device.logicalDpiY() / 25.4)
    {
    }

    double mm(double millimetres) const { return millimetres * mm_; }
    double width() const { return width_; }

    static QFont font(double points, bool bold = false) { return reportFont(points, bold); }

    // The height text takes across width, wrapped at words.
    double heightOf(const QString &text, const QFont &f, double width, int flags = Qt::AlignLeft) const
    {
        painter_.setFont(f);
        return painter_.boundingRect(QRectF(0, 0, width, 1e9), flags | Qt::TextWordWrap, text).height();
    }

    // Makes room for a block of the given height, on a new page if needed.
    void reserve(double h)
    {
        if (y_ > 0 && y_ + h > height_) {
            device_.newPage();
            y_ = 0;
        }
    }

    double y() const { return y_; }
    void advance(double h) { y_ += h; }

    void text(const QRectF &rect, const QString &text, const QFont &f, int flags = Qt::AlignLeft,
              const QColor &colour = Qt::black)
    {
        painter_.setFont(f);
        painter_.setPen(colour);
        painter_.drawText(rect, flags | Qt::TextWordWrap, text);
    }

    QPainter &painter() { return painter_; }

private:
    QPainter &painter_;
    QPagedPaintDevice &device_;
    double width_;
    double height_;
    double mm_;
    double y_ = 0;
};

// Caption and value side by side; returns the height of the row.
double rowHeight(ReportLayout &layout, const ReportRow &row, const QFont &captionFont, const QFont &valueFont,
                 double captionWidth, double valueWidth)
{
    return std::max(layout.heightOf(fromUtf8(row.caption), captionFont, captionWidth),
                    layout.heightOf(fromUtf8(row.value), valueFont, valueWidth, Qt::AlignRight));
}

void heading(ReportLayout &layout, std::string_view title)
{
    const QFont f = ReportLayout::font(12, true);
    const double h = layout.heightOf(fromUtf8(title), f, layout.width());
    // A heading never stays alone at the foot of a page.
    layout.reserve(h * 3);
    layout.text(QRectF(0, layout.y(), layout.width(), h), fromUtf8(title), f, Qt::AlignLeft, QColor(0x20, 0x40, 0x80));
    layout.advance(h + layout.mm(1.5));
}

} // namespace

QFont reportFont(double points, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

double paintReportHeading(QPainter &painter, QPagedPaintDevice &device, const QLocale &locale, const QDateTime &now)
{
    // "Velmora" and, on the same line at the right, when the report was made:
    // in the short numeric form, which no locale words mix with the Italian.
    painter.save();
    ReportLayout layout(painter, device);
    const double width = layout.width();
    const QFont brand = ReportLayout::font(20, true);
    const QFont small = ReportLayout::font(10);
    const QString when = fromUtf8(messages::kReportMade) + QLatin1Char(' ') +
                         locale.toString(now.date(), withFourDigitYear(locale.dateFormat(QLocale::ShortFormat))) +
                         QLatin1Char(' ') + locale.toString(now.time(), QLocale::ShortFormat);
    const double brandHeight = layout.heightOf(QStringLiteral("Velmora"), brand, width);
    layout.text(QRectF(0, 0, width, brandHeight), QStringLiteral("Velmora"), brand, Qt::AlignLeft,
                QColor(0x20, 0x40, 0x80));
    layout.text(QRectF(0, 0, width, brandHeight), when, small, Qt::AlignRight | Qt::AlignBottom);
    layout.advance(brandHeight + layout.mm(1));
    painter.setPen(QPen(QColor(0x20, 0x40, 0x80), layout.mm(0.4)));
    painter.drawLine(QPointF(0, layout.y()), QPointF(width, layout.y()));
    layout.advance(layout.mm(4));
    painter.restore();
    return layout.y();
}

void paintReport(QPainter &painter, QPagedPaintDevice &device, const Report &report, const QLocale &locale,
                 const QDateTime &now)
{
    painter.save();
    ReportLayout layout(painter, device);
    const double width = layout.width();
    const double gap = layout.mm(6);

    layout.advance(paintReportHeading(painter, device, locale, now));

    const QFont title = ReportLayout::font(15, true);
    const QString caption = fromUtf8(report.caption).simplified();
    const double titleHeight = layout.heightOf(caption, title, width);
    layout.text(QRectF(0, layout.y(), width, titleHeight), caption, title);
    layout.advance(titleHeight + gap);

    const QFont captionFont = ReportLayout::font(11);
    const QFont valueFont = ReportLayout::font(11, true);
    const double captionWidth = width * 0.62;
    const double valueLeft = captionWidth + layout.mm(4);
    const double valueWidth = width - valueLeft;

    // The result(s), set apart in a shaded box with larger figures.
    if (!report.results.empty()) {
        heading(layout, messages::kReportResults);
        const QFont resultCaption = ReportLayout::font(12, true);
        const QFont resultValue = ReportLayout::font(14, true);
        const double pad = layout.mm(3);
        const double innerCaption = captionWidth - pad;
        const double innerValue = valueWidth - pad;
        double boxHeight = pad;
        for (const ReportRow &row : report.results)
            boxHeight += rowHeight(layout, row, resultCaption, resultValue, innerCaption, innerValue) + layout.mm(1.5);
        boxHeight += pad - layout.mm(1.5);
        layout.reserve(boxHeight);
        painter.setPen(QPen(QColor(0xC0, 0xA0, 0x40), layout.mm(0.3)));
        painter.setBrush(QColor(0xFF, 0xF6, 0xD0));
        painter.drawRect(QRectF(0, layout.y(), width, boxHeight));
        painter.setBrush(Qt::NoBrush);
        double y = layout.y() + pad;
        for (const ReportRow &row : report.results) {
            const double h = rowHeight(layout, row, resultCaption, resultValue, innerCaption, innerValue);
            layout.text(QRectF(pad, y, innerCaption, h), fromUtf8(row.caption), resultCaption,
                        Qt::AlignLeft | Qt::AlignVCenter);
            layout.text(QRectF(valueLeft, y, innerValue, h), fromUtf8(row.value), resultValue,
                        Qt::AlignRight | Qt::AlignVCenter);
            y += h + layout.mm(1.5);
        }
        layout.advance(boxHeight + gap);
    }

    // The data, one row each, with a hairline between rows.
    if (!report.data.empty()) {
        heading(layout, messages::kReportData);
        const double padding = layout.mm(1.2);
        for (const ReportRow &row : report.data) {
            const double h = rowHeight(layout, row, captionFont, valueFont, captionWidth, valueWidth);
            layout.reserve(h + 2 * padding);
            const double y = layout.y() + padding;
            layout.text(QRectF(0, y, captionWidth, h), fromUtf8(row.caption), captionFont);
            layout.text(QRectF(valueLeft, y, valueWidth, h), fromUtf8(row.value), valueFont, Qt::AlignRight);
            layout.advance(h + 2 * padding);
            painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), layout.mm(0.2)));
            painter.drawLine(QPointF(0, layout.y()), QPointF(width, layout.y()));
        }
        layout.advance(gap);
    }

    if (!report.formula.empty()) {
        heading(layout, messages::kReportFormula);
        const QString formula = fromUtf8(report.formula);
        const double h = layout.heightOf(formula, captionFont, width);
        layout.reserve(h);
        layout.text(QRectF(0, layout.y(), width, h), formula, captionFont);
        layout.advance(h);
    }
    painter.restore();
}

} // namespace velmora::gui

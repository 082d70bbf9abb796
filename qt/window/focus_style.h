// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace velmora::gui {

// The platform's style with a focus frame that can be seen on every
// background of the windows: a 2-pixel frame round the focused button, check
// box or option, dark on light colours and light on dark ones, drawn from the
// first focus on, not only after the first Tab.
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    // The menu bar's overflow button asks for its icon when the bar is made,
    // and reading that icon asks every image format plugin whether it knows
    // the file (loading each, the SVG one with its library): this icon is
    // read when it is first drawn instead, which is seldom.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// The colour of the focus frame over a background.
QColor focusFrameColor(const QColor &background);
// The 2-pixel frame inside outer, in color.
void drawFocusFrame(QPainter &painter, const QRect &outer, const QColor &color);

// Makes FocusFrameStyle the application's style (once; later calls do
// nothing). Call after the QApplication exists.
void installFocusFrameStyle();

} // namespace velmora::gui

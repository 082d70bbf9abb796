// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/model.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>

class QLabel;

namespace velmora::gui {

// The application id: names the desktop entry, the metainfo and the icon.
inline constexpr char kAppId[] = "org.velmora.Velmora";

// The program's icon: the SVG installed in the hicolor theme, rendered at 16,
// 32 and 48 pixels when the program is built and embedded, so that the windows
// carry it wherever the program runs.
QIcon applicationIcon();
// Gives Qt the application id and the windows' icon. Call once, after the
// QApplication exists.
void installApplicationIdentity();

// The background of every window.
inline constexpr Rgb kWindowBackground = 0xFFE0C0;

// Installed families that stand in for "MS Sans Serif", best first. Liberation
// Sans Narrow is the one whose bold widths are close to the original's: the
// blank-padded row captions ("Numero di anni (A)            =") then still end
// on their first line, before the value label beside them.
QStringList sansSerifSubstitutes();
// Maps "MS Sans Serif" to the installed substitute. Call once, after the
// QApplication exists.
void installFontSubstitutes();

// The font of a control: its family, point size and weight from the table,
// its size and letter spacing times scale.
QFont controlFont(const ControlSpec &row, double scale = 1.0);
// The font of a window as a whole ("MS Sans Serif" 12 point bold).
QFont windowFont();

QColor toColor(Rgb rgb);

// The text colour for a fixed background that the theme does not choose: the
// designed colour where it reads there (a contrast of at least 4.5:1), else
// black or white, whichever reads better. Text on a fixed background never
// takes the theme's text colour, which a dark theme makes light.
QColor textColourOn(QColor background, std::optional<Rgb> designed);

// colour made lighter (on a dark background) or darker (on a light one),
// its hue kept, just enough to have a contrast of at least 4.5:1 with
// background: a line or legend in a colour of its own that reads in every
// theme.
QColor distinctOn(QColor colour, const QColor &background);

// The dark red of a warning or a refusal.
inline constexpr Rgb kWarningRed = 0xB00000;
// Shows label's text as a warning: dark red where that reads on the label's
// background, else the black or white that does (a dark theme), chosen again
// whenever the theme changes.
void colourAsWarning(QLabel &label);

// A length in twips as device-independent pixels (15 twips a pixel), times
// scale.
int twipsToPixels(int twips, double scale = 1.0);
// The client size of a window's design in device-independent pixels, grown to
// hold every control: what its page and its printed picture are drawn at.
QSize designSize(const WindowDef &def);
QRect controlRect(const ControlSpec &row, double scale = 1.0);

// A window's layout is drawn at one scale, fonts included. Lengths are in
// device-independent pixels, so the desktop's own scale (QT_SCALE_FACTOR, the
// screen's pixel ratio) already enlarges it; the layout scale only adapts it to
// the room it is given. Where the design does not fit, it shrinks to fit, but
// never smaller than this: below it the window scrolls instead.
inline constexpr double kMinimumLayoutScale = 0.6;
// The scale of a design in room: where it does not fit, the scale at which it
// just fits (at least kMinimumLayoutScale); where there is more room, it grows
// halfway towards filling it, geometrically (the square root of the fitting
// scale). A large screen is then used, and the page still grows with the
// desktop's scale: at twice the scale it is larger, as long as it fits.
double fittingScale(QSize design, QSize room);

} // namespace velmora::gui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/report.h"

#include <QString>

#include <string>

class QWidget;

namespace velmora::gui {

// "Guida": the Italian user guide shipped inside the program, the same text as
// the README's guide section.
void showGuide(QWidget *parent);
// "Informazioni su Velmora": version and licence.
void showAbout(QWidget *parent);
// The guide as shipped (Markdown).
QString guideText();

// Puts a window's results on the clipboard: the plain text, and the same rows
// as an HTML table for a rich paste. Whether the clipboard now holds the text
// (a session without a clipboard, such as a Wayland compositor with no seat,
// takes nothing).
bool putOnClipboard(const Report &report, const std::string &plainText);
// Any text (and its HTML flavour when given) the same way: whether the
// clipboard now holds the text.
bool putOnClipboard(const QString &text, const QString &html = QString());

} // namespace velmora::gui

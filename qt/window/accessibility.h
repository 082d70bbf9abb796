// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QWidget;

#include <string>
#include <string_view>
#include <vector>

namespace velmora {
struct ControlSpec;
}

namespace velmora::gui {

class FormWidget;

// What a screen reader is told about the windows, beyond what Qt says of each
// widget by itself:
// - a window's controls come in its reading order (window/reading_order.h),
//   and the labels with a row's caption are left out, as each value label
//   carries its row's caption in its name;
// - a value label is named by its row: "ULTIMO PAGAMENTO (U) 599,97", or the
//   caption alone while the value is empty.

// Lets Qt's accessibility find the program's own interfaces, before any form
// is made (installing again changes nothing), and has the window's new title
// announced as the new name of its frame.
void installAccessibility(QWidget &window);

// The name of a value label: the row's caption as a report shows it, then the
// value.
QString rowAccessibleName(std::string_view rowCaptionText, const QString &value);

// Names every value label of the form by its row.
void nameValueLabels(FormWidget &form);

// The caption of control changed to caption: names the control, and the value
// label of its row when it is a row's caption or value.
void captionChanged(FormWidget &form, const ControlSpec &control, const QString &caption);

// Tells a screen reader of a new result on the form, as a notification: the
// names of its result labels (row and value), which a label's own name change
// does not make heard while the focus is elsewhere. Nothing when no screen
// reader listens.
void announceResult(FormWidget &form, const std::vector<std::string> &resultLabels);

// Whether a text is told again when it is the one last told in its window.
enum class Repeat { Always, Never };

// Tells a screen reader of text as a notification of window's (its top-level
// window's): what a window's new result is heard by. Nothing when no screen
// reader listens, the window is hidden or the text is empty; with
// Repeat::Never nothing either when it is the text last told there (an empty
// text forgets it, so that the next one is told).
void announce(QWidget &window, const QString &text, Repeat repeat = Repeat::Always);

// Names a chart and says in words what it shows (its accessible
// description), for a screen reader; only what changed, as each change is an
// event the screen reader hears of.
void describeChart(QWidget &chart, std::string_view name, std::string_view description);

// A prompt asked again on the dialog already shown, its label's text new and
// its field emptied: told as a newly shown prompt is heard, the label's new
// name and the focus on the field it names (whose name is the label's text).
// Nothing when no screen reader listens.
void announcePromptInPlace(QLabel &label, QWidget &field);

// The object name of the window's notification object, whose name is the last
// result announced.
inline constexpr char kResultAnnouncementName[] = "resultAnnouncement";

} // namespace velmora::gui

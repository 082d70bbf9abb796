// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class Window;
struct ControlState;
struct Report;

// What became of a print: printed (or queued), no default printer, refused by
// the queue, or failed on the way.
enum class PrintOutcome { Printed, NoPrinter, Refused, Failed };

enum class FileKind { Pdf, Csv, Xlsx };

// The core's only contact with the outside: the Qt front end implements it with
// real windows and dialogs, velmora-replay with a script. The core decides what
// happens; the port renders it and reports the user's answers.
class Port {
public:
    virtual ~Port() = default;

    // The window was created from its definition (before its first show).
    virtual void created(const Window &window) = 0;
    // Not modal: shows the window maximised and makes it active.
    virtual void shown(const Window &window) = 0;
    virtual void hidden(const Window &window) = 0;
    // The program set a control's caption (already stored in the model).
    virtual void captionChanged(const Window &window, const ControlState &control) = 0;

    // Modal input prompt titled "Velmora" over the window: the typed text
    // after OK, nullopt after Cancel or closing.
    virtual std::optional<std::string> ask(const Window &window, std::string_view prompt) = 0;
    // Modal message box titled "Velmora", one OK button, no icon.
    virtual void message(const Window &window, std::string_view text) = 0;
    // Sends an image of the window as it now looks to the default printer.
    virtual PrintOutcome print(const Window &window) = 0;
    // Ends the program at once.
    virtual void quit() = 0;

    // The program set an option button's or a check box's value, other than by
    // the user's own click on it (a script, a reopened result).
    virtual void valueChanged(const Window &, const ControlState &) {}

    // The window's result changed: one was shown, or its labels were emptied
    // (what the menu bar may offer follows it).
    virtual void resultChanged(const Window &) {}

    // The menu bar's ways out. A port that has no such thing keeps the
    // defaults, which do nothing.

    // A file dialog to save a file of the kind, suggesting a name made from
    // `suggestedName`: the path chosen, nullopt when cancelled.
    virtual std::optional<std::string> askSavePath(const Window &, std::string_view /*suggestedName*/, FileKind)
    {
        return std::nullopt;
    }
    // Writes the report as a PDF file at path, atomically: "" when done, or an
    // Italian sentence saying why not (the existing file, if any, is kept).
    virtual std::string writePdf(const Window &, const Report &, const std::string & /*path*/) { return {}; }
    // Writes the report as a spreadsheet workbook at path, atomically: "" when
    // done, or an Italian sentence saying why not.
    virtual std::string writeWorkbook(const Window &, const Report &, const std::string & /*path*/) { return {}; }
    // A file is completely written.
    virtual void fileWritten(const Window &, const std::string & /*path*/, FileKind) {}
    // The report through a print dialog, or its preview.
    virtual void printReport(const Window &, const Report &, bool /*preview*/) {}
    // Puts the copy text (and its rows as a table, for rich paste) on the clipboard.
    virtual void copy(const Window &, const Report &, const std::string & /*plainText*/) {}
    // Opens the amortisation schedule of a loan window that shows a result.
    virtual void openSchedule(const Window &) {}
    // Opens the loan plan: on a loan window's result, filled in from it.
    virtual void openPlan(const Window &) {}
    virtual void openHistory(const Window &) {}
    // Opens the cash-flow window, and the days-between-two-dates window.
    virtual void openFlows(const Window &) {}
    virtual void openDays(const Window &) {}
    virtual void showHelp(const Window &) {}
    virtual void showAbout(const Window &) {}
};

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// velmora --script: the script language of velmora-replay run against the real
// windows. Every prompt is filled in its real input dialog, every message box
// closed as a user would, every file dialog answered from the script, and the
// same JSON events are printed on standard output.
#pragma once

#include "replay/replay.h"

#include <QString>

namespace velmora::gui {

class QtPort;

class ScriptFrontEnd : public replay::FrontEnd {
public:
    explicit ScriptFrontEnd(QtPort &port) : port_(port) {}

    void created(const Window &window) override;
    void shown(const Window &window) override;
    void hidden(const Window &window) override;
    void captionChanged(const Window &window, const ControlState &control) override;
    void resultChanged(const Window &window) override;
    void valueChanged(const Window &window, const ControlState &control) override;
    std::optional<std::string> ask(const Window &window, std::string_view prompt) override;
    std::optional<std::string> askScripted(const Window &window, std::string_view prompt,
                                           const std::optional<std::string> &answer) override;
    void message(const Window &window, std::string_view text) override;
    PrintOutcome print(const Window &window) override;
    void quit() override;
    std::string writePdf(const Window &window, const Report &report, const std::string &path) override;
    void printReport(const Window &window, const Report &report, bool preview) override;
    void copy(const Window &window, const Report &report, const std::string &plainText) override;
    void showSchedule(const Window &window, const Schedule &schedule) override;
    void openHistory(const Window &window) override;
    void showHelp(const Window &window) override;
    void showAbout(const Window &window) override;
    void wait(int ms) override;
    std::string scheduleAction(std::string_view action, const std::string &path) override;
    void closeHistory() override;
    void planChanged(const PlanSession *plan) override;
    void comparisonChanged(const PlanComparison &comparison) override;
    std::string planAction(std::string_view action, const std::string &path) override;
    void showFlows(const cashflows::FlowSheet &sheet) override;
    void flowsChanged(const cashflows::FlowSheet &sheet) override;
    void closeFlows() override;
    void showDays(const dates::DaySheet &sheet) override;
    void daysChanged(const dates::DaySheet &sheet) override;
    void closeDays() override;

private:
    QtPort &port_;
};

// Runs the script of `file` ("-": standard input) against the real windows and
// returns the exit status: 0, 2 after a script error, 1 when the file cannot
// be read.
int runScriptFile(const QString &file, history::Keeper &history);

} // namespace velmora::gui

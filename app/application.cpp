// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "messages/messages.h"
#include "report/report.h"

#include <stdexcept>

namespace velmora {

namespace {

// Finds the first binding of the command on the window, or nullptr when it has none. The pointer
// refers into the window's definition, so it is for use during the call only and must not be
// freed.
const CommandBinding *binding(const Window &w, std::string_view command)
{
    for (const CommandBinding &b : w.def().commands)
        if (b.command == command)
            return &b;
    return nullptr;
}

} // namespace

// defs_, windows_ and windowStates_ run in parallel: one index means the same window in all three,
// and index 0 is the menu. The definitions are held as a span, not owned, so the caller's array
// must outlive the application. No window is created here.
Application::Application(Port &port, Separators separators, std::span<const WindowDef *const> windows)
    : port_(port), numbers_(separators), defs_(windows), windows_(windows.size()),
      windowStates_(windows.size(), WindowState::NotCreated)
{
    // menuName() reads defs_.front(), which is undefined on an empty span, so an empty list is
    // refused at once.
    if (defs_.empty())
        throw std::logic_error("an application needs at least its menu");
}

const WindowDef *Application::windowDef(std::string_view form) const
{
    const std::size_t i = indexOf(form);
    return i < defs_.size() ? defs_[i] : nullptr;
}

// Linear search by exact name. An unknown name gives defs_.size(), one past the last valid index,
// so callers must compare the result with the size before they index.
std::size_t Application::indexOf(std::string_view form) const
{
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i]->name == form)
            return i;
    return defs_.size();
}

void Application::start()
{
    show(menuName());
}

WindowState Application::state(std::string_view form) const
{
    const std::size_t i = indexOf(form);
    // A known name whose window has not been created yet gives the same answer as an unknown name.
    if (i >= windows_.size() || !windows_[i])
        return WindowState::NotCreated;
    return windowStates_[i];
}

Window *Application::window(std::string_view form)
{
    const std::size_t i = indexOf(form);
    return i < windows_.size() ? windows_[i].get() : nullptr;
}

const Window *Application::window(std::string_view form) const
{
    // The cast is harmless because the non-const overload only looks the window up and changes
    // nothing.
    return const_cast<Application *>(this)->window(form);
}

// Expects a definition taken from defs_, as the slot is written without a bounds check. The window
// is stored and marked Hidden before the port hears of it, so a port that asks back already finds
// it.
Window &Application::create(const WindowDef &def)
{
    const std::size_t i = indexOf(def.name);
    windows_[i] = std::make_unique<Window>(def);
    windowStates_[i] = WindowState::Hidden;
    port_.created(*windows_[i]);
    return *windows_[i];
}

// Creates the window on first use and afterwards shows the same object again, with the values it
// had. An unknown name throws instead of returning false, because names reaching this point come
// from the program's own definitions or were checked before.
void Application::show(std::string_view form)
{
    const std::size_t i = indexOf(form);
    if (i >= windows_.size())
        throw std::logic_error("no window " + std::string(form));
    Window *w = windows_[i].get();
    if (!w)
        w = &create(*defs_[i]);
    // The state changes before the port is called, so state() already answers Visible during the
    // callback.
    windowStates_[i] = WindowState::Visible;
    port_.shown(*w);
}

// Only the state changes; the Window object stays, and its ticks, captions and last result are
// there at the next show.
void Application::hide(Window &w)
{
    windowStates_[indexOf(w.name())] = WindowState::Hidden;
    port_.hidden(w);
}

void Application::exitProgram()
{
    // Set before quit() so that any user action arriving while the port shuts down is refused.
    ended_ = true;
    port_.quit();
}

bool Application::selectOption(std::string_view option)
{
    Window *menu = window(menuName());
    if (ended_ || !menu || state(menuName()) != WindowState::Visible)
        return false;
    ControlState *chosen = menu->find(option);
    if (!chosen || chosen->row->kind != ControlKind::Option)
        return false;
    // The options are one group: selecting one clears the others.
    for (ControlState &c : menu->controls())
        if (c.row->kind == ControlKind::Option) {
            // With A at 1 and B at 0, selecting B sets A to 0 and B to 1 and reports both.
            // Selecting B again changes nothing, reports nothing and still returns true.
            const int value = &c == chosen ? 1 : 0;
            if (c.value != value) {
                c.value = value;
                port_.valueChanged(*menu, c);
            }
        }
    return true;
}

bool Application::setCheck(std::string_view form, std::string_view check, int value)
{
    Window *w = window(form);
    // A tick is either 0 or 1; any other value is refused before the control is looked up.
    if (ended_ || !w || state(form) != WindowState::Visible || (value != 0 && value != 1))
        return false;
    ControlState *c = w->find(check);
    if (!c || c->row->kind != ControlKind::Check)
        return false;
    // The port hears of real changes only; setting the value a check already has still counts as
    // success.
    if (c->value != value) {
        c->value = value;
        port_.valueChanged(*w, *c);
    }
    return true;
}

// Looks up the command's role and acts on it. True means the command was accepted, not that it had
// an effect: a failed print, a stopped calculation or Go with no option selected also return true.
bool Application::click(std::string_view form, std::string_view command)
{
    Window *w = window(form);
    if (ended_ || !w || state(form) != WindowState::Visible)
        return false;
    const CommandBinding *b = binding(*w, command);
    if (!b)
        return false;
    switch (b->role) {
    case CommandRole::Go:
        // Independent tests in the menu's order; the group allows at most one hit.
        for (const Topic &t : w->def().roles.topics) {
            if (w->at(t.option).value == 1) {
                // The new window is shown before the old one is hidden, so at no moment is the
                // program without a visible window. Return keeps the same order.
                show(t.form);
                hide(*w);
            }
        }
        break;
    case CommandRole::Return:
        show(menuName());
        hide(*w);
        break;
    case CommandRole::Print:
        // Success is silent; each other outcome has its own message.
        switch (port_.print(*w)) {
        case PrintOutcome::Printed:
            break;
        case PrintOutcome::NoPrinter:
            port_.message(*w, messages::kNoDefaultPrinter);
            break;
        case PrintOutcome::Refused:
            port_.message(*w, messages::kPrintRefused);
            break;
        case PrintOutcome::Failed:
            port_.message(*w, messages::kPrintFailed);
            break;
        }
        break;
    case CommandRole::Exit:
        exitProgram();
        break;
    case CommandRole::DataEntry:
        // A data entry command without a handler is accepted and does nothing.
        if (b->handler)
            runHandler(*w, b->handler);
        break;
    }
    return true;
}

// Goes through click(), so closing and pressing the matching button share one path. Returns false
// when the window has no command with the wanted role.
bool Application::close(std::string_view form)
{
    Window *w = window(form);
    if (ended_ || !w || state(form) != WindowState::Visible)
        return false;
    // The close box does what the window's way out does: "Esci" on the menu,
    // "Ritorna" on a topic window, so no run is left without a visible window.
    const CommandRole wanted = form == menuName() ? CommandRole::Exit : CommandRole::Return;
    for (const CommandBinding &b : w->def().commands)
        if (b.role == wanted)
            return click(form, b.command);
    return false;
}

// Works in two phases: the whole record is checked first, then the window is changed, so a refusal
// leaves everything as it was. The result listener is not called, so a reopened result is not
// announced as a new one.
bool Application::reopen(std::string_view form, const ResultRecord &record)
{
    const std::size_t i = indexOf(form);
    if (ended_ || i >= defs_.size())
        return false;
    // Every control the record names must be on the window, so that a record
    // of another version never half-restores a window.
    const WindowDef &def = *defs_[i];
    const auto known = [&](std::string_view control, ControlKind kind) {
        for (const ControlSpec &row : def.controls)
            if (row.name == control && row.kind == kind)
                return true;
        return false;
    };
    for (const auto &[control, text] : record.captions)
        if (!known(control, ControlKind::Label))
            return false;
    for (const auto &[control, value] : record.ticks)
        if (!known(control, ControlKind::Check) || (value != 0 && value != 1))
            return false;

    // When the window is already visible its state is left alone. Otherwise it is shown first and
    // the other visible windows are hidden after it.
    if (state(form) != WindowState::Visible) {
        show(form);
        for (std::size_t k = 0; k < windows_.size(); ++k)
            if (k != i && windows_[k] && windowStates_[k] == WindowState::Visible)
                hide(*windows_[k]);
    }
    // The slot is filled by now: the window was either visible already or created by show().
    Window &w = *windows_[i];
    // Values are written and reported without comparing them with the old ones. Every name passed
    // the check above, so at() is asked only for controls the window has.
    for (const auto &[control, value] : record.ticks) {
        ControlState &c = w.at(control);
        c.value = value;
        port_.valueChanged(w, c);
    }
    for (const auto &[control, text] : record.captions) {
        ControlState &c = w.at(control);
        c.caption = text;
        port_.captionChanged(w, c);
    }
    w.setLastResult(record);
    port_.resultChanged(w);
    return true;
}

bool Application::hasMenu(std::string_view form, MenuAction action) const
{
    const std::size_t i = indexOf(form);
    // Index 0 is the menu, which is how hasMenuAction learns that it must leave out Close.
    return i < defs_.size() && hasMenuAction(*defs_[i], i == 0, action);
}

// Does not look at visibility; menu() tests that itself. An action that needs no result counts as
// enabled even before the window is created.
bool Application::menuEnabled(std::string_view form, MenuAction action) const
{
    if (!hasMenu(form, action) || ended_)
        return false;
    switch (action) {
    case MenuAction::ExportPdf:
    case MenuAction::ExportXlsx:
    case MenuAction::Print:
    case MenuAction::Preview:
    case MenuAction::Copy:
    case MenuAction::Schedule: {
        // What sends or reads the window's result waits for one.
        const Window *w = window(form);
        return w && w->lastResult().has_value();
    }
    default:
        return true;
    }
}

Application::MenuOutcome Application::menu(std::string_view form, MenuAction action)
{
    Window *w = window(form);
    if (ended_ || !w || state(form) != WindowState::Visible || !hasMenu(form, action))
        return MenuOutcome::Unavailable;
    // Past the first test the window exists and carries the action, so Disabled here means that it
    // has no result yet.
    if (!menuEnabled(form, action))
        return MenuOutcome::Disabled;
    // Only the actions that send the window's results anywhere read them.
    const bool reports = action == MenuAction::Copy || action == MenuAction::ExportPdf ||
                         action == MenuAction::ExportXlsx || action == MenuAction::Print ||
                         action == MenuAction::Preview;
    // Can still be empty when reportOf yields no report for the window; the cases below then show
    // a message and the outcome is Done.
    const std::optional<Report> report = reports ? reportOf(*w) : std::nullopt;
    switch (action) {
    case MenuAction::Copy:
        if (!report)
            port_.message(*w, messages::kNothingToCopy);
        else
            port_.copy(*w, *report, copyText(*report));
        break;
    case MenuAction::ExportPdf:
        if (!report) {
            // After this test come two steps: without a path from askSavePath the action ends
            // silently, and with one the writer returns an empty string for success or the text to
            // show.
            port_.message(*w, messages::kNothingToExport);
        } else if (const std::optional<std::string> path = port_.askSavePath(*w, w->def().caption, FileKind::Pdf)) {
            const std::string failure = port_.writePdf(*w, *report, *path);
            if (failure.empty())
                port_.fileWritten(*w, *path, FileKind::Pdf);
            else
                port_.message(*w, failure);
        }
        break;
    case MenuAction::ExportXlsx:
        if (!report) {
            port_.message(*w, messages::kNothingToExport);
        } else if (const std::optional<std::string> path = port_.askSavePath(*w, w->def().caption, FileKind::Xlsx)) {
            const std::string failure = port_.writeWorkbook(*w, *report, *path);
            if (failure.empty())
                port_.fileWritten(*w, *path, FileKind::Xlsx);
            else
                port_.message(*w, failure);
        }
        break;
    case MenuAction::Print:
    case MenuAction::Preview:
        if (!report)
            port_.message(*w, messages::kNothingToPrint);
        else
            port_.printReport(*w, *report, action == MenuAction::Preview);
        break;
    case MenuAction::Close:
        // Ends in a click on the window's Exit or Return command; its result is not passed on.
        close(form);
        break;
    case MenuAction::Quit:
        exitProgram();
        break;
    case MenuAction::Schedule:
        port_.openSchedule(*w);
        break;
    case MenuAction::Plan:
        port_.openPlan(*w);
        break;
    case MenuAction::History:
        port_.openHistory(*w);
        break;
    case MenuAction::Flows:
        port_.openFlows(*w);
        break;
    case MenuAction::Days:
        port_.openDays(*w);
        break;
    case MenuAction::Help:
        port_.showHelp(*w);
        break;
    case MenuAction::About:
        port_.showAbout(*w);
        break;
    }
    return MenuOutcome::Done;
}

// Runs one calculation and files its outcome. The context gathers the record while the handler
// works; the window takes it over only if a result was shown.
void Application::runHandler(Window &w, const Handler &handler)
{
    HandlerContext context(port_, numbers_, w);
    try {
        handler(context);
    } catch (const CalcFailure &failure) {
        // The window's last result is left as it was. Other exception types are not caught here
        // and reach the caller of click().
        port_.message(w, failure.what());
        return;
    }
    // Without a result there are two cases: if captions were recorded, the old result is dropped;
    // if none were, it stays, since the labels still show it.
    if (!context.showedResult()) {
        // The click emptied the labels: the window no longer shows a result.
        if (!context.record().captions.empty() && w.lastResult()) {
            w.setLastResult(std::nullopt);
            port_.resultChanged(w);
        }
        return;
    }
    ResultRecord &r = context.record();
    // Ticks are read after the handler has run, in the order of the window's controls.
    for (const ControlState &c : w.controls())
        if (c.row->kind == ControlKind::Check)
            r.ticks.emplace_back(std::string(c.row->name), c.value);
    // Stored with the result because setSeparators() can replace the current ones later in the
    // run.
    r.decimal = numbers_.separators().decimal;
    r.grouping = numbers_.separators().grouping;
    if (const ControlState *f = w.find(w.def().roles.formula))
        r.formula = f->caption;
    w.setLastResult(std::move(r));
    port_.resultChanged(w);
    // The listener gets the stored record, as r has been moved from, and runs after the port has
    // been told.
    if (resultListener_)
        resultListener_(w, *w.lastResult());
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/application.h"

#include "shell/windows.h"

#include <stdexcept>

namespace velmora {

// Runs the program's windows and tells a Port of each effect. A window's place in this table is
// also its index in windows_ and windowStates_. User actions are refused once the program has
// ended or while their window is not visible, so start() must come first; click() then acts on the
// role bound to the command. State is changed before the Port is told, so the Port sees the new
// state when it looks back. Handlers reach their window and the Port through a HandlerContext.
std::span<const WindowDef *const> allWindows()
{
    static const std::array<const WindowDef *, 19> defs = {
        &form1(),  &form2(),  &form3(),  &form4(),  &form5(),  &form6(),  &form7(),  &form8(),  &form9(),  &form10(),
        &form11(), &form12(), &form13(), &form14(), &form15(), &form16(), &form17(), &form18(), &form19(),
    };
    return defs;
}

// Compares names exactly, while indexOf() goes through sameName(). Null for an unknown name.
const WindowDef *findWindowDef(std::string_view name)
{
    for (const WindowDef *def : allWindows())
        if (def->name == name)
            return def;
    return nullptr;
}

namespace {

// An unknown name gives the table's size, one past the last index, which callers test for before
// they index.
std::size_t indexOf(std::string_view form)
{
    const auto defs = allWindows();
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (sameName(defs[i]->name, form))
            return i;
    return defs.size();
}

// The menu's options in the order "Vai" tests them, with the window each opens.
struct Topic {
    std::string_view option;
    std::string_view form;
};
// The numbers do not run in step: Option1 to Option8 open the form one higher (Option4 opens
// Form5), Option10 to Option19 the form of the same number, and there is no Option9.
constexpr Topic kTopics[] = {
    {"Option1", "Form2"},   {"Option2", "Form3"},   {"Option3", "Form4"},   {"Option4", "Form5"},
    {"Option5", "Form6"},   {"Option6", "Form7"},   {"Option7", "Form8"},   {"Option8", "Form9"},
    {"Option10", "Form10"}, {"Option11", "Form11"}, {"Option12", "Form12"}, {"Option13", "Form13"},
    {"Option14", "Form14"}, {"Option15", "Form15"}, {"Option16", "Form16"}, {"Option17", "Form17"},
    {"Option18", "Form18"}, {"Option19", "Form19"},
};

const CommandBinding *binding(const Window &w, std::string_view command)
{
    for (const CommandBinding &b : w.def().commands)
        if (sameName(b.command, command))
            return &b;
    return nullptr;
}

} // namespace

Application::Application(Port &port, Separators separators) : port_(port), numbers_(separators) {}

void Application::start()
{
    show("Form1");
}

WindowState Application::state(std::string_view form) const
{
    const std::size_t i = indexOf(form);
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
    // The other overload only looks the window up and changes nothing, so it serves both.
    return const_cast<Application *>(this)->window(form);
}

// Expects a definition from allWindows(), whose index it fills. The window starts hidden, so the
// Port hears of its creation before show() makes it visible.
Window &Application::create(const WindowDef &def)
{
    const std::size_t i = indexOf(def.name);
    windows_[i] = std::make_unique<Window>(def);
    windowStates_[i] = WindowState::Hidden;
    port_.created(*windows_[i]);
    return *windows_[i];
}

void Application::show(std::string_view form)
{
    const std::size_t i = indexOf(form);
    if (i >= windows_.size())
        throw std::logic_error("no window " + std::string(form));
    // Created on first showing and then kept: hiding destroys nothing, so a window comes back with
    // the ticks and captions it had. Creating it again would replace it and lose them.
    Window *w = windows_[i].get();
    if (!w)
        w = &create(*allWindows()[i]);
    windowStates_[i] = WindowState::Visible;
    port_.shown(*w);
}

void Application::hide(Window &w)
{
    windowStates_[indexOf(w.name())] = WindowState::Hidden;
    port_.hidden(w);
}

void Application::exitProgram()
{
    // Set before quit(), so an action that arrives while the Port is quitting is already refused.
    ended_ = true;
    port_.quit();
}

bool Application::selectOption(std::string_view option)
{
    Window *menu = window("Form1");
    if (ended_ || !menu || state("Form1") != WindowState::Visible)
        return false;
    ControlState *chosen = menu->find(option);
    // Checked before anything is written, so a refused call leaves the current selection as it
    // was.
    if (!chosen || chosen->row->kind != ControlKind::Option)
        return false;
    // The options are one group: selecting one clears the others.
    for (ControlState &c : menu->controls())
        if (c.row->kind == ControlKind::Option)
            c.value = &c == chosen ? 1 : 0;
    return true;
}

bool Application::setCheck(std::string_view form, std::string_view check, int value)
{
    Window *w = window(form);
    if (ended_ || !w || state(form) != WindowState::Visible || (value != 0 && value != 1))
        return false;
    ControlState *c = w->find(check);
    if (!c || c->row->kind != ControlKind::Check)
        return false;
    c->value = value;
    return true;
}

bool Application::click(std::string_view form, std::string_view command)
{
    // The window is looked up once for both checks.
    const std::size_t i = indexOf(form);
    Window *w = i < windows_.size() ? windows_[i].get() : nullptr;
    if (ended_ || !w || windowStates_[i] != WindowState::Visible)
        return false;
    const CommandBinding *b = binding(*w, command);
    if (!b)
        return false;
    switch (b->role) {
    case CommandRole::Go:
        // Independent tests in the menu's order; the group allows at most one hit.
        for (const Topic &t : kTopics) {
            if (w->at(t.option).value == 1) {
                // Shown before the menu is hidden, so some window is visible throughout. With no
                // option selected the loop opens nothing, and the click still counts as carried
                // out.
                show(t.form);
                hide(*w);
            }
        }
        break;
    case CommandRole::Return:
        show("Form1");
        hide(*w);
        break;
    case CommandRole::Print:
        // A print that fails is told as a message; click() still returns true, since false means
        // only that the click was refused.
        switch (port_.print(*w)) {
        case PrintOutcome::Printed:
            break;
        case PrintOutcome::NoPrinter:
            port_.message(*w, "Nessuna stampante predefinita: impossibile stampare.");
            break;
        case PrintOutcome::Failed:
            port_.message(*w, "La stampa non è riuscita: la finestra non è stata stampata.");
            break;
        }
        break;
    case CommandRole::Exit:
        exitProgram();
        break;
    case CommandRole::DataEntry:
        // A binding without a handler is accepted and does nothing.
        if (b->handler)
            runHandler(*w, b->handler);
        break;
    }
    return true;
}

bool Application::close(std::string_view form)
{
    Window *w = window(form);
    if (ended_ || !w || state(form) != WindowState::Visible)
        return false;
    // The close box does what the window's way out does: "Esci" on the menu,
    // "Ritorna" on a topic window, so no run is left without a visible window.
    const CommandRole wanted = form == "Form1" ? CommandRole::Exit : CommandRole::Return;
    // Goes through click(), so the close box gets the same checks and navigation as the button. A
    // window with no command of the wanted role stays open.
    for (const CommandBinding &b : w->def().commands)
        if (b.role == wanted)
            return click(form, b.command);
    return false;
}

void Application::runHandler(Window &w, const Handler &handler)
{
    HandlerContext context(*this, w);
    // Only a CalcFailure becomes a message; other exceptions pass on to the caller of click().
    // Captions set before the throw are not undone, so a handler has to compute first and write
    // its labels last.
    try {
        handler(context);
    } catch (const CalcFailure &failure) {
        port_.message(w, failure.what());
    }
}

std::string HandlerContext::ask(std::string_view prompt)
{
    std::optional<std::string> answer = app_.port_.ask(window_, prompt);
    // Cancel and an empty answer look the same to the handler: both give the empty text.
    return answer ? std::move(*answer) : std::string();
}

void HandlerContext::message(std::string_view text)
{
    app_.port_.message(window_, text);
}

int HandlerContext::check(std::string_view control) const
{
    return window_.at(control).value;
}

void HandlerContext::setCaption(std::string_view control, std::string_view text)
{
    ControlState &c = window_.at(control);
    // Copied into the caption's own storage, which a label written on every
    // click already has.
    c.caption.assign(text);
    // Told after the assignment, since the Port reads the new text from the control itself.
    app_.port_.captionChanged(window_, c);
}

} // namespace velmora

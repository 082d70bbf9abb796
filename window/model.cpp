// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/model.h"

#include <stdexcept>

namespace velmora {

// Builds a window's live controls from its definition, finds them by name, and checks that the
// definition's roles name controls in its table. The constructor fills controls_ in table order
// and byName_ with positions into it; find goes through that index, and at turns a missing name
// into an exception. The window keeps a pointer to the definition and views of its control names,
// so these must outlive it.
Window::Window(const WindowDef &def) : def_(&def)
{
    controls_.reserve(def.controls.size());
    byName_.reserve(def.controls.size());
    for (const ControlSpec &row : def.controls) {
        // The size before the push is the index this control is about to get, so the push has to
        // come second.
        byName_.emplace(row.name, controls_.size());
        controls_.push_back(ControlState{&row, std::string(row.caption), 0});
    }
}

ControlState *Window::find(std::string_view control)
{
    const auto found = byName_.find(control);
    return found == byName_.end() ? nullptr : &controls_[found->second];
}

const ControlState *Window::find(std::string_view control) const
{
    return const_cast<Window *>(this)->find(control);
}

ControlState &Window::at(std::string_view control)
{
    if (ControlState *c = find(control))
        return *c;
    throw std::logic_error(std::string(name()) + " has no control " + std::string(control));
}

void checkRoles(const WindowDef &def)
{
    const auto has = [&](std::string_view name, ControlKind kind) {
        for (const ControlSpec &row : def.controls)
            if (row.name == name && row.kind == kind)
                return true;
        return false;
    };
    const auto fail = [&](std::string_view what, std::string_view name) {
        throw std::logic_error(std::string(def.name) + ": " + std::string(what) + " " + std::string(name) +
                               " is not in its table");
    };
    // An empty role name means the window has no such control, so it passes.
    if (!def.roles.dataEntry.empty() && !has(def.roles.dataEntry, ControlKind::Command))
        fail("the data-entry button", def.roles.dataEntry);
    if (!def.roles.formula.empty() && !has(def.roles.formula, ControlKind::Label))
        fail("the formula label", def.roles.formula);
    for (const EchoRow &row : def.roles.rows) {
        if (!has(row.caption, ControlKind::Label))
            fail("the row caption", row.caption);
        if (!has(row.value, ControlKind::Label))
            fail("the row value", row.value);
    }
    // A result has to be the value label of some row, and the loop above has already confirmed
    // those as labels.
    for (std::string_view result : def.roles.results) {
        bool inRows = false;
        for (const EchoRow &row : def.roles.rows)
            inRows = inRows || row.value == result;
        if (!inRows)
            fail("the result", result);
    }
}

const ControlState &Window::at(std::string_view control) const
{
    return const_cast<Window *>(this)->at(control);
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/model.h"

#include <stdexcept>

namespace velmora {

// Turns a fixed window definition into live controls and finds them by name. Lookups go through a
// map of positions in controls_, and at() adds only the throw for a missing name.
Window::Window(const WindowDef &def) : def_(&def)
{
    controls_.reserve(def.controls.size());
    byName_.reserve(def.controls.size());
    for (const ControlSpec &row : def.controls) {
        // The size before the push is the index the new control gets, so these two lines must keep
        // their order.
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

const ControlState &Window::at(std::string_view control) const
{
    return const_cast<Window *>(this)->at(control);
}

} // namespace velmora

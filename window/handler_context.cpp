// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/handler_context.h"

#include <optional>

namespace velmora {

// Passes a handler's questions, messages and label writes to the port while record_ collects the
// answers and captions, which resultShown completes with the labels holding the result.
std::string HandlerContext::ask(std::string_view prompt)
{
    std::optional<std::string> answer = port_.ask(window_, prompt);
    std::string text = answer ? std::move(*answer) : std::string();
    record_.answers.push_back(text);
    return text;
}

void HandlerContext::message(std::string_view text)
{
    port_.message(window_, text);
}

int HandlerContext::check(std::string_view control) const
{
    return window_.at(control).value;
}

void HandlerContext::setCaption(std::string_view control, std::string_view text)
{
    ControlState &c = window_.at(control);
    // The model changes before the port is told, because the port receives the control itself and
    // reads the new caption from it.
    c.caption.assign(text);
    record_.captions.emplace_back(std::string(control), c.caption);
    port_.captionChanged(window_, c);
}

void HandlerContext::resultShown(std::vector<std::string_view> resultLabels)
{
    resultShown_ = true;
    record_.resultLabels.assign(resultLabels.begin(), resultLabels.end());
}

} // namespace velmora

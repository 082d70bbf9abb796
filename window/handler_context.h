// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "values/calc_value.h"
#include "window/model.h"
#include "window/port.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What a data-entry handler may do: ask, tell, read its own ticks and write its
// own labels. Arithmetic failures are thrown as CalcFailure and reported by the
// application, so a handler writes its labels only after its computation
// succeeded. The context keeps what the click showed, for the history.
class HandlerContext {
public:
    HandlerContext(Port &port, const Numbers &numbers, Window &window) : port_(port), numbers_(numbers), window_(window)
    {
    }

    Window &window() { return window_; }
    const Numbers &numbers() const { return numbers_; }

    // The answer exactly as typed; Cancel gives the empty text.
    std::string ask(std::string_view prompt);
    void message(std::string_view text);
    int check(std::string_view control) const;
    void setCaption(std::string_view control, std::string_view text);
    // The click has shown a result in these value labels: it is recorded.
    void resultShown(std::vector<std::string_view> resultLabels);

    // What the click did so far: the answers, the captions written and, once
    // resultShown() was called, the labels that hold the result.
    bool showedResult() const { return resultShown_; }
    ResultRecord &record() { return record_; }

private:
    Port &port_;
    const Numbers &numbers_;
    Window &window_;
    ResultRecord record_;
    bool resultShown_ = false;
};

} // namespace velmora

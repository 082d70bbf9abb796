// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "replay/replay.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

// A replayed session, run in-process through the same driver as velmora-replay.
struct Session {
    // Held apart from the Session so that the driver's sink survives moving it.
    std::shared_ptr<std::vector<replay::Event>> log = std::make_shared<std::vector<replay::Event>>();
    replay::Driver::Status status = replay::Driver::Status::Continue;
    std::unique_ptr<replay::Driver> driver;

    // Runs more script lines on the same session.
    Session &run(std::string_view script)
    {
        int n = 0;
        std::size_t start = 0;
        while (start <= script.size() && status == replay::Driver::Status::Continue) {
            std::size_t end = script.find('\n', start);
            if (end == std::string_view::npos)
                end = script.size();
            status = driver->execute(script.substr(start, end - start), ++n);
            start = end + 1;
        }
        return *this;
    }

    // The caption a control shows now (the window must be created).
    std::string caption(std::string_view form, std::string_view control) const
    {
        const Window *w = driver->app().window(form);
        return w ? w->at(control).caption : std::string("<not created>");
    }

    std::vector<const replay::Event *> of(std::string_view type) const
    {
        std::vector<const replay::Event *> out;
        for (const replay::Event &e : *log)
            if (e.type == type)
                out.push_back(&e);
        return out;
    }

    std::vector<std::string> texts(std::string_view type) const
    {
        std::vector<std::string> out;
        for (const replay::Event *e : of(type))
            out.push_back(e->text);
        return out;
    }

    // Forgets the events so far, keeping the program's state.
    void clearEvents() { log->clear(); }
    const std::vector<replay::Event> &events() const { return *log; }
};

inline Session replaySession(std::string_view script = {})
{
    Session s;
    s.driver = std::make_unique<replay::Driver>([log = s.log](const replay::Event &e) { log->push_back(e); });
    s.run(script);
    return s;
}

} // namespace velmora::testing

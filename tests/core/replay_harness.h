// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/windows.h"
#include "replay/replay.h"

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

// A control's name and the caption it shows.
struct Caption {
    std::string control;
    std::string text;
    bool operator==(const Caption &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Caption &c)
{
    return os << c.control << "=\"" << c.text << "\"";
}

// A replayed session, run in-process through the same driver as velmora-replay:
// the one session type of the core tests.
struct Session {
    // Held apart from the Session so that the driver's sink survives moving it.
    std::shared_ptr<std::vector<replay::Event>> log = std::make_shared<std::vector<replay::Event>>();
    replay::Driver::Status status = replay::Driver::Status::Continue;
    std::unique_ptr<replay::Driver> driver;

    // Starts the program and runs the script's lines.
    explicit Session(std::string_view script = {})
        : driver(std::make_unique<replay::Driver>([log = log](const replay::Event &e) { log->push_back(e); }))
    {
        run(script);
    }

    // The same, keeping its history with keeper.
    Session(history::Keeper &keeper, std::string_view script)
        : driver(std::make_unique<replay::Driver>([log = log](const replay::Event &e) { log->push_back(e); }, nullptr,
                                                  Separators{}, &keeper))
    {
        run(script);
    }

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

    // Every control of a created window with its caption now, in table order.
    std::vector<Caption> captions(std::string_view form) const
    {
        std::vector<Caption> out;
        for (const ControlState &c : driver->app().window(form)->controls())
            out.push_back({std::string(c.row->name), c.caption});
        return out;
    }

    std::vector<const replay::Event *> of(std::string_view type) const
    {
        std::vector<const replay::Event *> out;
        for (const replay::Event &e : *log)
            if (e.type() == type)
                out.push_back(&e);
        return out;
    }

    std::vector<std::string> texts(std::string_view type) const
    {
        std::vector<std::string> out;
        for (const replay::Event *e : of(type))
            out.push_back(e->text());
        return out;
    }

    // Forgets the events so far, keeping the program's state.
    void clearEvents() { log->clear(); }
    const std::vector<replay::Event> &events() const { return *log; }
};

// An answer to one prompt; nullopt is a Cancel.
using Answer = std::optional<std::string>;
inline constexpr std::nullopt_t kCancel = std::nullopt;

// The "answer" and "cancel" lines that queue these answers, in order.
inline std::string answerLines(const std::vector<Answer> &answers)
{
    std::string s;
    for (const Answer &a : answers)
        s += a ? "answer " + *a + "\n" : std::string("cancel\n");
    return s;
}

inline Session replaySession(std::string_view script = {})
{
    return Session(script);
}

// What the tests read from the windows' own descriptions rather than copy:
// the window with an id, the menu option that opens it, the button of a role
// and the prompts its data entry asks.
inline const WindowDef &windowNamed(std::string_view form)
{
    if (const WindowDef *def = findWindowDef(form))
        return *def;
    throw std::logic_error("no window " + std::string(form));
}

inline std::span<const Topic> menuTopics()
{
    return allWindows().front()->roles.topics;
}

inline std::string optionFor(std::string_view form)
{
    for (const Topic &t : menuTopics())
        if (t.form == form)
            return std::string(t.option);
    throw std::logic_error("no menu option opens " + std::string(form));
}

inline std::string commandFor(std::string_view form, CommandRole role)
{
    for (const CommandBinding &b : windowNamed(form).commands)
        if (b.role == role)
            return std::string(b.command);
    throw std::logic_error(std::string(form) + " has no button of that role");
}

inline std::vector<std::string> promptsOf(std::string_view form)
{
    const std::vector<std::string_view> &prompts = windowNamed(form).roles.prompts;
    return {prompts.begin(), prompts.end()};
}

// The one prompt of the window that contains `about` (a quantity such as
// "(P)"), as its description has it.
inline std::string promptAbout(std::string_view form, std::string_view about)
{
    std::string found;
    for (std::string_view p : windowNamed(form).roles.prompts)
        if (p.find(about) != std::string_view::npos) {
            if (!found.empty())
                throw std::logic_error(std::string(form) + " has several prompts about " + std::string(about));
            found = p;
        }
    if (found.empty())
        throw std::logic_error(std::string(form) + " has no prompt about " + std::string(about));
    return found;
}

// A session with a topic window opened from the menu, under point or comma
// decimal separators, with the events so far forgotten.
inline Session openTopic(std::string_view option, bool decimalComma = false)
{
    Session s = replaySession(std::string(decimalComma ? "separators , .\n" : "") + "select " + std::string(option) +
                              "\nclick Form1 Command1\n");
    s.clearEvents();
    return s;
}

} // namespace velmora::testing

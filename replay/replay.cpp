// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/replay.h"

#include "values/utf8.h"

#include <cstdio>
#include <istream>
#include <ostream>

namespace velmora::replay {

namespace {

std::string_view kindName(ControlKind k)
{
    switch (k) {
    case ControlKind::Label:
        return "label";
    case ControlKind::Option:
        return "option";
    case ControlKind::Check:
        return "check";
    case ControlKind::Command:
        return "command";
    case ControlKind::Picture:
        return "picture";
    }
    return "label";
}

std::string_view stateName(WindowState s)
{
    switch (s) {
    case WindowState::NotCreated:
        return "not created";
    case WindowState::Visible:
        return "visible";
    case WindowState::Hidden:
        return "hidden";
    }
    return "not created";
}

std::optional<std::string> colour(std::optional<Rgb> c)
{
    if (!c)
        return std::nullopt;
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(*c & 0xFFFFFF));
    return std::string(buf);
}

// Splits "word rest": the first word, and what follows the single blank after it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view s)
{
    const std::size_t sp = s.find(' ');
    if (sp == std::string_view::npos)
        return {s, {}};
    return {s.substr(0, sp), s.substr(sp + 1)};
}

std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The one code point that makes up the whole of s.
std::optional<char32_t> singleCodePoint(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    const utf8::Decoded d = utf8::decodeFront(s);
    if (!d.valid || d.length != s.size())
        return std::nullopt;
    return d.code;
}

} // namespace

Driver::Driver(std::function<void(const Event &)> sink) : sink_(std::move(sink)), app_(*this, Separators{})
{
    app_.start();
}

void Driver::emit(const Event &e)
{
    sink_(e);
}

void Driver::created(const Window &w)
{
    emit(Event("create").with("form", w.name()));
}

void Driver::shown(const Window &w)
{
    emit(Event("show").with("form", w.name()));
}

void Driver::hidden(const Window &w)
{
    emit(Event("hide").with("form", w.name()));
}

void Driver::captionChanged(const Window &w, const ControlState &c)
{
    emit(Event("caption").with("form", w.name()).with("control", c.row->name).with("text", c.caption));
}

std::optional<std::string> Driver::ask(const Window &w, std::string_view prompt)
{
    // A prompt with nothing queued is cancelled, as a user closing it would.
    std::optional<std::string> answer;
    if (!answers_.empty()) {
        answer = std::move(answers_.front());
        answers_.pop_front();
    }
    emit(Event("prompt").with("form", w.name()).with("title", kAppTitle).with("text", prompt).with("answer", answer));
    return answer;
}

void Driver::message(const Window &w, std::string_view text)
{
    emit(Event("message").with("form", w.name()).with("title", kAppTitle).with("text", text));
}

PrintOutcome Driver::print(const Window &w)
{
    if (printOutcome_ == PrintOutcome::Printed)
        emit(Event("print").with("form", w.name()));
    return printOutcome_;
}

void Driver::quit()
{
    emit(Event("exit"));
}

Driver::Status Driver::error(int line, std::string_view reason)
{
    emit(Event("script-error").with("line", line).with("reason", reason));
    return Status::ScriptError;
}

void Driver::dump(std::string_view form)
{
    const WindowDef *def = findWindowDef(form);
    const Window *w = app_.window(form);
    emit(Event("window")
             .with("form", def->name)
             .with("caption", def->caption)
             .with("state", stateName(app_.state(form))));
    const Window initial(*def);
    const Window &shown = w ? *w : initial;
    for (const ControlState &c : shown.controls()) {
        const ControlSpec &s = *c.row;
        Event e("control");
        e.with("form", def->name)
            .with("control", s.name)
            .with("kind", kindName(s.kind))
            .with("caption", c.caption)
            .with("left", s.left)
            .with("top", s.top)
            .with("width", s.width)
            .with("height", s.height)
            .with("background", colour(s.background))
            .with("color", colour(s.color))
            .with("align", s.align == Align::Centre ? "centre" : "left")
            .with("font", s.font)
            .with("size", s.fontSize)
            .with("bold", s.bold);
        if (s.kind == ControlKind::Option)
            e.with("value", c.value != 0);
        else if (s.kind == ControlKind::Check)
            e.with("value", c.value);
        else
            e.withNull("value");
        emit(e);
    }
}

Driver::Status Driver::execute(std::string_view line, int n)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
        return Status::Continue;

    const auto [command, rest] = firstWord(line);
    if (command == "answer") {
        answers_.emplace_back(std::string(rest));
        return Status::Continue;
    }
    const std::vector<std::string_view> args = words(rest);
    const auto needArgs = [&](std::size_t count) { return args.size() == count; };
    const auto knownForm = [&](std::string_view f) { return findWindowDef(f) != nullptr; };

    if (command == "cancel" && needArgs(0)) {
        answers_.emplace_back(std::nullopt);
        return Status::Continue;
    }
    if (command == "separators" && needArgs(2)) {
        const auto d = singleCodePoint(args[0]);
        const auto g = singleCodePoint(args[1]);
        if (!d || !g || *d == *g)
            return error(n, "separators need two different single characters");
        app_.setSeparators({*d, *g});
        return Status::Continue;
    }
    if (command == "select" && needArgs(1)) {
        if (!app_.selectOption(args[0]))
            return error(n, "no option " + std::string(args[0]) + " on a visible Form1");
        return Status::Continue;
    }
    if (command == "check" && needArgs(3)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        if (args[2] != "0" && args[2] != "1")
            return error(n, "a check box is set to 0 or 1");
        if (!app_.setCheck(args[0], args[1], args[2] == "1" ? 1 : 0))
            return error(n, "no check box " + std::string(args[1]) + " on a visible " + std::string(args[0]));
        return Status::Continue;
    }
    if (command == "click" && needArgs(2)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        if (!app_.click(args[0], args[1]))
            return error(n, "no button " + std::string(args[1]) + " on a visible " + std::string(args[0]));
        return app_.ended() ? Status::Exited : Status::Continue;
    }
    if (command == "close" && needArgs(1)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        if (!app_.close(args[0]))
            return error(n, std::string(args[0]) + " is not visible");
        return app_.ended() ? Status::Exited : Status::Continue;
    }
    if (command == "dump" && needArgs(1)) {
        if (!knownForm(args[0]))
            return error(n, "no window " + std::string(args[0]));
        dump(args[0]);
        return Status::Continue;
    }
    return error(n, "cannot read the command: " + std::string(line.substr(0, 80)));
}

int runScript(std::istream &in, std::ostream &out)
{
    Driver driver([&out](const Event &e) {
        out << e.line() << '\n';
        out.flush();
    });
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        switch (driver.execute(line, ++n)) {
        case Driver::Status::Continue:
            break;
        case Driver::Status::Exited:
            return 0;
        case Driver::Status::ScriptError:
            return 2;
        }
    }
    return 0;
}

} // namespace velmora::replay

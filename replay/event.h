// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velmora::replay {

// One thing that happened, as velmora-replay reports it: a JSON object whose
// fields keep the order they were added in, printed as one line. The object is
// the only record of the event; tests read its fields through the accessors.
class Event {
public:
    // An event of this type: {"event": type}.
    explicit Event(std::string_view type);

    // Adds a field. Strings are kept as the program gave them; the line writes
    // them as valid UTF-8, each byte of a malformed sequence as U+FFFD.
    Event &with(std::string_view key, std::string_view value);
    Event &with(std::string_view key, const char *value) { return with(key, std::string_view(value)); }
    Event &with(std::string_view key, const std::string &value) { return with(key, std::string_view(value)); }
    Event &with(std::string_view key, const std::optional<std::string> &value); // nullopt is null
    Event &with(std::string_view key, long long value);
    Event &with(std::string_view key, int value) { return with(key, static_cast<long long>(value)); }
    Event &with(std::string_view key, double value);
    Event &with(std::string_view key, bool value);
    Event &withNull(std::string_view key);
    // A list or an object of strings (the history's answers and captions).
    Event &with(std::string_view key, nlohmann::ordered_json value);

    // The line printed (without the newline).
    std::string line() const;
    const nlohmann::ordered_json &fields() const { return fields_; }

    std::string type() const { return string("event"); }
    std::string form() const { return string("form"); }
    std::string control() const { return string("control"); }
    std::string text() const { return string("text"); } // prompt, message and caption text
    std::optional<std::string> answer() const;          // prompt: nullopt for a Cancel

private:
    std::string string(std::string_view key) const;

    nlohmann::ordered_json fields_;
};

} // namespace velmora::replay

// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/event.h"

#include "values/utf8.h"

#include <cmath>

namespace velmora::replay {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

Event::Event(std::string_view type) : fields_(nlohmann::ordered_json::object())
{
    with("event", type);
}

Event &Event::with(std::string_view key, std::string_view value)
{
    fields_[std::string(key)] = std::string(value);
    return *this;
}

Event &Event::with(std::string_view key, const std::optional<std::string> &value)
{
    return value ? with(key, std::string_view(*value)) : withNull(key);
}

Event &Event::with(std::string_view key, long long value)
{
    fields_[std::string(key)] = value;
    return *this;
}

Event &Event::with(std::string_view key, double value)
{
    // A whole number is printed without a fraction ("12", not "12.0").
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        fields_[std::string(key)] = static_cast<long long>(value);
    else
        fields_[std::string(key)] = value;
    return *this;
}

Event &Event::with(std::string_view key, nlohmann::ordered_json value)
{
    fields_[std::string(key)] = std::move(value);
    return *this;
}

Event &Event::with(std::string_view key, bool value)
{
    fields_[std::string(key)] = value;
    return *this;
}

Event &Event::withNull(std::string_view key)
{
    fields_[std::string(key)] = nullptr;
    return *this;
}

std::string Event::line() const
{
    // The strings as valid UTF-8, each byte of a malformed sequence as U+FFFD;
    // `replaced` notes, for each U+FFFD in the order printed, whether it stands
    // for such a byte.
    nlohmann::ordered_json valid = fields_;
    std::vector<bool> replaced;
    for (auto &value : valid) {
        if (!value.is_string())
            continue;
        const std::string &raw = value.get_ref<const std::string &>();
        std::string text;
        text.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size();) {
            const utf8::Decoded d = utf8::decodeFront(std::string_view(raw).substr(i));
            if (d.valid) {
                if (d.code == 0xFFFD)
                    replaced.push_back(false);
                text.append(raw, i, d.length);
                i += d.length;
            } else {
                replaced.push_back(true);
                text.append(kReplacement);
                ++i;
            }
        }
        value = std::move(text);
    }
    const std::string dumped = valid.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);

    // The protocol writes control characters as \u escapes (the library writes
    // \b and \f short, and DEL as it is) and a malformed byte as \ufffd.
    std::string out;
    out.reserve(dumped.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const char c = dumped[i];
        if (c == '\\' && i + 1 < dumped.size()) {
            const char e = dumped[++i];
            out += e == 'b' ? "\\u0008" : e == 'f' ? "\\u000c" : std::string{'\\', e};
        } else if (c == '\x7F') {
            out += "\\u007f";
        } else if (dumped.compare(i, kReplacement.size(), kReplacement) == 0) {
            out += replaced[next++] ? std::string_view("\\ufffd") : kReplacement;
            i += kReplacement.size() - 1;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Event::string(std::string_view key) const
{
    const auto it = fields_.find(key);
    return it != fields_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> Event::answer() const
{
    const auto it = fields_.find("answer");
    if (it == fields_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace velmora::replay

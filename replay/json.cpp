// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/json.h"

#include "values/utf8.h"

#include <charconv>

namespace velmora::replay {

// Writes JSON text straight into a growing string, with no tree in between. Each field() call goes
// through key(), which adds the comma, the quoted name and the colon, and then appends the value.
// Names and string values both pass through appendJsonString, so they get the same escaping and
// UTF-8 repair.
void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            static constexpr char hex[] = "0123456789abcdef";
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
            ++i;
        } else if (const utf8::Decoded d = utf8::decodeFront(text.substr(i)); d.valid) {
            out.append(text.substr(i, d.length));
            i += d.length;
        } else {
            out += "\\ufffd";
            // Moves on by one byte only, so a valid character right after a bad byte is still
            // kept.
            ++i;
        }
    }
    out += '"';
}

void JsonObject::key(std::string_view k)
{
    // The body starts as "{", so a longer one already holds a field and needs a comma.
    if (body_.size() > 1)
        body_ += ',';
    appendJsonString(body_, k);
    body_ += ':';
}

JsonObject &JsonObject::field(std::string_view k, std::string_view value)
{
    key(k);
    appendJsonString(body_, value);
    return *this;
}

JsonObject &JsonObject::field(std::string_view k, const std::optional<std::string> &value)
{
    return value ? field(k, std::string_view(*value)) : null(k);
}

JsonObject &JsonObject::field(std::string_view k, long long value)
{
    key(k);
    body_ += std::to_string(value);
    return *this;
}

JsonObject &JsonObject::field(std::string_view k, double value)
{
    key(k);
    char buf[32];
    // Gives the shortest text that reads back as the same double, whatever the locale.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    body_.append(buf, r.ptr);
    return *this;
}

JsonObject &JsonObject::field(std::string_view k, bool value)
{
    key(k);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject &JsonObject::null(std::string_view k)
{
    key(k);
    body_ += "null";
    return *this;
}

} // namespace velmora::replay

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::replay {

// Builds one JSON object, field by field, in the order written. Strings are
// written as valid UTF-8: control characters escaped, invalid bytes as U+FFFD.
class JsonObject {
public:
    JsonObject &field(std::string_view key, std::string_view value);
    JsonObject &field(std::string_view key, const char *value) { return field(key, std::string_view(value)); }
    JsonObject &field(std::string_view key, const std::string &value) { return field(key, std::string_view(value)); }
    JsonObject &field(std::string_view key, const std::optional<std::string> &value);
    JsonObject &field(std::string_view key, long long value);
    JsonObject &field(std::string_view key, int value) { return field(key, static_cast<long long>(value)); }
    JsonObject &field(std::string_view key, double value);
    JsonObject &field(std::string_view key, bool value);
    JsonObject &null(std::string_view key);
    std::string str() const { return body_ + "}"; }

private:
    void key(std::string_view k);
    std::string body_ = "{";
};

void appendJsonString(std::string &out, std::string_view text);

} // namespace velmora::replay

// SPDX-License-Identifier: GPL-3.0-or-later
// What a history search finds. The text is split into words at blanks; a
// record matches when every word does. A word that is a number ("200.000",
// "200000", "200000,00", "-3,5") matches a whole number of the record with
// the same value however it was written there, never part of one ("3,5"
// does not find "13,5"); any other word is looked for as it is, ignoring the
// case of ASCII letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::history {

class SearchQuery {
public:
    explicit SearchQuery(std::string_view text);

    bool empty() const { return words_.empty() && numbers_.empty(); }
    // Whether the text of a record (every text it holds, ASCII letters
    // lowered, as the store keeps it) matches, its numbers read with the
    // separators the record was computed with.
    bool matches(std::string_view recordText, char32_t decimal, char32_t grouping) const;

private:
    struct Number {
        std::vector<std::string> values; // what it may mean: "200.000" is 200000 or 200
        bool signedValue = false;        // typed with a sign: only that sign matches
    };
    std::vector<std::string> words_; // lowered
    std::vector<Number> numbers_;
};

// The value of a written number in one form ("-1234.5", "200000", "0"), the
// grouping separator between groups of three digits and the decimal one at
// most once; empty when text is not such a number.
std::string canonicalNumber(std::string_view text, std::string_view decimal, std::string_view grouping);

} // namespace velmora::history

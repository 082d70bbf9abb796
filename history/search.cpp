// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/search.h"

#include <algorithm>

namespace velmora::history {

namespace {

// Decides whether a history record matches what the user typed in a search. The constructor splits
// the query into words and numbers; matches() then requires all of them, so an empty query matches
// every record. Numbers on both sides are reduced by canonicalNumber() to one plain form and
// compared as text, so different writings of one value meet. Query words are lowered but the
// record text is searched as passed in, so its ASCII letters must already be lower case.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Folds ASCII letters only; the bytes of accented letters pass unchanged, so those match in the
// same case only.
std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// U+2019, for instance, becomes the three bytes E2 80 99. Zero gives a string of one null byte,
// not an empty one.
std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The separators a number may be written with, besides digits: the decimal
// and grouping ones of both usual conventions, and the apostrophe and blanks
// some write between thousands.
constexpr std::string_view kSeparators[] = {".", ",", "'", "\u2019", "\u00A0", "\u202F"};
constexpr std::string_view kMinus[] = {"-", "\u2212"};

// The length of the separator at text[at], or 0.
std::size_t separatorAt(std::string_view text, std::size_t at, std::string_view extra)
{
    // Lengths are in bytes, so callers can step over a separator of several bytes whole.
    const std::string_view rest = text.substr(at);
    for (std::string_view s : kSeparators)
        if (rest.starts_with(s))
            return s.size();
    return !extra.empty() && rest.starts_with(extra) ? extra.size() : 0;
}

std::size_t minusBefore(std::string_view text, std::size_t at)
{
    // The size test comes first: near the start of the text the subtraction would wrap around.
    for (std::string_view m : kMinus)
        if (at >= m.size() && text.substr(at - m.size(), m.size()) == m)
            return m.size();
    return 0;
}

// What a number written with unknown separators may mean: a decimal comma
// with grouping dots, or the other way round, or blanks and apostrophes
// between thousands.
std::vector<std::string> meanings(std::string_view text)
{
    std::vector<std::string> out;
    const auto add = [&out](std::string v) {
        if (!v.empty() && std::find(out.begin(), out.end(), v) == out.end())
            out.push_back(std::move(v));
    };
    // "1.234" yields both "1234" (dot as grouping) and "1.234" (dot as decimal). Pairs that read
    // it alike add one value.
    for (std::string_view grouping : kSeparators)
        for (std::string_view decimal : {std::string_view(","), std::string_view(".")})
            if (grouping != decimal)
                add(canonicalNumber(text, decimal, grouping));
    return out;
}

} // namespace

// Reduces a number to digits with an optional "." and fraction, or to an empty string when the
// text does not fit the separators. With a decimal comma and grouping dots, "1.234,50" becomes
// "1234.5". A sign is refused, so callers take it off first.
std::string canonicalNumber(std::string_view text, std::string_view decimal, std::string_view grouping)
{
    std::string whole, fraction;
    bool inFraction = false;
    int groupDigits = -1; // digits since the last grouping separator; -1 before any
    std::size_t i = 0;
    while (i < text.size()) {
        if (isDigit(text[i])) {
            (inFraction ? fraction : whole) += text[i];
            if (groupDigits >= 0 && !inFraction)
                ++groupDigits;
            ++i;
            continue;
        }
        const bool atDecimal = !decimal.empty() && text.substr(i).starts_with(decimal);
        const bool atGrouping = !grouping.empty() && text.substr(i).starts_with(grouping);
        if (atDecimal && !inFraction && !whole.empty()) {
            // The group just before the decimal separator must be full: "1.23,5" is refused.
            if (groupDigits >= 0 && groupDigits != 3)
                return {};
            inFraction = true;
            i += decimal.size();
        } else if (atGrouping && !inFraction && !whole.empty()) {
            // The first group has one to three digits, every later one three.
            if (groupDigits < 0 ? whole.size() > 3 : groupDigits != 3)
                return {};
            groupDigits = 0;
            i += grouping.size();
        } else {
            return {};
        }
    }
    // The last group and the fraction are complete only at the end of the text, so "1.23" with a
    // grouping dot and "5," are refused here.
    if (whole.empty() || (inFraction && fraction.empty()) || (!inFraction && groupDigits >= 0 && groupDigits != 3))
        return {};
    // One digit is kept even when all are zeros: "007" becomes "7", "000" becomes "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    // For a fraction of zeros only, npos + 1 wraps to 0 and the whole fraction goes: "5,00"
    // becomes "5".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? whole : whole + "." + fraction;
}

SearchQuery::SearchQuery(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Only ASCII blanks split the query, so a number grouped with no-break spaces stays one
        // word.
        const std::size_t start = text.find_first_not_of(" \t\r\n", i);
        if (start == std::string_view::npos)
            break;
        std::size_t end = text.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view word = text.substr(start, end - start);
        i = end;
        Number n;
        std::string_view digits = word;
        for (std::string_view sign : {std::string_view("+"), kMinus[0], kMinus[1]})
            if (digits.starts_with(sign)) {
                // A plus is dropped and leaves the number unsigned; only a minus asks for a given
                // sign.
                n.signedValue = sign != "+";
                digits.remove_prefix(sign.size());
                break;
            }
        n.values = meanings(digits);
        if (n.values.empty()) {
            // The whole word is kept, with any sign that was taken off digits.
            words_.push_back(lowered(word));
            continue;
        }
        // Zero gets no minus, here or in matches(), so "-0" and "0" compare equal.
        if (n.signedValue)
            for (std::string &v : n.values)
                if (v != "0")
                    v.insert(0, "-");
        numbers_.push_back(std::move(n));
    }
}

bool SearchQuery::matches(std::string_view recordText, char32_t decimal, char32_t grouping) const
{
    for (const std::string &w : words_)
        if (recordText.find(w) == std::string_view::npos)
            return false;
    if (numbers_.empty())
        return true;
    // Every whole number of the record, read with its own separators where it
    // was written with them, else as any usual writing.
    const std::string dec = utf8(decimal), grp = utf8(grouping);
    // One flag per query number; left counts those still missing and ends the scan early. One
    // number in the record may satisfy several in the query.
    std::vector<bool> found(numbers_.size(), false);
    std::size_t left = numbers_.size();
    std::size_t i = 0;
    while (i < recordText.size() && left > 0) {
        if (!isDigit(recordText[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // Digits, and a separator only between digits.
        while (i < recordText.size()) {
            if (isDigit(recordText[i])) {
                ++i;
                continue;
            }
            const std::size_t sep = separatorAt(recordText, i, grp);
            // Punctuation after a number is left out: "12, 5" gives the tokens "12" and "5".
            if (sep == 0 || i + sep >= recordText.size() || !isDigit(recordText[i + sep]))
                break;
            i += sep;
        }
        const std::string_view token = recordText.substr(start, i - start);
        std::vector<std::string> values;
        // With a decimal comma and grouping dots, "1234.56" does not fit, so meanings() reads it
        // as 1234.56.
        if (std::string v = canonicalNumber(token, dec, grp); !v.empty())
            values.push_back(std::move(v));
        else
            values = meanings(token);
        const bool negative = minusBefore(recordText, start) > 0;
        for (std::size_t k = 0; k < numbers_.size(); ++k) {
            if (found[k])
                continue;
            for (const std::string &v : values) {
                const std::string value = negative && v != "0" ? "-" + v : v;
                const auto &wanted = numbers_[k].values;
                // An unsigned number finds the value of either sign.
                if (std::find(wanted.begin(), wanted.end(), numbers_[k].signedValue ? value : v) != wanted.end()) {
                    found[k] = true;
                    --left;
                    break;
                }
            }
        }
    }
    return left == 0;
}

} // namespace velmora::history

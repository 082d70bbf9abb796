// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/failures.h"

#include "values/calc_value.h"
#include "values/utf8.h"

namespace velmora::failures {

namespace {

// Builds the Italian sentences that a CalcFailure carries to the user. Most are fixed;
// notANumber() and numberTooLarge() can include the user's answer, which then goes through
// quoted(). That function walks the answer by code points, replaces those that could garble the
// message and cuts it to a fixed length.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Characters that would garble or hide part of a message if shown as they are:
// controls, line and paragraph separators, and the bidirectional overrides and
// isolates that reorder the text around them.
bool unsafeInMessage(char32_t c)
{
    // Takes decoded code points, not bytes: U+0085 is a control, but the byte 0x85 can be part of
    // an ordinary letter.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C || c == 0xFEFF;
}

} // namespace

std::string quoted(std::string_view text)
{
    std::string out = "«";
    std::size_t shown = 0;
    while (!text.empty()) {
        // Tested only while text remains, so 40 code points appear whole and 41 appear as 40 and
        // the ellipsis.
        if (shown == kQuotedLength) {
            out += "…";
            break;
        }
        const utf8::Decoded d = utf8::decodeFront(text);
        // A tab counts as a control in unsafeInMessage(), so it is let through here to reach its
        // own branch.
        if (!d.valid || (unsafeInMessage(d.code) && d.code != U'\t'))
            appendUtf8(out, U'\uFFFD');
        else if (d.code == U'\t')
            out += ' ';
        else
            out.append(text.substr(0, d.length));
        text.remove_prefix(d.length);
        ++shown;
    }
    out += "»";
    return out;
}

std::string notANumber(std::string_view text)
{
    // Must come first: an empty text would leave blanksOnly true and get the sentence about
    // spaces.
    if (text.empty())
        return "Manca un dato: una risposta vuota non è un numero.";
    bool blanksOnly = true;
    for (char c : text)
        blanksOnly = blanksOnly && isBlank(c);
    if (blanksOnly)
        return "Manca un dato: una risposta fatta solo di spazi non è un numero.";
    return quoted(text) + " non è un numero valido.";
}

std::string numberTooLarge(std::string_view text)
{
    return quoted(text) + " è un numero troppo grande per essere calcolato.";
}

std::string divisionByZero()
{
    return "Divisione per zero: con questi dati il calcolo non è possibile.";
}

std::string logarithmOfNonPositive()
{
    return "Logaritmo di un numero negativo o nullo: con questi dati il calcolo non è possibile.";
}

std::string negativeBaseFractionalExponent()
{
    return "Potenza non definita: un numero negativo non si può elevare a un esponente non intero.";
}

std::string zeroToNegativePower()
{
    return "Potenza non definita: zero non si può elevare a un esponente negativo.";
}

std::string resultTooLarge()
{
    return "Risultato troppo grande: con questi dati il calcolo non è possibile.";
}

std::string missingNumber()
{
    // Quotes nothing: readOther() comes here for Empty and Boolean values, which hold no typed
    // answer.
    return "Manca un dato: il calcolo ha bisogno di un numero.";
}

} // namespace velmora::failures

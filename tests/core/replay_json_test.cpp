// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/event.h"
#include "replay_harness.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

TEST(ReplayJson, StringsAreWrittenAsValidUtf8)
{
    // The NUL case passes its length, 3+1+4+1+3+1 = 13, because a string built from the bare
    // literal would end at the NUL. Its literal is split after \x07, or the hex escape would take
    // in the "de" of "del".
    struct Case {
        std::string text;
        // The expected value with its surrounding quotes, spliced into the full line below.
        std::string json;
    } cases[] = {
        {"12,5", R"("12,5")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"tab\tnew\nline\r", R"("tab\tnew\nline\r")"},
        {std::string("nul\0bell\x07"
                     "del\x7F",
                     13),
         R"("nul\u0000bell\u0007del\u007f")"},
        {"back\bfeed\f\\b", R"("back\u0008feed\u000c\\b")"},
        {"annualità €", R"("annualità €")"},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""}, // four bytes
        {"\xFF"
         "x\xC3",
         R"("\ufffdx\ufffd")"},                      // stray and cut-off bytes
        {"\xC0\xAF", R"("\ufffd\ufffd")"},           // overlong '/'
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"}, // a surrogate
        {"\xE2\x82x", R"("\ufffd\ufffdx")"},         // a sequence cut short: one per byte
        // A real U+FFFD (as the core writes for a malformed answer) stays as it is.
        {"\xEF\xBF\xBD\xFF\xEF\xBF\xBD", "\"\xEF\xBF\xBD\\ufffd\xEF\xBF\xBD\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(replay::Event("caption").with("text", c.text).line(), R"({"event":"caption","text":)" + c.json + "}");
    }
    // The replaced bytes are counted across fields, in the order printed.
    EXPECT_EQ(replay::Event("prompt").with("text", "\xEF\xBF\xBD").with("answer", "\xFF").line(),
              "{\"event\":\"prompt\",\"text\":\"\xEF\xBF\xBD\",\"answer\":\"\\ufffd\"}");
}

TEST(ReplayJson, NumbersAndOtherFields)
{
    // An empty optional and withNull both print null, and a whole double prints without a decimal
    // point.
    const replay::Event e = replay::Event("control")
                                .with("left", 120)
                                .with("size", 13.5)
                                .with("whole", 12.0)
                                .with("small", 8.25)
                                .with("bold", true)
                                .with("answer", std::optional<std::string>())
                                .withNull("value");
    EXPECT_EQ(
        e.line(),
        R"({"event":"control","left":120,"size":13.5,"whole":12,"small":8.25,"bold":true,"answer":null,"value":null})");
    EXPECT_EQ(e.type(), "control");
    EXPECT_EQ(e.answer(), std::nullopt);
    // No "text" field was added, so text() falls back to an empty string.
    EXPECT_EQ(e.text(), "");
}

TEST(ReplayJson, SeparatorsTakeOneCharacterEach)
{
    // The limit is one character, not one byte: E2 80 AF is the single character U+202F.
    const char *accepted[] = {"separators , .", "separators , \xE2\x80\xAF", "separators . ,"};
    for (const char *line : accepted) {
        SCOPED_TRACE(line);
        // The final newline makes run() execute an empty second line, which must also return
        // Continue.
        EXPECT_EQ(replaySession(std::string(line) + "\n").status, replay::Driver::Status::Continue);
    }
    // Two characters, a truncated sequence, and an overlong encoding of the comma (C0 AC decodes
    // to 0x2C).
    const char *refused[] = {"separators ,, .", "separators \xE2\x80 .", "separators \xC0\xAC ."};
    for (const char *line : refused) {
        SCOPED_TRACE(line);
        // run() stops at the first status other than Continue, so the empty line can't overwrite
        // the error.
        EXPECT_EQ(replaySession(std::string(line) + "\n").status, replay::Driver::Status::ScriptError);
    }
}

} // namespace
} // namespace velmora::testing

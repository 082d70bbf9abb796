// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/json.h"
#include "replay_harness.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

TEST(ReplayJson, StringsAreWrittenAsValidUtf8)
{
    struct Case {
        std::string text;
        std::string json;
    } cases[] = {
        {"12,5", R"("12,5")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"tab\tnew\nline\r", R"("tab\tnew\nline\r")"},
        {std::string("nul\0bell\x07" "del\x7F", 13), R"("nul\u0000bell\u0007del\u007f")"},
        {"annualità €", R"("annualità €")"},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""}, // four bytes
        {"\xFF"
         "x\xC3",
         R"("\ufffdx\ufffd")"},                      // stray and cut-off bytes
        {"\xC0\xAF", R"("\ufffd\ufffd")"},           // overlong '/'
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"}, // a surrogate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        std::string out;
        replay::appendJsonString(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

TEST(ReplayJson, SeparatorsTakeOneCharacterEach)
{
    const char *accepted[] = {"separators , .", "separators , \xE2\x80\xAF", "separators . ,"};
    for (const char *line : accepted) {
        SCOPED_TRACE(line);
        EXPECT_EQ(replaySession(std::string(line) + "\n").status, replay::Driver::Status::Continue);
    }
    const char *refused[] = {"separators ,, .", "separators \xE2\x80 .", "separators \xC0\xAC ."};
    for (const char *line : refused) {
        SCOPED_TRACE(line);
        EXPECT_EQ(replaySession(std::string(line) + "\n").status, replay::Driver::Status::ScriptError);
    }
}

} // namespace
} // namespace velmora::testing

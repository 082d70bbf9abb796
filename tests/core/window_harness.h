// SPDX-License-Identifier: GPL-3.0-or-later
// What a user can observe of one calculator window, and the steps the window
// tests share: open it from the menu, answer its prompts, read what it wrote.
#pragma once

#include "replay_harness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

// A label a click writes after the formula: the answer it repeats (an index
// into the prompts), or kResult for a computed result.
inline constexpr int kResult = -1;
struct Written {
    const char *label;
    int answer;
};

// What a window's test expects of it; the menu option, the buttons and the
// prompts come from the window's own description.
struct WindowFacts {
    const char *form;
    std::string formula;
    std::vector<Written> writes; // in the order written
    std::vector<Answer> good;    // a complete set of answers it computes from
    int rateEcho = -1;           // the answer echoed as a recomputed number, or -1
};

inline const WindowFacts &factsOf(const std::vector<WindowFacts> &all, std::string_view form)
{
    for (const WindowFacts &f : all)
        if (f.form == form)
            return f;
    throw std::logic_error("no facts for " + std::string(form));
}

// Opens the window from the menu (creating it on the first visit).
inline std::string openScript(const WindowFacts &f)
{
    return "select " + optionFor(f.form) + "\nclick Form1 Command1\n";
}

// Queues the answers and clicks "Introduci i dati ".
inline std::string entryScript(const WindowFacts &f, const std::vector<Answer> &answers)
{
    return answerLines(answers) + "click " + f.form + " " + commandFor(f.form, CommandRole::DataEntry) + "\n";
}

// Every caption change reported, in order.
inline std::vector<Caption> captionEvents(const Session &s)
{
    std::vector<Caption> out;
    for (const replay::Event *e : s.of("caption"))
        out.push_back({e->control(), e->text()});
    return out;
}

// Every prompt of the window was asked, in order, with the given answers.
inline void expectAllPromptsAsked(const Session &s, const WindowFacts &f, const std::vector<Answer> &answers)
{
    const auto prompts = s.of("prompt");
    const std::vector<std::string> expected = promptsOf(f.form);
    ASSERT_EQ(prompts.size(), expected.size());
    for (std::size_t k = 0; k < prompts.size(); ++k) {
        EXPECT_EQ(prompts[k]->text(), expected[k]);
        EXPECT_EQ(prompts[k]->answer(), answers[k]);
        EXPECT_EQ(prompts[k]->form(), f.form);
    }
}

} // namespace velmora::testing

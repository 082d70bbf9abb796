// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/application.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::bench {

// A port that keeps everything in memory: prompts are answered from a fixed
// list, in order; labels are already in the model, so caption changes cost
// nothing here; messages are counted so that a run can tell a click that
// failed or stopped at the empty test from one that computed.
class MemoryPort : public Port {
public:
    void setAnswers(std::vector<std::string> answers)
    {
        answers_ = std::move(answers);
        next_ = 0;
    }
    // Starts the next click from the first answer.
    void rewind() { next_ = 0; }

    std::size_t prompts() const { return prompts_; }
    std::size_t messages() const { return messages_; }
    const std::string &lastMessage() const { return lastMessage_; }

    void created(const Window &) override {}
    void shown(const Window &) override {}
    void hidden(const Window &) override {}
    void captionChanged(const Window &, const ControlState &) override {}
    std::optional<std::string> ask(const Window &, std::string_view) override
    {
        ++prompts_;
        if (next_ >= answers_.size())
            return std::nullopt;
        return answers_[next_++];
    }
    void message(const Window &, std::string_view text) override
    {
        ++messages_;
        lastMessage_ = std::string(text);
    }
    PrintOutcome print(const Window &) override { return PrintOutcome::Printed; }
    void quit() override {}

private:
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
    std::size_t prompts_ = 0;
    std::size_t messages_ = 0;
    std::string lastMessage_;
};

} // namespace velmora::bench

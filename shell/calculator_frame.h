// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/model.h"
#include "values/calc_value.h"

#include <array>
#include <span>
#include <string_view>

namespace velmora {

// The quantities of one click, by symbol ("P", "i", "N1", ...). Each starts
// Empty; answers are stored as typed.
class Quantities {
public:
    // Inline: a formula looks up a few one- or two-letter symbols for every
    // operation.
    CalcValue &operator[](std::string_view symbol)
    {
        for (std::size_t i = 0; i < size_; ++i)
            if (sameName(entries_[i].symbol, symbol))
                return entries_[i].value;
        return add(symbol);
    }
    const CalcValue &operator[](std::string_view symbol) const
    {
        for (std::size_t i = 0; i < size_; ++i)
            if (sameName(entries_[i].symbol, symbol))
                return entries_[i].value;
        return empty();
    }

private:
    CalcValue &add(std::string_view symbol);
    static const CalcValue &empty();

    struct Entry {
        std::string_view symbol;
        CalcValue value;
    };
    std::array<Entry, 8> entries_{};
    std::size_t size_ = 0;
};

struct Prompt {
    std::string_view quantity;
    std::string_view text;
};

// A label the frame writes with a quantity's label text.
struct LabelBinding {
    std::string_view label;
    std::string_view quantity;
};

// The facts of one calculator window. The frame runs the same data-entry
// sequence for all of them: every prompt in order, the empty test, then either
// the insufficient-data message or compute(); then Label14 (after a
// computation only), then the result and echo labels in the fixed order
// Label10, Label16, Label17, Label18, Label19, Label12, Label23.
struct Calculator {
    std::span<const Prompt> prompts;
    // Computes the result quantities (and rewrites the rate where the window
    // echoes a recomputed rate). Throws CalcFailure on failure.
    void (*compute)(Quantities &q, const Numbers &n);
    std::string_view formula;
    std::span<const LabelBinding> labels;
};

// The handler of a calculator window's "Introduci i dati " button.
Handler calculatorHandler(const Calculator &calculator);

// The command bindings shared by the calculator windows, with the data-entry
// button Command4.
std::vector<CommandBinding> calculatorCommands(std::string_view returnButton, std::string_view printButton,
                                               std::string_view exitButton, const Calculator &calculator);

} // namespace velmora

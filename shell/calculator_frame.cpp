// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/calculator_frame.h"

#include "shell/application.h"

#include <stdexcept>

namespace velmora {

CalcValue &Quantities::operator[](std::string_view symbol)
{
    for (std::size_t i = 0; i < size_; ++i)
        if (entries_[i].symbol == symbol)
            return entries_[i].value;
    if (size_ == entries_.size())
        throw std::logic_error("too many quantities in one calculation");
    entries_[size_] = Entry{symbol, CalcValue()};
    return entries_[size_++].value;
}

const CalcValue &Quantities::operator[](std::string_view symbol) const
{
    for (std::size_t i = 0; i < size_; ++i)
        if (entries_[i].symbol == symbol)
            return entries_[i].value;
    static const CalcValue empty;
    return empty;
}

namespace {

// The order in which the frame writes the result and echo labels.
constexpr std::string_view kLabelOrder[] = {"Label10", "Label16", "Label17", "Label18",
                                            "Label19", "Label12", "Label23"};

void runDataEntry(const Calculator &calc, HandlerContext &ctx)
{
    Quantities q;
    for (const Prompt &p : calc.prompts)
        q[p.quantity] = CalcValue(ctx.ask(p.text));

    bool anyEmpty = false;
    for (const Prompt &p : calc.prompts)
        anyEmpty = Numbers::orElse(CalcValue::boolean(anyEmpty), Numbers::isEmpty(q[p.quantity])).isTrue();

    if (anyEmpty) {
        ctx.message(kInsufficientData);
    } else {
        // A failure throws before any label is touched.
        calc.compute(q, ctx.numbers());
    }

    // Label texts are made first, so that nothing is written unless all of them can be.
    std::vector<std::pair<std::string_view, std::string>> writes;
    for (std::string_view label : kLabelOrder)
        for (const LabelBinding &b : calc.labels)
            if (b.label == label)
                writes.emplace_back(label, ctx.numbers().labelText(q[b.quantity]));
    if (!anyEmpty)
        ctx.setCaption("Label14", std::string(calc.formula));
    for (auto &[label, text] : writes)
        ctx.setCaption(label, std::move(text));
}

} // namespace

Handler calculatorHandler(const Calculator &calculator)
{
    // Held by value: a window may pass a Calculator that does not outlive this call.
    return [calculator](HandlerContext &ctx) { runDataEntry(calculator, ctx); };
}

std::vector<CommandBinding> calculatorCommands(std::string_view returnButton, std::string_view printButton,
                                               std::string_view exitButton, const Calculator &calculator)
{
    return {
        {returnButton, CommandRole::Return},
        {printButton, CommandRole::Print},
        {exitButton, CommandRole::Exit},
        {"Command4", CommandRole::DataEntry, calculatorHandler(calculator)},
    };
}

} // namespace velmora

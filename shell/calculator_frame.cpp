// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/calculator_frame.h"

#include "shell/application.h"

#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

namespace velmora {

CalcValue &Quantities::add(std::string_view symbol)
{
    if (size_ == entries_.size())
        throw std::logic_error("too many quantities in one calculation");
    entries_[size_] = Entry{symbol, CalcValue()};
    return entries_[size_++].value;
}

const CalcValue &Quantities::empty()
{
    static const CalcValue empty;
    return empty;
}

namespace {

// The order in which the frame writes the result and echo labels.
constexpr std::string_view kLabelOrder[] = {"Label10", "Label16", "Label17", "Label18",
                                            "Label19", "Label12", "Label23"};
constexpr std::size_t kMaxLabels = std::size(kLabelOrder);

// A calculator's label bindings in the order the frame writes them, put in
// that order once, when the window's handler is made.
struct OrderedLabels {
    std::array<LabelBinding, kMaxLabels> bindings{};
    std::size_t size = 0;
};

OrderedLabels orderLabels(std::span<const LabelBinding> labels)
{
    OrderedLabels ordered;
    for (std::string_view label : kLabelOrder)
        for (const LabelBinding &b : labels)
            if (b.label == label) {
                if (ordered.size == kMaxLabels)
                    throw std::logic_error("a calculator label is bound twice");
                ordered.bindings[ordered.size++] = b;
            }
    return ordered;
}

void runDataEntry(const Calculator &calc, const OrderedLabels &labels, HandlerContext &ctx)
{
    Quantities q;
    for (const Prompt &p : calc.prompts)
        q[p.quantity] = CalcValue(ctx.ask(p.text));

    // The empty test of every answer, joined with Or.
    CalcValue someEmpty = CalcValue::boolean(false);
    for (const Prompt &p : calc.prompts)
        someEmpty = Numbers::orElse(someEmpty, Numbers::isEmpty(q[p.quantity]));
    const bool anyEmpty = someEmpty.isTrue();

    if (anyEmpty) {
        ctx.message(kInsufficientData);
    } else {
        // A failure throws before any label is touched.
        calc.compute(q, ctx.numbers());
    }

    // Label texts are made first, so that nothing is written unless all of them can be.
    std::array<std::string, kMaxLabels> texts;
    for (std::size_t k = 0; k < labels.size; ++k)
        texts[k] = ctx.numbers().labelText(q[labels.bindings[k].quantity]);
    if (!anyEmpty)
        ctx.setCaption("Label14", calc.formula);
    for (std::size_t k = 0; k < labels.size; ++k)
        ctx.setCaption(labels.bindings[k].label, texts[k]);
}

} // namespace

Handler calculatorHandler(const Calculator &calculator)
{
    // Held by value: a window may pass a Calculator that does not outlive this call.
    return [calculator, labels = orderLabels(calculator.labels)](HandlerContext &ctx) {
        runDataEntry(calculator, labels, ctx);
    };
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

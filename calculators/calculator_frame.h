// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of a calculator window: each window declares its quantities as a
// struct of CalcValues, its prompts and labels by member pointer (a mistyped
// quantity does not compile), and its roles; the frame runs the same
// data-entry sequence for all of them.
#pragma once

#include "calculators/loan/loan_roles.h"
#include "messages/messages.h"
#include "values/calc_value.h"
#include "window/bindings.h"
#include "window/handler_context.h"
#include "window/model.h"

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Which command button does what on a calculator window.
struct CalculatorButtons {
    std::string_view back;  // "Ritorna"
    std::string_view print; // "Stampa"
    std::string_view exit;  // "Esci"
    std::string_view dataEntry;
};

// Everything about one calculator window. The data entry asks every prompt in
// order; if any answer is empty it shows the insufficient-data message,
// otherwise it computes (a CalcFailure leaves every label as it was); then it
// writes the formula label (after a computation only) and the bound labels in
// the order of `labels`.
template <class Q> struct CalculatorWindow {
    std::string_view name;
    std::string_view caption;
    int clientWidth;
    int clientHeight;
    std::span<const ControlSpec> controls;
    CalculatorButtons buttons;
    std::span<const Prompt<Q>> prompts;
    // Computes the result quantity (and rewrites the rate where the window
    // echoes a recomputed rate). Throws CalcFailure on failure.
    void (*compute)(Q &q, const Numbers &n);
    std::string_view formulaLabel;
    std::string_view formula;
    std::span<const LabelBinding<Q>> labels;
    CalcValue Q::*result;
    // The value rows top to bottom, the result's row among them.
    std::span<const EchoRow> rows;
    std::optional<LoanQuantities<Q>> loan = std::nullopt;
};

namespace frame {

template <class Q> std::string_view labelOf(const CalculatorWindow<Q> &w, CalcValue Q::*quantity)
{
    for (const LabelBinding<Q> &b : w.labels)
        if (b.quantity == quantity)
            return b.label;
    return {};
}

// Where the schedule finds a loan term: the answer of the prompt that asks it,
// or the label of the result.
template <class Q> TermSource sourceOf(const CalculatorWindow<Q> &w, CalcValue Q::*quantity)
{
    if (quantity == w.result)
        return TermSource{-1, labelOf(w, quantity)};
    for (std::size_t k = 0; k < w.prompts.size(); ++k)
        if (w.prompts[k].quantity == quantity)
            return TermSource{static_cast<int>(k), {}};
    throw std::logic_error(std::string(w.name) + ": a loan term is neither asked nor computed");
}

template <class Q> void dataEntry(const CalculatorWindow<Q> &w, HandlerContext &ctx)
{
    Q q{};
    for (const Prompt<Q> &p : w.prompts)
        q.*p.quantity = CalcValue(ctx.ask(p.text));

    // The empty test of every answer, joined with Or.
    CalcValue someEmpty = CalcValue::boolean(false);
    for (const Prompt<Q> &p : w.prompts)
        someEmpty = Numbers::orElse(someEmpty, Numbers::isEmpty(q.*p.quantity));
    const bool anyEmpty = someEmpty.isTrue();

    if (anyEmpty)
        ctx.message(messages::kInsufficientData);
    else
        w.compute(q, ctx.numbers()); // a failure throws before any label is touched

    // Label texts are made first, so that nothing is written unless all of them can be.
    std::vector<std::string> texts;
    texts.reserve(w.labels.size());
    for (const LabelBinding<Q> &b : w.labels)
        texts.push_back(ctx.numbers().labelText(q.*b.quantity));
    if (!anyEmpty)
        ctx.setCaption(w.formulaLabel, w.formula);
    for (std::size_t k = 0; k < w.labels.size(); ++k)
        ctx.setCaption(w.labels[k].label, texts[k]);
    if (!anyEmpty)
        ctx.resultShown({labelOf(w, w.result)});
}

} // namespace frame

// The window definition of a calculator window, its roles taken from its own
// description. Throws std::logic_error for a description that contradicts
// itself (a row or result with no label bound).
template <class Q> WindowDef makeCalculatorWindow(const CalculatorWindow<Q> &w)
{
    WindowDef def{w.name, w.caption, w.clientWidth, w.clientHeight, w.controls, {}};
    // Held by value: the handler outlives the caller's description otherwise.
    const CalculatorWindow<Q> copy = w;
    def.commands = {
        {w.buttons.back, CommandRole::Return},
        {w.buttons.print, CommandRole::Print},
        {w.buttons.exit, CommandRole::Exit},
        {w.buttons.dataEntry, CommandRole::DataEntry, [copy](HandlerContext &ctx) { frame::dataEntry(copy, ctx); }},
    };
    const std::string_view resultLabel = frame::labelOf(w, w.result);
    if (resultLabel.empty())
        throw std::logic_error(std::string(w.name) + ": the result has no label");
    def.roles.dataEntry = w.buttons.dataEntry;
    def.roles.formula = w.formulaLabel;
    def.roles.rows = w.rows;
    def.roles.results = {resultLabel};
    for (const Prompt<Q> &p : w.prompts)
        def.roles.prompts.push_back(p.text);
    if (w.loan) {
        const LoanQuantities<Q> &l = *w.loan;
        def.roles.loan = std::make_shared<const LoanRoles>(
            LoanRoles{l.kind, frame::sourceOf(w, l.payment), frame::sourceOf(w, l.principal),
                      frame::sourceOf(w, l.rate), frame::sourceOf(w, l.perYear), frame::sourceOf(w, l.term)});
    }
    checkRoles(def);
    return def;
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// The press of "Calcola" on a solver window: the ticked boxes pick a
// combination, its prompts are asked, its quantity computed, and the labels
// written only once the computation has gone through.
#pragma once

#include "messages/messages.h"
#include "values/calc_value.h"
#include "window/bindings.h"
#include "window/handler_context.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::solver {

// One combination of known quantities: the four boxes it needs ticked (the
// fifth is not read), its prompts in the order asked, the computation, the
// formula text it shows and the quantity it computes.
template <class Quantities> struct Combination {
    std::array<std::string_view, 4> boxes;
    std::array<Prompt<Quantities>, 4> asked;
    void (*compute)(Quantities &, const Numbers &);
    std::string_view formula;
    CalcValue Quantities::*result;
};

// Every prompt of the combinations, in the order first asked.
template <class Quantities>
std::vector<std::string_view> promptsOf(std::span<const Combination<Quantities>> combinations)
{
    std::vector<std::string_view> texts;
    for (const Combination<Quantities> &c : combinations)
        for (const Prompt<Quantities> &p : c.asked)
            if (std::find(texts.begin(), texts.end(), p.text) == texts.end())
                texts.push_back(p.text);
    return texts;
}

// The combinations are tried in order and the first whose four boxes are all
// ticked decides. None: the insufficient-data message, no prompt, the formula
// label kept and the value labels emptied. Otherwise every prompt is asked
// whatever the answers, the computation runs (a CalcFailure leaves every label
// as it was), then the formula label and the value labels in order are set.
template <class Quantities>
void press(HandlerContext &ctx, std::span<const Combination<Quantities>> combinations, std::string_view formulaLabel,
           const std::array<LabelBinding<Quantities>, 5> &values)
{
    const Combination<Quantities> *match = nullptr;
    for (const Combination<Quantities> &c : combinations) {
        bool ticked = true;
        for (std::string_view box : c.boxes)
            ticked = ticked && ctx.check(box) == 1;
        if (ticked) {
            match = &c;
            break;
        }
    }
    Quantities q;
    if (!match) {
        ctx.message(messages::kInsufficientData);
    } else {
        for (const Prompt<Quantities> &p : match->asked)
            q.*p.quantity = CalcValue(ctx.ask(p.text));
        match->compute(q, ctx.numbers());
        ctx.setCaption(formulaLabel, std::string(match->formula));
    }
    for (const LabelBinding<Quantities> &show : values)
        ctx.setCaption(show.label, ctx.numbers().labelText(q.*show.quantity));
    if (match)
        for (const LabelBinding<Quantities> &show : values)
            if (show.quantity == match->result)
                ctx.resultShown({show.label});
}

} // namespace velmora::solver

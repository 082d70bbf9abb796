// SPDX-License-Identifier: GPL-3.0-or-later
// The press of "Calcola" on a solver window: the ticked boxes pick a
// combination, its prompts are asked, its quantity computed, and the labels
// written only once the computation has gone through.
#pragma once

#include "shell/application.h"
#include "values/calc_value.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace velmora::solver {

// A prompt and the quantity its answer goes to.
template <class Quantities> struct Ask {
    CalcValue Quantities::*quantity;
    std::string_view prompt;
};

// A label and the quantity it shows.
template <class Quantities> struct Show {
    std::string_view label;
    CalcValue Quantities::*quantity;
};

// One combination of known quantities: the four boxes it needs ticked (the
// fifth is not read), its prompts in the order asked, the computation, the
// formula text it shows and the quantity it computes.
template <class Quantities> struct Combination {
    std::array<std::string_view, 4> boxes;
    std::array<Ask<Quantities>, 4> asked;
    void (*compute)(Quantities &, const Numbers &);
    std::string_view formula;
    CalcValue Quantities::*result;
};

// The combinations are tried in order and the first whose four boxes are all
// ticked decides. None: the insufficient-data message, no prompt, the formula
// label kept and the value labels emptied. Otherwise every prompt is asked
// whatever the answers, the computation runs (a CalcFailure leaves every label
// as it was), then the formula label and the value labels in order are set.
template <class Quantities>
void press(HandlerContext &ctx, std::span<const Combination<Quantities>> combinations, std::string_view formulaLabel,
           const std::array<Show<Quantities>, 5> &values)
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
        ctx.message(kInsufficientData);
    } else {
        for (const Ask<Quantities> &ask : match->asked)
            q.*ask.quantity = CalcValue(ctx.ask(ask.prompt));
        match->compute(q, ctx.numbers());
        ctx.setCaption(formulaLabel, std::string(match->formula));
    }
    for (const Show<Quantities> &show : values)
        ctx.setCaption(show.label, ctx.numbers().labelText(q.*show.quantity));
    if (match)
        for (const Show<Quantities> &show : values)
            if (show.quantity == match->result)
                ctx.resultShown({show.label});
}

} // namespace velmora::solver

// SPDX-License-Identifier: GPL-3.0-or-later
// The minimum investment from which N withdrawals a year can be taken for A years.
#include "shell/calculator_frame.h"
#include "shell/windows.h"

namespace velmora {
namespace {

// The blank labels receive values at run time: Label10 the result, Label16 to Label19 the echoes,
// each placed at the right end of its caption. Names must stay in step with kLabels and with the
// command names in form7. Label14 and Command4 appear in neither, so they need separate care when
// renamed.
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "MINIMO INVESTIMENTO PER PRELIEVI", 5760, 0, 9855, 375, kGreen, kBlue, Align::Centre,
     kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7920, 1440, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1",
     ControlKind::Label,
     "AMMONTARE DEL PRELIEVO REGOLARE (R)",
     6000,
     1800,
     6255,
     375,
     kGreen,
     {},
     Align::Centre},
    {"Label2",
     ControlKind::Label,
     "TASSO DI INTERESSE NOMINALE (i)",
     6000,
     2160,
     6255,
     375,
     kYellow,
     {},
     Align::Centre},
    {"Label3",
     ControlKind::Label,
     "NUMERO DEI PRELIEVI  PER ANNO (N)",
     6000,
     2520,
     6255,
     375,
     kGreen,
     {},
     Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 6000, 2880, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 8280, 3480, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 7800, 4080, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "MINIMO INVESTIMENTO   (P)         =", 5760, 4440, 4575, 375, kPink},
    {"Label10", ControlKind::Label, "", 10320, 4440, 2895, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 5760, 5160, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 14160, 5160, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Tasso di interesse nominale (i) %    =", 5760, 5520, 4695, 375, kOrange},
    {"Label16", ControlKind::Label, "", 10320, 5520, 2775, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 13320, 5520, 4695, 1455, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Numero di prelievi per anno (N)       =", 5760, 5880, 4455, 375, kYellow},
    {"Label17", ControlKind::Label, "", 10200, 5880, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di anni (A)                           =", 5760, 6240, 4575, 375, kOrange},
    {"Label18", ControlKind::Label, "", 10320, 6240, 2775, 375, kOrange, {}, Align::Centre},
    {"Label12", ControlKind::Label, "Ammontare del prelievo regolare(R)=", 5760, 6600, 4575, 375, kYellow},
    {"Label19", ControlKind::Label, "", 10320, 6600, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 4200, 8280, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 8280, 8280, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11640, 8280, 1575, 495, std::nullopt},
};

// The keys are shared with compute and kLabels. This window asks for R and derives P, the reverse
// of form5, which solves the same relation for the withdrawal.
constexpr Prompt kPrompts[] = {
    {"R", "INTRODUCI L'AMMONTARE DEL PRELIEVO (R)  ="},
    {"i", "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="},
    {"N", "INTRODUCI IL NUMERO DI PRELIEVI PER ANNO  (N)  ="},
    {"A", "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// P = R * N / i * (1 - 1 / (1 + i / N) ^ (N * A)) with i the annual rate as a
// fraction, one operation at a time; the echo then shows the rate as a percentage.
void compute(Quantities &q, const Numbers &n)
{
    // Only the division by 100 happens here, so i stays an annual rate, unlike in form5 where it
    // becomes a rate per withdrawal. The split by N follows separately in c, because b needs the
    // annual figure.
    q["i"] = n.div(q["i"], CalcValue(100));
    // Total withdrawn in one year: R = 100 twelve times a year gives 1200.
    const CalcValue a = n.mul(q["R"], q["N"]);
    // Capital whose interest alone would pay that yearly sum for ever: 1200 / 0.12 = 10000. The
    // rate is a divisor, so it must not be zero.
    const CalcValue b = n.div(a, q["i"]);
    // Rate per withdrawal period, 0.12 / 12 = 0.01; N must not be zero.
    const CalcValue c = n.div(q["i"], q["N"]);
    const CalcValue d = n.add(CalcValue(1), c);
    const CalcValue e = n.mul(q["N"], q["A"]);
    // Growth of one unit over all N * A periods: 1.01 ^ 12 is about 1.126825 for one year.
    const CalcValue f = n.pow(d, e);
    // The reciprocal discounts one unit from the end of the term back to the start, about 0.887449
    // here.
    const CalcValue g = n.div(CalcValue(1), f);
    // Part of the perpetual capital that a limited term needs, about 0.112551. It is zero for A =
    // 0 and, with a positive rate, approaches 1 as the term grows, so P then approaches b.
    const CalcValue h = n.sub(CalcValue(1), g);
    // Rounded once, at the end: 10000 * 0.112551 gives P = 1125.51. Rounding b or h earlier would
    // carry an error into the product.
    q["P"] = n.roundHalfUp(n.mul(b, h), 2);
    // Turns the fraction back into the percentage that Label16 echoes. It has to follow b and c,
    // which read i as a fraction; N plays no part because i was not divided by it.
    q["i"] = n.mul(q["i"], CalcValue(100));
}

// P goes to the result box and R, an input here, to the last echo row. In form5 these two
// quantities are bound the other way round.
constexpr LabelBinding kLabels[] = {
    {"Label10", "P"}, {"Label16", "i"}, {"Label17", "N"}, {"Label18", "A"}, {"Label19", "R"},
};

// Bundles the prompts, the calculation, the formula text and the output bindings. The text is a
// separate string, so a change to compute does not alter what the user reads.
constexpr Calculator kCalculator{kPrompts, compute, " (ì=ì/100):(P = R * N / i * (1 - 1 / ((1 + i / N) ^ (N * A)))",
                                 kLabels};

} // namespace

const WindowDef &form7()
{
    // Initialised on the first call only; later calls return a reference to the same definition.
    static const WindowDef def{
        "Form7",   "MINIMO INVESTIMENTO PER I PRELIEVI",
        19320,     11040,
        kControls, calculatorCommands("Command3", "Command2", "Command1", kCalculator),
    };
    return def;
}

} // namespace velmora

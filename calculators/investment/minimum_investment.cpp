// SPDX-License-Identifier: GPL-3.0-or-later
// The minimum investment from which N withdrawals a year can be taken for A years.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "MINIMO INVESTIMENTO PER PRELIEVI", 5760, 0, 9855, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7920, 1440, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "AMMONTARE DEL PRELIEVO REGOLARE (R)", 6000, 1800, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "TASSO DI INTERESSE NOMINALE (i)", 6000, 2160, 6255, 375, kYellow, {}, Align::Centre},
    {"Label3", ControlKind::Label, "NUMERO DEI PRELIEVI  PER ANNO (N)", 6000, 2520, 6255, 375, kGreen, {}, Align::Centre},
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
// clang-format on

// The quantities of one data entry.
struct Investment {
    // P has no prompt and is filled by compute from the other four. The member order carries no
    // meaning, because the tables below reach each value through a pointer to member.
    CalcValue R, i, N, A, P;
};

// The pointer in each entry decides which member receives the answer, so text and pointer must be
// kept together. The rate is expected as a percentage, such as 10 for ten per cent, because
// compute divides it by 100.
constexpr Prompt<Investment> kPrompts[] = {
    {&Investment::R, "INTRODUCI L'AMMONTARE DEL PRELIEVO (R)  ="},
    {&Investment::i, "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="},
    {&Investment::N, "INTRODUCI IL NUMERO DI PRELIEVI PER ANNO  (N)  ="},
    {&Investment::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// P = R * N / i * (1 - 1 / (1 + i / N) ^ (N * A)) with i the annual rate as a
// fraction, one operation at a time; the echo then shows the rate as a percentage.
void compute(Investment &q, const Numbers &n)
{
    // Overwrites the entered percentage, since both later uses of i need the fraction. Traced with
    // R = 100, i = 10, N = 1 and A = 2, the rate becomes 0.1.
    q.i = n.div(q.i, CalcValue(100));
    const CalcValue a = n.mul(q.R, q.N);
    // b is the sum whose interest alone would pay a year's withdrawals for ever: 100 / 0.1 = 1000
    // in the example. The rate is the divisor, so it has to be nonzero.
    const CalcValue b = n.div(a, q.i);
    // The rate for one withdrawal period. It must be taken from the fraction, not the percentage:
    // 6 per cent with N = 12 gives 0.06 / 12 = 0.005.
    const CalcValue c = n.div(q.i, q.N);
    const CalcValue d = n.add(CalcValue(1), c);
    // The total number of withdrawals, used as the exponent: 12 a year for 2 years compound 24
    // times.
    const CalcValue e = n.mul(q.N, q.A);
    const CalcValue f = n.pow(d, e);
    const CalcValue g = n.div(CalcValue(1), f);
    // Withdrawals that stop after a while need only part of the perpetual sum b. Here f is 1.21, g
    // about 0.826446 and h about 0.173554.
    const CalcValue h = n.sub(CalcValue(1), g);
    // The only rounding, left to the end so that no intermediate error is magnified by b. The
    // example gives 1000 * 0.173554, shown as 173.55: with interest it becomes 190.905, and 90.905
    // after one withdrawal grows to just under the second 100.
    q.P = n.roundHalfUp(n.mul(b, h), 2);
    // Undoes the first step so that Label16 echoes a percentage again; without it a rate entered
    // as 10 would appear as 0.1.
    q.i = n.mul(q.i, CalcValue(100));
}

// These labels have empty captions in kControls and receive their text from the named members.
// Label14 is left out because it takes the fixed formula text, not a quantity.
constexpr LabelBinding<Investment> kLabels[] = {
    {"Label10", &Investment::P}, {"Label16", &Investment::i}, {"Label17", &Investment::N},
    {"Label18", &Investment::A}, {"Label19", &Investment::R},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"}, {"Label12", "Label19"},
};

// The button roles are set here by control name, and the names do not follow a common order across
// windows: Command3 goes back and Command1 exits in this one.
const CalculatorWindow<Investment> kWindow{
    .name = "Form7",
    .caption = "MINIMO INVESTIMENTO PER I PRELIEVI",
    .clientWidth = 19320,
    .clientHeight = 11040,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " (ì=ì/100):(P = R * N / i * (1 - 1 / ((1 + i / N) ^ (N * A)))",
    .labels = kLabels,
    .result = &Investment::P,
    .rows = kRows,
};

} // namespace

const WindowDef &minimumInvestmentWindow()
{
    // Built on the first call and kept until the program ends, so every call returns a reference
    // to the same object.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

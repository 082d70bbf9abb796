// SPDX-License-Identifier: GPL-3.0-or-later
// The initial investment that grows to a future value: the future value discounted.
#include "calculators/calculator_frame.h"
#include "values/rates.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "INVESTIMENTO INIZIALE", 5400, 0, 9855, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7680, 1200, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "VALORE FUTURO (T)", 5760, 1560, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "TASSO DI INTERESSE NOMINALE (i)", 5760, 1920, 6255, 375, kYellow, {}, Align::Centre},
    {"Label3", ControlKind::Label, "NUMERO DI PERIODI COMPOSTI  PER ANNO (N)", 5760, 2280, 6255, 375, kGreen, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 5760, 2640, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 8040, 3360, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 7680, 4680, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "INVESTIMENTO INIZIALE  (P)         =", 5280, 5040, 4575, 375, kPink},
    {"Label10", ControlKind::Label, "", 9840, 5040, 2895, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 3480, 6360, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 11640, 6360, 2535, 375, kPink, {}, Align::Centre},
    {"Label12", ControlKind::Label, "Valore futuro (T)                 =", 3480, 6720, 4335, 375, kYellow},
    {"Label19", ControlKind::Label, "", 7800, 6720, 2535, 375, kYellow},
    {"Label14", ControlKind::Label, "", 10560, 6720, 4695, 1455, kYellow, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Tasso di interesse nominale (i) %  =", 3480, 7080, 4335, 375, kOrange},
    {"Label16", ControlKind::Label, "", 7800, 7080, 2535, 375, kOrange},
    {"Label8", ControlKind::Label, "Numero di depositi per anno (N)    =", 3480, 7440, 4335, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7800, 7440, 2535, 375, kYellow},
    {"Label11", ControlKind::Label, "Numero di anni (A)                         =", 3480, 7800, 4335, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7800, 7800, 2535, 375, kOrange},
    {"Command3", ControlKind::Command, "Ritorna", 3480, 8760, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 8400, 8760, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 12600, 8760, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Investment {
    // T, i, N and A are entered and P is derived. Of the inputs only i is overwritten during the
    // calculation, which is why it alone has to be converted back at the end.
    CalcValue T, i, N, A, P;
};

// Each entry pairs a member with its question. Since the members are named by pointer, a misspelt
// one fails to compile, unlike a wrong control name in the string tables below.
constexpr Prompt<Investment> kPrompts[] = {
    {&Investment::T, "INTRODUCI IL VALORE FUTURO DOPO A ANNI (T)  ="},
    {&Investment::i, "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="},
    {&Investment::N, "INTRODUCI IL NUMERO DI PERIODI COMPOSTI PER ANNO  (N)  ="},
    {&Investment::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// P = T / (1 + i) ^ (N * A) with i the rate per period as a fraction, one
// operation at a time; the echo then shows the rate as a percentage.
void compute(Investment &q, const Numbers &n)
{
    // From here to the last line of the function q.i holds the rate per period as a fraction, not
    // the percentage entered. The same N has to be used for this conversion and for the one that
    // reverses it.
    q.i = ratePerPeriod(n, q.i, q.N);
    // Growth factor of one period: a period rate of 0.1 gives 1.1.
    const CalcValue base = n.add(CalcValue(1), q.i);
    // Compounding happens N times a year for A years, so the exponent counts periods, not years: N
    // = 2 and A = 1 give 2. If either is zero the exponent is zero, the power is 1 and no discount
    // applies.
    const CalcValue power = n.mul(q.N, q.A);
    // Dividing by the accumulated growth reverses compounding: T = 1210 with the figures above
    // gives 1210 / 1.21 = 1000.00. Rounding to two decimals comes after the division, so the power
    // enters it without being rounded to cents.
    q.P = n.roundHalfUp(n.div(q.T, n.pow(base, power)), 2);
    // Has to come after base has been computed. Without it, Label16 would echo the period fraction
    // under a caption that announces a percentage. Since the figure is recomputed, the echo is not
    // the typed value itself.
    q.i = annualPercent(n, q.i, q.N);
}

// Decides which quantity lands in which box, while kRows below pairs each caption with its box.
// Changing a box name means changing it in both tables and in kControls.
constexpr LabelBinding<Investment> kLabels[] = {
    {"Label10", &Investment::P}, {"Label16", &Investment::i}, {"Label17", &Investment::N},
    {"Label18", &Investment::A}, {"Label19", &Investment::T},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label12", "Label19"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"},
};

// The result member is P, the same one bound to Label10. The formula text describes compute but is
// not derived from it, so the two have to be kept in step by hand. The name is Form6 although the
// accessor is called initialInvestmentWindow, so searches by either name lead here.
const CalculatorWindow<Investment> kWindow{
    .name = "Form6",
    .caption = "INVESTIMENTO INIZIALE",
    .clientWidth = 19080,
    .clientHeight = 10980,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " (ì=ì/N/100):( P = T / (1 + i) ^ (N * A)",
    .labels = kLabels,
    .result = &Investment::P,
    .rows = kRows,
};

} // namespace

const WindowDef &initialInvestmentWindow()
{
    // makeCalculatorWindow runs once, on the first call, by which time kWindow and its tables are
    // in place for a caller running after start-up. Callers share the one constant object and do
    // not own it.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// The regular withdrawal that an initial investment pays until it is used up.
#include "calculators/calculator_frame.h"
#include "values/rates.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "PRELIEVI REGOLARI DA UN PRESTITO", 5400, 0, 9855, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6720, 1560, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "INVESTIMENTO INIZIALE (P)", 5400, 1920, 5055, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "TASSO DI INTERESSE NOMINALE (i)", 5400, 2280, 5055, 375, kYellow, {}, Align::Centre},
    {"Label3", ControlKind::Label, "NUMERO DI PRELIEVI PER ANNO (N)", 5400, 2640, 5055, 375, kGreen, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 5400, 3000, 5055, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6960, 3600, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 6360, 4680, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "Ammontare del prelievo regolare (R)=", 3840, 5040, 5175, 375, kPink},
    {"Label10", ControlKind::Label, "", 9000, 5040, 2895, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 3360, 6000, 1335, 375, kGreen},
    {"Label8", ControlKind::Label, "Numero di depositi per anno (N)    =", 3360, 6360, 4335, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7680, 6360, 2535, 375, kYellow},
    {"Label6", ControlKind::Label, "Tasso di interesse nominale (i) %  =", 3360, 6720, 4335, 375, kOrange},
    {"Label16", ControlKind::Label, "", 7680, 6720, 2535, 375, kOrange},
    {"Label12", ControlKind::Label, "Investimento iniziale (P)                 =", 3360, 7080, 4335, 375, kYellow},
    {"Label19", ControlKind::Label, "", 7680, 7080, 2535, 375, kYellow},
    {"Label11", ControlKind::Label, "Numero di anni (A)                         =", 3360, 7440, 4335, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7680, 7440, 2535, 375, kOrange},
    {"Label15", ControlKind::Label, "Formule applicate:", 11520, 6000, 2535, 375, kPink, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 10560, 6360, 4695, 1455, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 3960, 8880, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7680, 8880, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11040, 8880, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Investment {
    // P is an input here and R the result. As the members share one type, a wrong pointer in a
    // table compiles and shows up only as a wrong figure on screen.
    CalcValue P, i, N, A, R;
};

// All four answers are needed before compute can run, as each enters the formula. P appears only
// in its last multiplication.
constexpr Prompt<Investment> kPrompts[] = {
    {&Investment::P, "INTRODUCI L'INVESTIMENTO INIZIALE (P)  ="},
    {&Investment::i, "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="},
    {&Investment::N, "INTRODUCI IL NUMERO DI PRELIEVI PER ANNO  (N)  ="},
    {&Investment::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// R = P * (i / ((1 + i) ^ (N * A) - 1) + i) with i the rate per withdrawal as a
// fraction, one operation at a time; the echo then shows the rate as a percentage.
void compute(Investment &q, const Numbers &n)
{
    // Every later step expects the rate per withdrawal as a fraction. Traced with P = 2100, i =
    // 20, N = 2 and A = 1, it is 0.1.
    q.i = ratePerPeriod(n, q.i, q.N);
    const CalcValue b = n.add(CalcValue(1), q.i);
    const CalcValue e = n.mul(q.N, q.A);
    // The growth of one unit over all withdrawals, less the unit: 1.1 ^ 2 - 1 = 0.21. A zero rate
    // or zero withdrawals would make it 0, and it is the next divisor.
    const CalcValue g = n.sub(n.pow(b, e), CalcValue(1));
    // The part of each withdrawal that uses up capital, per unit invested: 0.1 / 0.21 is about
    // 0.476190. It is the same factor as a deposit that would build one unit over the same
    // periods.
    const CalcValue quotient = n.div(q.i, g);
    // Adds the interest that one unit earns in a period, so s, about 0.576190, is the whole
    // withdrawal per unit invested.
    const CalcValue s = n.add(quotient, q.i);
    // Rounds only the finished amount, because an error in s would be multiplied by P. The example
    // gives 1210: 2100 grows to 2310, leaving 1100 after the first withdrawal, which grows to
    // exactly the second 1210.
    q.R = n.roundHalfUp(n.mul(q.P, s), 2);
    // Must follow the last use of the fraction. It restores the annual percentage, 20 in the
    // example, for Label16.
    q.i = annualPercent(n, q.i, q.N);
}

// On screen N stands above the rate and P above A, so kRows lists the pairs in a different order
// from this table. The binding depends on the label name alone, not on the position here.
constexpr LabelBinding<Investment> kLabels[] = {
    {"Label10", &Investment::R}, {"Label16", &Investment::i}, {"Label17", &Investment::N},
    {"Label18", &Investment::A}, {"Label19", &Investment::P},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label8", "Label17"}, {"Label6", "Label16"}, {"Label12", "Label19"}, {"Label11", "Label18"},
};

// The result pointer and the binding of Label10 both name R. They have to agree, or the value
// treated as the result would differ from the one shown under that heading.
const CalculatorWindow<Investment> kWindow{
    .name = "Form5",
    .caption = "PRELIEVI REGOLARI DA UN PRESTITO",
    .clientWidth = 19005,
    .clientHeight = 10740,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " (ì=ì/N/100):( R = P * (i / ((1 + i) ^ (N * A) - 1) + i)",
    .labels = kLabels,
    .result = &Investment::R,
    .rows = kRows,
};

} // namespace

const WindowDef &regularWithdrawalWindow()
{
    // The definition is built from kWindow once; this function gives callers only const access to
    // it.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// The effective annual rate, in per cent, that turns P into T in A years.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "TASSO DI INTERESSE EFFETTIVO SU UN INVESTIMENTO", 5400, 0, 9855, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7080, 960, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "INVESTIMENTO INIZIALE (P)", 5160, 1320, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "VALORE FUTURO (T)", 5160, 1680, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 5160, 2040, 6255, 375, kGreen, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 7200, 2640, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 6600, 3720, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "TASSO DI INTERESSE NOMINALE (i)=         =", 3720, 4200, 5055, 375, kPink},
    {"Label10", ControlKind::Label, "", 8760, 4200, 2895, 375, kPink},
    {"Label21", ControlKind::Label, "%", 11640, 4200, 375, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 3720, 5520, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 13200, 5520, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Investimento iniziale  (P)                  =", 3720, 5880, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 8760, 5880, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 11880, 5880, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Valore totale dopo A anni (T)           =", 3720, 6240, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 8760, 6240, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di anni (A)                           =", 3720, 6600, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 8760, 6600, 2895, 375, kOrange, {}, Align::Centre},
    {"Command1", ControlKind::Command, "Esci", 11520, 8160, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 3360, 8280, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7320, 8280, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Investment {
    // compute reads P, T and A and writes only i, so the three inputs reach their echo labels as
    // they were entered. They share one type because the prompt and label tables address them
    // through pointers to members.
    CalcValue P, T, A, i;
};

// Covers the three inputs; i has no prompt because compute derives it from them. A further input
// needs a member, a prompt, a label binding and an echo row.
constexpr Prompt<Investment> kPrompts[] = {
    {&Investment::P, "INTRODUCI IL CAPITALE INIZIALE (P)  ="},
    {&Investment::T, "INTRODUCI IL VALORE FUTURO (T)  ="},
    {&Investment::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// i = ((T / P) ^ (1 / A) - 1) * 100, one operation at a time and shown unrounded.
void compute(Investment &q, const Numbers &n)
{
    // Growth factor over the whole term, so P must not be zero. With P = 1000, T = 1210 and A = 2
    // it is 1.21.
    const CalcValue ratio = n.div(q.T, q.P);
    // The exponent 1 / A takes the A-th root, which spreads the total growth evenly over the
    // years; A = 2 gives 0.5. A is a divisor here and must not be zero.
    const CalcValue e = n.div(CalcValue(1), q.A);
    // Growth factor of a single year: 1.21 ^ 0.5 = 1.1. The exponent is usually fractional, so the
    // ratio has to be positive for a real result.
    const CalcValue g = n.pow(ratio, e);
    // Taking away the 1 that stands for the capital itself leaves the yearly gain, 0.1 in the
    // example. It is negative when T is below P: a ratio of 0.81 over two years gives 0.9 - 1 =
    // -0.1.
    const CalcValue h = n.sub(g, CalcValue(1));
    // Label21 puts a per cent sign beside the result, so the fraction is scaled here: 0.1 is shown
    // as 10.
    q.i = n.mul(h, CalcValue(100));
}

// Ties quantities to controls by name, so these strings must match entries of kControls. Label10
// is the result; the other three echo the inputs.
constexpr LabelBinding<Investment> kLabels[] = {
    {"Label10", &Investment::i},
    {"Label16", &Investment::P},
    {"Label17", &Investment::T},
    {"Label18", &Investment::A},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10", "Label21"},
    {"Label6", "Label16"},
    {"Label8", "Label17"},
    {"Label11", "Label18"},
};

// Joins the tables above with compute. The button roles have to agree with the captions in
// kControls: Command3 reads Ritorna, Command2 Stampa and Command1 Esci. Designated initialisers
// must stay in the order in which the struct declares its members.
const CalculatorWindow<Investment> kWindow{
    .name = "Form9",
    .caption = "TASSO DI INTERESSE EFFETTIVO SU UN INVESTIMENTO",
    .clientWidth = 19215,
    .clientHeight = 11040,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " i = ((T / P) ^ (1 / A) - 1) * 100",
    .labels = kLabels,
    .result = &Investment::i,
    .rows = kRows,
};

} // namespace

const WindowDef &effectiveRateWindow()
{
    // Built on the first call and kept until the program ends, so later calls return the same
    // object and the reference stays valid.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

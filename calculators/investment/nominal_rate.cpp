// SPDX-License-Identifier: GPL-3.0-or-later
// The nominal annual rate, in per cent, that turns P into T compounded N times a year.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "TASSO DI INVESTIMENTO NOMINALE SU UN INVESTIMENTO", 4800, 0, 9855, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6600, 1320, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "INVESTIMENTO INIZIALE (P)", 4680, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "VALORE FUTURO (T)", 4680, 2040, 6255, 375, kYellow, {}, Align::Centre},
    {"Label3", ControlKind::Label, "NUMERO DI PERIODI COMPOSTI PER ANNO (N)", 4680, 2400, 6255, 375, kGreen, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 4680, 2760, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6960, 3240, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 6480, 3840, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "TASSO DI INTERESSE NOMINALE (i)=         =", 4440, 4200, 5055, 375, kPink},
    {"Label10", ControlKind::Label, "", 9480, 4200, 2895, 375, kPink},
    {"Label21", ControlKind::Label, "%", 12360, 4200, 375, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 4680, 4920, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 13920, 4920, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Investimento iniziale                        =", 4680, 5280, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 9720, 5280, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 12840, 5280, 4695, 1455, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Numero di periodi composti per anno (N)       =", 4680, 5640, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 9720, 5640, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di anni (A)                           =", 4680, 6000, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 9720, 6000, 2895, 375, kOrange, {}, Align::Centre},
    {"Label12", ControlKind::Label, "Valore futuro (T)                               =", 4680, 6360, 5055, 375, kYellow},
    {"Label19", ControlKind::Label, "", 9720, 6360, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 3000, 7680, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 6960, 7680, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 10800, 7680, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Investment {
    // Here the rate is the result and the two amounts are entered, so i is the member without a
    // prompt. It is already a percentage when compute stores it.
    CalcValue P, T, N, A, i;
};

// P is asked for before T, and compute divides T by P. Exchanging the two pointers would still
// compile, as the members share one type, but would turn growth into loss.
constexpr Prompt<Investment> kPrompts[] = {
    {&Investment::P, "INTRODUCI IL CAPITALE INIZIALE (P)  ="},
    {&Investment::T, "INTRODUCI IL VALORE FUTURO (T)  ="},
    {&Investment::N, "INTRODUCI IL NUMERO DI PERIODI COMPOSTI PER ANNO  (N)  ="},
    {&Investment::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// i = N * ((T / P) ^ (1 / (N * A)) - 1) * 100, one operation at a time and shown
// unrounded.
void compute(Investment &q, const Numbers &n)
{
    // The growth factor over the whole term, which needs a nonzero P. Traced with P = 100, T =
    // 121, N = 2 and A = 1, it is 1.21. A T below P gives a factor under 1 and in the end a
    // negative rate.
    const CalcValue ratio = n.div(q.T, q.P);
    const CalcValue m = n.mul(q.N, q.A);
    // Taking the m-th root undoes m compoundings, and the root is written as a power with exponent
    // 1 / m. With m = 2 the exponent is 0.5. N * A must be nonzero.
    const CalcValue e = n.div(CalcValue(1), m);
    // The growth factor of a single period: 1.21 ^ 0.5 is 1.1.
    const CalcValue g = n.pow(ratio, e);
    // Removing the 1 leaves the interest of one period, 0.1 in the example. When T equals P the
    // factor is 1 and the rate comes out as 0.
    const CalcValue h = n.sub(g, CalcValue(1));
    // The nominal rate is the period rate times the number of periods, not compounded: 2 * 0.1 =
    // 0.2. Compounding it would give the effective rate of 0.21 instead.
    const CalcValue k = n.mul(q.N, h);
    // Stores 20 for the example. Doubling 100 in 10 yearly periods gives about 7.17735, and those
    // further decimals are kept, unlike the money results of the other calculators. No input is
    // altered, so the echo needs no value restored.
    q.i = n.mul(k, CalcValue(100));
}

// Label19 shows T although T is the second value asked for, so the label numbers follow neither
// the prompts nor the struct. When a value is moved, its caption in kControls and its pair in
// kRows have to move with it.
constexpr LabelBinding<Investment> kLabels[] = {
    {"Label10", &Investment::i}, {"Label16", &Investment::P}, {"Label17", &Investment::N},
    {"Label18", &Investment::A}, {"Label19", &Investment::T},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10", "Label21"}, {"Label6", "Label16"},  {"Label8", "Label17"},
    {"Label11", "Label18"},           {"Label12", "Label19"},
};

// The formula is display text only and is not evaluated; a change to compute has to be repeated in
// it by hand. Designated initialisers must also stay in the order in which the struct declares its
// members.
const CalculatorWindow<Investment> kWindow{
    .name = "Form8",
    .caption = "TASSO DI INTERESSE NOMINALE SU UN INVESTIMENTO",
    .clientWidth = 18915,
    .clientHeight = 10950,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " i = N * ((T / P) ^ (1 / (N * A)) - 1) * 100",
    .labels = kLabels,
    .result = &Investment::i,
    .rows = kRows,
};

} // namespace

// The table constants in this file are private to it, so this function is the way for other code
// to reach the window.
const WindowDef &nominalRateWindow()
{
    // The definition is made when first asked for. C++ runs this initialisation once even if two
    // threads arrive together, and later calls skip it.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

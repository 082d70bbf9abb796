// SPDX-License-Identifier: GPL-3.0-or-later
// The value left of a price P after A years of declining-balance depreciation at i per cent.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "VALORE RISPARMIATO", 6600, 120, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7320, 840, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "PREZZO ORIGINALE  (P)", 5400, 1200, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "QUOTA DI DEPREZZAMENTO (i)", 5400, 1440, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "ETA' IN ANNI  (A)", 5400, 1800, 6255, 375, kGreen, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 7680, 2400, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 7320, 3000, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "VALORE RISPARMIATO (S)    =", 5040, 3360, 5055, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 10080, 3360, 2175, 375, kPink},
    {"Label15", ControlKind::Label, "Formule applicate:", 12000, 3840, 2535, 375, kPink, {}, Align::Centre},
    {"Label13", ControlKind::Label, "I tuoi dati:", 1200, 3960, 1335, 375, kGreen},
    {"Label14", ControlKind::Label, "", 10920, 4200, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Prezzo iniziale  (P)                           =", 1200, 4320, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 6120, 4320, 2895, 375, kOrange, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Quota di deprezzamento (i)                        =", 1200, 4680, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 6120, 4680, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Età in anni (A)                           =", 1200, 5040, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 6120, 5040, 2895, 375, kOrange, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 2880, 7320, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7440, 7320, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11880, 7320, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Depreciation {
    CalcValue P, i, A, S;
};

constexpr Prompt<Depreciation> kPrompts[] = {
    {&Depreciation::P, "INTRODUCI IL PREZZO ORIGINALE (P)  ="},
    {&Depreciation::i, "INTRODUCI LA QUOTA DI DEPREZZAMENTO (i)  ="},
    {&Depreciation::A, "INTRODUCI L'ETA' IN ANNI (A)  ="},
};

// S = Int(100 * P * (1 - i / 100) ^ A + 0.5) / 100. The factor 100 goes on P
// before the power is applied, which can differ in the last cent from
// rounding P * (1 - i / 100) ^ A half-up, so the grouping is kept as written.
// The rate itself is left as typed.
void compute(Depreciation &q, const Numbers &n)
{
    const CalcValue m = n.mul(CalcValue(100), q.P);
    const CalcValue r = n.div(q.i, CalcValue(100));
    const CalcValue b = n.sub(CalcValue(1), r);
    const CalcValue f = n.pow(b, q.A);
    const CalcValue x = n.mul(m, f);
    const CalcValue y = n.add(x, CalcValue(0.5));
    q.S = n.div(n.intPart(y), CalcValue(100));
}

constexpr LabelBinding<Depreciation> kLabels[] = {
    {"Label10", &Depreciation::S},
    {"Label16", &Depreciation::P},
    {"Label17", &Depreciation::i},
    {"Label18", &Depreciation::A},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"},
    {"Label6", "Label16"},
    {"Label8", "Label17"},
    {"Label11", "Label18"},
};

const CalculatorWindow<Depreciation> kWindow{
    .name = "Form12",
    .caption = "VALORE RISPARMIATO",
    .clientWidth = 19065,
    .clientHeight = 11025,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " S = Int(100 * P * (1 - i / 100) ^ A + 0.5) / 100",
    .labels = kLabels,
    .result = &Depreciation::S,
    .rows = kRows,
};

} // namespace

const WindowDef &residualValueWindow()
{
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

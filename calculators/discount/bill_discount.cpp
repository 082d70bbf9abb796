// SPDX-License-Identifier: GPL-3.0-or-later
// The simple discount S of a bill of face value T, N days before maturity at D
// per cent a year on a 360-day year, and the proceeds C = T - S.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "SCONTO DI UNA TRATTA COMMERCIALE", 6360, 0, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 8760, 600, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "VALORE FUTURO TOTALE (T)", 6720, 960, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "QUOTA DI SCONTO (D)", 6720, 1320, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI GIORNI ALLA MATURAZIONE  (N)", 6720, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 8760, 2160, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "RisultatI:", 8280, 3120, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "SCONTO (S)    =", 6000, 3480, 4095, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 10080, 3480, 2175, 375, kPink},
    {"Label3", ControlKind::Label, "COSTO (C)      =", 6000, 3840, 4095, 375, kPink, {}, Align::Centre},
    {"Label12", ControlKind::Label, "", 10080, 3840, 2175, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 1080, 4560, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 12120, 4680, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Valore futuro totale  (T)                        =", 1080, 5040, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 6120, 5040, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 10800, 5040, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Quota di sconto (D)                              =", 1080, 5400, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 6120, 5400, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di giorni alla maturazione (N)  =", 1080, 5760, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 6120, 5760, 2895, 375, kOrange, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 2760, 7680, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7320, 7680, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11760, 7680, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Depreciation {
    CalcValue T, D, N, S, C;
};

constexpr Prompt<Depreciation> kPrompts[] = {
    {&Depreciation::T, "INTRODUCI IL VALORE FUTURO TOTALE (T)  ="},
    {&Depreciation::D, "INTRODUCI LA QUOTA DI SCONTO (D)  ="},
    {&Depreciation::N, "INTRODUCI IL NUMERO DI GIORNI ALLA MATURAZIONE (N)  ="},
};

// S = ((T * D) * N) / 360 with D as a fraction, then C = T - S; neither is
// rounded. The rate is turned into a fraction in place and back into a
// percentage afterwards, so its echo shows the recomputed number.
void compute(Depreciation &q, const Numbers &n)
{
    q.D = n.div(q.D, CalcValue(100));
    const CalcValue a = n.mul(q.T, q.D);
    const CalcValue b = n.mul(a, q.N);
    q.S = n.div(b, CalcValue(360));
    q.C = n.sub(q.T, q.S);
    q.D = n.mul(q.D, CalcValue(100));
}

// Label12, the proceeds, is written last, after the echoes.
constexpr LabelBinding<Depreciation> kLabels[] = {
    {"Label10", &Depreciation::S}, {"Label16", &Depreciation::T}, {"Label17", &Depreciation::D},
    {"Label18", &Depreciation::N}, {"Label12", &Depreciation::C},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label3", "Label12"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"},
};

const CalculatorWindow<Depreciation> kWindow{
    .name = "Form13",
    .caption = "SCONTO DI UNA TRATTA  COMMERCIALE",
    .clientWidth = 16605,
    .clientHeight = 9675,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " S = T * D * N / 360: C = T - S",
    .labels = kLabels,
    .result = &Depreciation::S,
    .rows = kRows,
};

} // namespace

const WindowDef &billDiscountWindow()
{
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

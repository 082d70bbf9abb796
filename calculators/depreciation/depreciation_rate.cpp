// SPDX-License-Identifier: GPL-3.0-or-later
// The yearly declining-balance rate, in per cent, that takes a price P down to T in A years.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "QUOTA DI DEPREZZAMENTO", 5520, 0, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7560, 1200, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "PREZZO ORIGINALE  (P)", 5880, 1560, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "PREZZO DI VENDITA (T)", 5880, 1920, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 5880, 2280, 6255, 375, kGreen, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 7920, 2760, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 7440, 3600, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "QUOTA DI DEPREZZAMENTO (D)    =", 5880, 3960, 5055, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 10920, 3960, 1455, 375, kPink},
    {"Label21", ControlKind::Label, "%", 12360, 3960, 375, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 4200, 4560, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 13440, 4560, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Prezzo iniziale  (P)                           =", 4080, 4920, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 9000, 4920, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 12120, 4920, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Prezzo di vendita (T)                        =", 4080, 5280, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 9000, 5280, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di anni (A)                           =", 4080, 5640, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 9000, 5640, 2895, 375, kOrange, {}, Align::Centre},
    {"Command1", ControlKind::Command, "Ritorna", 4200, 6840, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 9000, 6840, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Esci", 13920, 6840, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Depreciation {
    // T is the price left after A years, and D is the yearly rate in per cent, filled in only by
    // compute.
    CalcValue P, T, A, D;
};

// The quantity beside each text decides where the answer goes, so rows can be reordered without
// touching compute, but the user is then asked in the new order.
constexpr Prompt<Depreciation> kPrompts[] = {
    {&Depreciation::P, "INTRODUCI IL PREZZO INIZIALE (P)  ="},
    {&Depreciation::T, "INTRODUCI IL PREZZO DI VENDITA (T)  ="},
    {&Depreciation::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// D = 100 * (1 - (T / P) ^ (1 / A)), one operation at a time, rounded half-up to 3 decimals.
void compute(Depreciation &q, const Numbers &n)
{
    // The share of the price left after all A years. With P = 1000, T = 500 and A = 3 it is 0.5.
    const CalcValue ratio = n.div(q.T, q.P);
    // One over the number of years turns the power below into an A-th root, here the cube root.
    const CalcValue e = n.div(CalcValue(1), q.A);
    // The share kept in a single year, about 0.793701 in the example. Multiplying by it A times
    // leads from P back to T.
    const CalcValue g = n.pow(ratio, e);
    // What is lost each year, about 0.206299. If T is above P the share kept exceeds 1, and the
    // rate comes out negative.
    const CalcValue h = n.sub(CalcValue(1), g);
    // Scaling to per cent comes before rounding, so the 3 decimals belong to the percentage:
    // 20.6299 becomes 20.63, whereas rounding the fraction first would leave 20.6.
    q.D = n.mul(h, CalcValue(100));
    q.D = n.roundHalfUp(q.D, 3);
}

// P, T and A are never rewritten by compute, so their labels echo the answers. Label21 is not
// bound because its caption is a fixed per cent sign.
constexpr LabelBinding<Depreciation> kLabels[] = {
    {"Label10", &Depreciation::D},
    {"Label16", &Depreciation::P},
    {"Label17", &Depreciation::T},
    {"Label18", &Depreciation::A},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10", "Label21"},
    {"Label6", "Label16"},
    {"Label8", "Label17"},
    {"Label11", "Label18"},
};

// Command1 goes back and Command3 exits here, matching the captions in kControls; the Form11
// window has these two the other way round, so the button names cannot be copied between them. The
// formula text is only displayed, so a change to compute has to be repeated in it by hand.
const CalculatorWindow<Depreciation> kWindow{
    .name = "Form10",
    .caption = "QUOTA DI DEPREZZAMENTO",
    .clientWidth = 19035,
    .clientHeight = 10980,
    .controls = kControls,
    .buttons = {.back = "Command1", .print = "Command2", .exit = "Command3", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " D = 100 * (1 - (T / P) ^ (1 / A))",
    .labels = kLabels,
    .result = &Depreciation::D,
    .rows = kRows,
};

} // namespace

// Hands out a reference to a single definition that is built on first use and lives until the
// program ends.
const WindowDef &depreciationRateWindow()
{
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

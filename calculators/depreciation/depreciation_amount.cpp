// SPDX-License-Identifier: GPL-3.0-or-later
// The declining-balance depreciation charged in year A on a price P at i per cent a year.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "AMMONTARE DEL DEPREZZAMENTO", 7200, 0, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 5760, 600, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "PREZZO ORIGINALE  (P)", 5760, 960, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "QUOTA DI DEPREZZAMENTO (i)", 5760, 1320, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI DI DEPREZZAMENTO (A)", 5760, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 8160, 2160, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 7800, 3000, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "TOTALE DEPREZZAMENTO (D)    =", 6600, 3360, 5055, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 11640, 3360, 2175, 375, kPink},
    {"Label15", ControlKind::Label, "Formule applicate:", 12840, 4080, 2535, 375, kPink, {}, Align::Centre},
    {"Label13", ControlKind::Label, "I tuoi dati:", 1680, 4200, 1335, 375, kGreen},
    {"Label14", ControlKind::Label, "", 11400, 4440, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Prezzo iniziale  (P)                           =", 1680, 4560, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 6600, 4560, 2895, 375, kOrange, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Quota di deprezzamento (i)                        =", 1680, 4920, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 6600, 4920, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di anni di deprezzamento (A)                           =", 1680, 5280, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 6600, 5280, 2895, 375, kOrange, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 3720, 6720, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7920, 6720, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11880, 6720, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Depreciation {
    // D has no prompt. When an answer is empty the calculation is skipped, and the label of D is
    // then written from the value that Q{} gives it.
    CalcValue P, i, A, D;
};

// The order here is the order of the questions. All three are asked before the empty test runs, so
// an empty price does not stop the other two prompts from appearing.
constexpr Prompt<Depreciation> kPrompts[] = {
    {&Depreciation::P, "INTRODUCI IL PREZZO ORIGINALE (P)  ="},
    {&Depreciation::i, "INTRODUCI LA QUOTA DI DEPREZZAMENTO (i)  ="},
    {&Depreciation::A, "INTRODUCI IL NUMERO DI ANNI DI DEPREZZAMENTO (A)  ="},
};

// D = P * i * (1 - i) ^ (A - 1) with i as a fraction, rounded half-up to 2
// decimals. The rate is turned into a fraction in place and back into a
// percentage afterwards, so its echo shows the recomputed number.
void compute(Depreciation &q, const Numbers &n)
{
    // From here until the last line i is a fraction, and both a and b depend on that. With P =
    // 1000, i = 10 and A = 3, i becomes 0.1.
    q.i = n.div(q.i, CalcValue(100));
    // The charge of the first year, 1000 * 0.1 = 100 in the example.
    const CalcValue a = n.mul(q.P, q.i);
    const CalcValue b = n.sub(CalcValue(1), q.i);
    // The first year is charged on the full price, so the power counts the years before year A: A
    // = 1 gives exponent 0 and D = P * i, while A = 3 gives 2.
    const CalcValue c = n.sub(q.A, CalcValue(1));
    const CalcValue f = n.pow(b, c);
    // 100 * 0.9 ^ 2 = 81 in the example, the charge of the third year alone and not the sum of the
    // three.
    q.D = n.mul(a, f);
    q.D = n.roundHalfUp(q.D, 2);
    // Label17 reads i after this step, so without it a typed 10 would be echoed as 0.1. A failure
    // further up skips this line, but then no label is written either.
    q.i = n.mul(q.i, CalcValue(100));
}

// D must stay bound here: makeCalculatorWindow looks up the label of the result in this table and
// throws std::logic_error if there is none.
constexpr LabelBinding<Depreciation> kLabels[] = {
    {"Label10", &Depreciation::D},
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

// The handler keeps a copy of this description, but the copy's spans still point at the tables
// above, which therefore need static storage. No loan is given, so the window gets no loan roles.
const CalculatorWindow<Depreciation> kWindow{
    .name = "Form11",
    .caption = "AMMONTARE DEL DEPREZZAMENTO",
    .clientWidth = 19020,
    .clientHeight = 10980,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " D = P * i * (1 - i) ^ (A - 1)",
    .labels = kLabels,
    .result = &Depreciation::D,
    .rows = kRows,
};

} // namespace

const WindowDef &depreciationAmountWindow()
{
    // Built on the first call and shared by all later ones. If the description is rejected with an
    // exception, the object stays unbuilt and the next call tries again.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// The value left of a price P after A years of declining-balance depreciation at i per cent.
#include "shell/calculator_frame.h"
#include "shell/windows.h"

namespace velmora {
namespace {

// Lays out the Form12 window and works out the amount shown in its Label10 from three typed
// numbers. The prompt table, compute and the label table are linked only by the quantity names P,
// i, A and S, which are plain strings, so a misspelt name still compiles. kCalculator bundles
// those parts with the formula text, and form12() joins them to the controls and buttons when the
// window is first requested.
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "VALORE RISPARMIATO", 6600, 120, 7695, 375, kGreen, kBlue, Align::Centre,
     kTitleSize},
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
    {"Label8", ControlKind::Label, "Quota di deprezzamento (i)                        =", 1200, 4680, 5055, 375,
     kYellow},
    {"Label17", ControlKind::Label, "", 6120, 4680, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Età in anni (A)                           =", 1200, 5040, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 6120, 5040, 2895, 375, kOrange, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 2880, 7320, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7440, 7320, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11880, 7320, 1215, 495, std::nullopt},
};

// Each row pairs the name under which compute reads the answer with the text of the question. S is
// missing because it is calculated.
constexpr Prompt kPrompts[] = {
    {"P", "INTRODUCI IL PREZZO ORIGINALE (P)  ="},
    {"i", "INTRODUCI LA QUOTA DI DEPREZZAMENTO (i)  ="},
    {"A", "INTRODUCI L'ETA' IN ANNI (A)  ="},
};

// S = Int(100 * P * (1 - i / 100) ^ A + 0.5) / 100. The factor 100 goes on P
// before the power is applied, which can differ in the last cent from
// rounding P * (1 - i / 100) ^ A half-up, so the grouping is kept as written.
// The rate itself is left as typed.
void compute(Quantities &q, const Numbers &n)
{
    // Works in cents from the start. With P = 10.01, i = 25 and A = 1 this is 1001.
    const CalcValue m = n.mul(CalcValue(100), q["P"]);
    // The fraction goes into a local, 0.25 here, so that q["i"] still holds the percentage that
    // Label17 shows.
    const CalcValue r = n.div(q["i"], CalcValue(100));
    const CalcValue b = n.sub(CalcValue(1), r);
    // The share of the price left after A years, 0.75 in the example. With A = 0 it is 1, and S is
    // simply P rounded to cents.
    const CalcValue f = n.pow(b, q["A"]);
    const CalcValue x = n.mul(m, f);
    // Adding half a cent before the integer part is taken turns cutting off into rounding: 750.75
    // becomes 751.25, which is cut to 751.
    const CalcValue y = n.add(x, CalcValue(0.5));
    // Back from cents to the currency unit, 751 / 100 = 7.51.
    q["S"] = n.div(n.intPart(y), CalcValue(100));
}

// Label10 takes the result and the other three echo the inputs. The names on the left must exist
// in kControls.
constexpr LabelBinding kLabels[] = {
    {"Label10", "S"},
    {"Label16", "P"},
    {"Label17", "i"},
    {"Label18", "A"},
};

// The formula is display text, separate from the arithmetic, so it has to be edited together with
// compute.
constexpr Calculator kCalculator{kPrompts, compute, " S = Int(100 * P * (1 - i / 100) ^ A + 0.5) / 100", kLabels};

} // namespace

const WindowDef &form12()
{
    // Created once, on the first call. The button names follow the captions in kControls: Command3
    // is Ritorna, Command2 Stampa and Command1 Esci.
    static const WindowDef def{
        "Form12",  "VALORE RISPARMIATO",
        19065,     11025,
        kControls, calculatorCommands("Command3", "Command2", "Command1", kCalculator),
    };
    return def;
}

} // namespace velmora

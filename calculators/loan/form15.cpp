// SPDX-License-Identifier: GPL-3.0-or-later
// The regular payment that repays a loan C by N payments a year for A years.
#include "calculators/loan/annuity.h"
#include "shell/calculator_frame.h"
#include "shell/windows.h"

namespace velmora {
namespace {

// Captions left empty are filled at run time: the five labels bound in kLabels, and Label14. Each
// value box starts 15 units before its caption box ends, as in 2640 + 5055 = 7695 against 7680, so
// moving or widening one means adjusting the other.
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "PAGAMENTO REGOLARE DI UN PRESTITO", 4560, 0, 7695, 375, kGreen, kBlue,
     Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6840, 600, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 4920, 960, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2",
     ControlKind::Label,
     "TASSO DI INTERESSE ANNUALE  (i)",
     4920,
     1320,
     6255,
     375,
     kYellow,
     {},
     Align::Centre},
    {"Label4",
     ControlKind::Label,
     "NUMERO DI PAGAMENTI PER ANNO (N)",
     4920,
     1680,
     6255,
     375,
     kGreen,
     {},
     Align::Centre},
    {"Label19", ControlKind::Label, "NUMERO DI ANNI (A)", 4920, 2040, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6960, 2640, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 6600, 3480, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "PAGAMENTO REGOLARE (R) =", 5160, 3840, 3975, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 9120, 3840, 2415, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2640, 4680, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 12240, 4800, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 2640, 5040, 5055, 375,
     kOrange},
    {"Label16", ControlKind::Label, "", 7680, 5040, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 11040, 5160, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Tasso di interesse annuale (i)              =", 2640, 5400, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7680, 5400, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 2640, 5760, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7680, 5760, 2895, 375, kOrange, {}, Align::Centre},
    {"Label3", ControlKind::Label, "Numero di anni (A)                               =", 2640, 6120, 5055, 375,
     kYellow},
    {"Label12", ControlKind::Label, "", 7680, 6120, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 2760, 7560, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 6840, 7560, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11160, 7560, 1215, 495, std::nullopt},
};

// The first string of each entry is the key under which the answer is kept. compute and kLabels
// must spell it the same way, upper and lower case included, and the compiler does not check that
// they agree.
constexpr Prompt kPrompts[] = {
    {"C", "INTRODUCI IL CAPITALE (C)  ="},
    {"i", "INTRODUCI IL TASSO DI INTERESSE ANNUALE (i)  ="},
    {"N", "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {"A", "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// R = ((i / 100) * C / N) / (1 - 1 / ((i / 100) / N + 1) ^ (N * A)), one operation at a time.
void compute(Quantities &q, const Numbers &n)
{
    // Keeps the fraction in a local and leaves the entry as a percentage, so the echo needs
    // nothing restored. Traced with C = 2100, i = 20, N = 2 and A = 1, a is 0.2.
    CalcValue a = n.div(q["i"], CalcValue(100));
    a = n.mul(a, q["C"]);
    // The interest on the full loan for one payment period: 0.2 * 2100 = 420 a year, or 210 for
    // each of the 2 payments. N has to be nonzero.
    a = n.div(a, q["N"]);
    // Passes the percentage as entered because annuityDiscount divides by 100 itself; handing it
    // the fraction would scale the rate twice. The example gives 1 - 1 / 1.21, about 0.173554. A
    // zero rate would give 0, which cannot serve as the divisor below.
    const CalcValue r = annuityDiscount(n, q["i"], q["N"], q["A"]);
    // 210 / 0.173554 gives 1210, rounded only at this point. Two such payments clear the loan:
    // 2310 less 1210 leaves 1100, which grows to 1210.
    q["R"] = n.roundHalfUp(n.div(a, r), 2);
}

// A is shown in Label12, with Label3 as its caption. Key R has no prompt and exists only once
// compute has stored it, so the labels have to be filled after compute.
constexpr LabelBinding kLabels[] = {
    {"Label10", "R"}, {"Label16", "C"}, {"Label17", "i"}, {"Label18", "N"}, {"Label12", "A"},
};

// The members are given by position, so their order must match the declaration of Calculator. The
// formula string is only shown, and has to be edited together with compute.
constexpr Calculator kCalculator{
    kPrompts,
    compute,
    " R = ((i / 100) * C / N) / (1 - 1 / ((i / 100) / N + 1) ^ (N * A))",
    kLabels,
};

} // namespace

const WindowDef &form15()
{
    // The tables used here have static storage, so they last as long as this object. The three
    // command names stand for back, print and exit in that order, which matches their captions
    // Ritorna, Stampa and Esci.
    static const WindowDef def{
        "Form15",  "PAGAMENTO REGOLARE DI UN PRESTITO",
        19005,     10890,
        kControls, calculatorCommands("Command3", "Command2", "Command1", kCalculator),
    };
    return def;
}

} // namespace velmora

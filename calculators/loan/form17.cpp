// SPDX-License-Identifier: GPL-3.0-or-later
// The balance still owed on a loan after its first N1 payments.
#include "calculators/loan/amortisation.h"
#include "shell/calculator_frame.h"
#include "shell/windows.h"

namespace velmora {
namespace {

// Works out what a loan still owes after a given number of payments, and describes the window that
// asks for the data and shows the answer. form17() hands out one static definition that ties the
// control table to kCalculator, which joins the prompts, compute, the formula text and the label
// bindings. They share one set of quantities addressed by string keys, so a key such as "N1" must
// be spelled alike in prompts, compute and bindings. The answers must be stored before compute
// runs and the labels filled after it, because compute adds "B" and rewrites "i" on the way.
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "BILANCIO RIMANENTE DI UN PRESTITO", 5160, 0, 7695, 375, kGreen, kBlue,
     Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6720, 960, 2655, 375, kCyan, {}, Align::Centre},
    {"Label21", ControlKind::Label, "PAGAMENTO REGOLARE (R)", 4800, 1320, 6255, 375, kYellow, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 4800, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2",
     ControlKind::Label,
     "NUMERO DI PAGAMENTI PER ANNO  (N)",
     4800,
     2040,
     6255,
     375,
     kYellow,
     {},
     Align::Centre},
    {"Label4", ControlKind::Label, "TASSO DI INTERESSE ANNUALE (i)", 4800, 2400, 6255, 375, kGreen, {}, Align::Centre},
    {"Label19",
     ControlKind::Label,
     "NUMERO DI PAGAMENTI EFFETTUATI (N1)",
     4800,
     2760,
     6255,
     375,
     kYellow,
     {},
     Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6840, 3360, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 6480, 4200, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "BILANCIO RIMANENTE (B) =", 5040, 4560, 3975, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 9000, 4560, 2415, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2520, 5040, 1335, 375, kGreen},
    {"Label22", ControlKind::Label, "Pagamento regolare (R)                      =", 2520, 5400, 5055, 375, kYellow},
    {"Label23", ControlKind::Label, "", 7560, 5400, 2895, 375, kYellow, {}, Align::Centre},
    {"Label15", ControlKind::Label, "Formule applicate:", 12120, 5520, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 2520, 5760, 5055, 375,
     kOrange},
    {"Label16", ControlKind::Label, "", 7560, 5760, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 10920, 5880, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Tasso di interesse annuale (i)              =", 2520, 6120, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7560, 6120, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 2520, 6480, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7560, 6480, 2895, 375, kOrange, {}, Align::Centre},
    {"Label3", ControlKind::Label, "Numero dei pagamenti effettuati (N1) =", 2520, 6840, 5055, 375, kYellow},
    {"Label12", ControlKind::Label, "", 7560, 6840, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 2640, 8280, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 6720, 8280, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11040, 8280, 1215, 495, std::nullopt},
};

// B has no prompt because compute produces it. The key beside each text names the quantity that
// compute later reads.
constexpr Prompt kPrompts[] = {
    {"R", "INTRODUCI IL PAGAMENTO REGOLARE (R)  ="},
    {"C", "INTRODUCI IL CAPITALE (C)  ="},
    {"i", "INTRODUCI IL TASSO DI INTERESSE ANNUALE (i)  ="},
    {"N", "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {"N1", "INTRODUCI IL NUMERO DI PAGAMENTI EFFETTUATI (N1)  ="},
};

// The rate is held as a fraction while the schedule runs and echoed as that
// fraction times 100 afterwards.
void compute(Quantities &q, const Numbers &n)
{
    // The prompt takes a percentage, so an answer of 6 becomes 0.06. This has to come before
    // amortise, which works on the fraction.
    q["i"] = n.div(q["i"], CalcValue(100));
    // With C = 1000, i = 0.06, R = 100, N = 12 and N1 = 1, the period's interest is 1000 * 0.06 /
    // 12 = 5, so 95 goes to the principal and 905 is still owed.
    const CalcValue balance = amortise(n, q["C"], q["i"], q["R"], q["N"], q["N1"]);
    // The finished balance is rounded once, to cents: 904.567 gives 904.57.
    q["B"] = n.roundHalfUp(balance, 2);
    // Without this step Label17 would echo 0.06 where the user typed 6.
    q["i"] = n.mul(q["i"], CalcValue(100));
}

constexpr LabelBinding kLabels[] = {
    {"Label10", "B"}, {"Label16", "C"}, {"Label17", "i"}, {"Label18", "N"}, {"Label12", "N1"}, {"Label23", "R"},
};

constexpr Calculator kCalculator{
    kPrompts,
    compute,
    "B = Int((C * 100 + 0.5) / 100: i = i * 100 ",
    kLabels,
};

} // namespace

const WindowDef &form17()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The button names are plain strings given in the order return, print, exit; swapping
    // two would still compile.
    static const WindowDef def{
        "Form17",  "BILANCIO RIMANENTE DI UN PRESTITO",
        19095,     10965,
        kControls, calculatorCommands("Command3", "Command2", "Command1", kCalculator),
    };
    return def;
}

} // namespace velmora

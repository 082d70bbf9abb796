// SPDX-License-Identifier: GPL-3.0-or-later
// The annual interest rate of a loan: the periodic rate at which the payments
// repay the principal, found by bisection, times the payments a year.
#include "calculators/loan/loan_rate.h"
#include "shell/calculator_frame.h"
#include "shell/windows.h"

namespace velmora {
namespace {

// Finds the annual rate, in per cent, at which a loan's payments repay its principal, and
// describes the window around that calculation. compute checks the answers, turns N and A into a
// number of periods, leaves the search for the periodic rate to loanPeriodRate and scales the
// result up to a year. Prompts, compute and label bindings meet in one set of quantities addressed
// by string keys, and kCalculator carries them into the definition that form19() returns. Bad data
// and a rate that cannot be represented both leave compute as a CalcFailure, before "i" is
// written.
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "QUOTA DI INTERESSE  ANNUALE SU UN PRESTITO", 4200, 240, 7695, 375, kGreen, kBlue,
     Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6600, 1200, 2655, 375, kCyan, {}, Align::Centre},
    {"Label19", ControlKind::Label, "AMMONTARE DEI PAGAMENTI (R)", 4680, 1560, 6255, 375, kGreen, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 4680, 1920, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "TERMINE IN ANNI  (A)", 4680, 2280, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2",
     ControlKind::Label,
     "NUMERO DI PAGAMENTI PER ANNO  (N)",
     4680,
     2640,
     6255,
     375,
     kYellow,
     {},
     Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6720, 3360, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 6360, 4440, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5",
     ControlKind::Label,
     "QUOTA DI INTERESSE ANNUALE SUL PRESTITO (i) =",
     3480,
     4800,
     7215,
     375,
     kPink,
     {},
     Align::Centre},
    {"Label10", ControlKind::Label, "", 10680, 4800, 1575, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2400, 5280, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 12000, 5280, 2535, 375, kPink, {}, Align::Centre},
    {"Label22", ControlKind::Label, "Ammontare dei pagamenti (R)             =", 2400, 5640, 5055, 375, kYellow},
    {"Label23", ControlKind::Label, "", 7440, 5640, 2895, 375, kYellow, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 10680, 5640, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 2400, 6000, 5055, 375,
     kOrange},
    {"Label16", ControlKind::Label, "", 7440, 6000, 2895, 375, kOrange, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Termine in anni  (A)                              =", 2400, 6360, 5055, 375,
     kYellow},
    {"Label17", ControlKind::Label, "", 7440, 6360, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 2400, 6720, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7440, 6720, 2895, 375, kOrange, {}, Align::Centre},
    {"Command1", ControlKind::Command, "Esci", 12720, 7800, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 3120, 7920, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7920, 7920, 1215, 495, std::nullopt},
};

// "i" is not asked for: it is the unknown, and compute is what sets it.
constexpr Prompt kPrompts[] = {
    {"C", "INTRODUCI IL CAPITALE   (C)  ="},
    {"R", "INTRODUCI IL PAGAMENTO REGOLARE  (R)  ="},
    {"N", "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {"A", "INTRODUCI IL TERMINE IN ANNI (A)  ="},
};

// i = r * N * 100, rounded to cents of a per cent, where r is the periodic
// rate at which N * A payments R repay C.
void compute(Quantities &q, const Numbers &n)
{
    // Plain doubles are read for the range check and the search, while the CalcValue forms stay in
    // q for the arithmetic done through n.
    const double principal = n.read(q["C"]);
    const double payment = n.read(q["R"]);
    const double perYear = n.read(q["N"]);
    const double years = n.read(q["A"]);
    // Written as a negated "all above zero" so that a NaN is refused too, which a test for "<= 0"
    // would let through. Checking here also keeps this message apart from the one below, since
    // loanPeriodRate answers such data with the same nullopt.
    if (!(principal > 0 && payment > 0 && perYear > 0 && years > 0))
        throw CalcFailure("Nessun tasso di interesse corrisponde a questi dati: capitale, pagamento, pagamenti per "
                          "anno e termine in anni devono essere maggiori di zero.");
    // The product need not be whole: N = 12 and A = 2.5 give 30, but A = 0.3 gives 3.6, which the
    // search accepts as well.
    const CalcValue periods = n.mul(q["N"], q["A"]);
    // For C = 1000, R = 1100 and a single period the rate is 0.1. With R = 500 it is -0.5, because
    // the payments add up to less than the principal.
    const std::optional<double> rate = loanPeriodRate(principal, payment, n.read(periods));
    if (!rate)
        throw CalcFailure("Il tasso di interesse che corrisponde a questi dati è troppo grande per essere calcolato.");
    // Scaled to a year before any rounding. A periodic 0.00512 with N = 12 ends as 6.14; rounding
    // it to two decimals first would give 0.01 and so 12.
    CalcValue i = n.mul(CalcValue(*rate), q["N"]);
    i = n.mul(i, CalcValue(100));
    q["i"] = n.roundHalfUp(i, 2);
}

// Label names belong to one window: Label17 shows A here but i in form17, so bindings cannot be
// copied between the two unchecked.
constexpr LabelBinding kLabels[] = {
    {"Label10", "i"}, {"Label16", "C"}, {"Label17", "A"}, {"Label18", "N"}, {"Label23", "R"},
};

constexpr Calculator kCalculator{
    kPrompts,
    compute,
    " C = R * (1 - (1 + ì) ^ -(N * A)) / ì, ì = i / N / 100: i calcolato per approssimazioni successive",
    kLabels,
};

} // namespace

const WindowDef &form19()
{
    // Initialised once, on the first call; later calls return the same object.
    static const WindowDef def{
        "Form19",  "QUOTA DI INTERESSE ANNUALE SU UN PRESTITO",
        16845,     11070,
        kControls, calculatorCommands("Command3", "Command2", "Command1", kCalculator),
    };
    return def;
}

} // namespace velmora

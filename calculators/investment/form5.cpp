// SPDX-License-Identifier: GPL-3.0-or-later
// The regular withdrawal that an initial investment pays until it is used up.
#include "shell/calculator_frame.h"
#include "shell/windows.h"

namespace velmora {
namespace {

// Geometry runs left, top, width, height. Rows step by 360 while labels are 375 high, so
// neighbours overlap by 15 units, and value boxes do the same sideways: Label5 ends at 3840 + 5175
// = 9015 and Label10 starts at 9000. Labels with empty text are output boxes. Names are the link
// to kLabels and to the command list, so a rename must be made in both places.
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "PRELIEVI REGOLARI DA UN PRESTITO", 5400, 0, 9855, 375, kGreen, kBlue, Align::Centre,
     kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6720, 1560, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "INVESTIMENTO INIZIALE (P)", 5400, 1920, 5055, 375, kGreen, {}, Align::Centre},
    {"Label2",
     ControlKind::Label,
     "TASSO DI INTERESSE NOMINALE (i)",
     5400,
     2280,
     5055,
     375,
     kYellow,
     {},
     Align::Centre},
    {"Label3", ControlKind::Label, "NUMERO DI PRELIEVI PER ANNO (N)", 5400, 2640, 5055, 375, kGreen, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 5400, 3000, 5055, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6960, 3600, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 6360, 4680, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "Ammontare del prelievo regolare (R)=", 3840, 5040, 5175, 375, kPink},
    {"Label10", ControlKind::Label, "", 9000, 5040, 2895, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 3360, 6000, 1335, 375, kGreen},
    {"Label8", ControlKind::Label, "Numero di depositi per anno (N)    =", 3360, 6360, 4335, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7680, 6360, 2535, 375, kYellow},
    {"Label6", ControlKind::Label, "Tasso di interesse nominale (i) %  =", 3360, 6720, 4335, 375, kOrange},
    {"Label16", ControlKind::Label, "", 7680, 6720, 2535, 375, kOrange},
    {"Label12", ControlKind::Label, "Investimento iniziale (P)                 =", 3360, 7080, 4335, 375, kYellow},
    {"Label19", ControlKind::Label, "", 7680, 7080, 2535, 375, kYellow},
    {"Label11", ControlKind::Label, "Numero di anni (A)                         =", 3360, 7440, 4335, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7680, 7440, 2535, 375, kOrange},
    {"Label15", ControlKind::Label, "Formule applicate:", 11520, 6000, 2535, 375, kPink, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 10560, 6360, 4695, 1455, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 3960, 8880, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7680, 8880, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11040, 8880, 1215, 495, std::nullopt},
};

// The first string is the key under which compute reads the quantity, so the spelling and case
// must agree here, in compute and in kLabels. R is not asked for, being the result.
constexpr Prompt kPrompts[] = {
    {"P", "INTRODUCI L'INVESTIMENTO INIZIALE (P)  ="},
    {"i", "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="},
    {"N", "INTRODUCI IL NUMERO DI PRELIEVI PER ANNO  (N)  ="},
    {"A", "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// R = P * (i / ((1 + i) ^ (N * A) - 1) + i) with i the rate per withdrawal as a
// fraction, one operation at a time; the echo then shows the rate as a percentage.
void compute(Quantities &q, const Numbers &n)
{
    // Overwrites the annual percentage with the rate per withdrawal: 12 per cent with N = 12
    // becomes 0.01. N must not be zero. The steps down to s depend on this form of i.
    q["i"] = n.div(n.div(q["i"], q["N"]), CalcValue(100));
    // Growth factor of one withdrawal period, 1.01 for a rate of 0.01.
    const CalcValue b = n.add(CalcValue(1), n.mul(CalcValue(1), q["i"]));
    // Total number of withdrawals, used as the exponent because i is now a rate per period.
    const CalcValue e = n.mul(q["N"], q["A"]);
    // Growth of one unit of capital over the whole term, less the unit itself. It is the next
    // divisor, so the formula needs a non-zero rate and a non-zero number of withdrawals.
    const CalcValue g = n.sub(n.pow(b, e), CalcValue(1));
    const CalcValue quotient = n.div(q["i"], g);
    // Share of P paid out each time: the quotient repays the capital and the added i covers the
    // interest. For i = 0.1 and two withdrawals, g = 0.21, the quotient is 0.47619 and s is
    // 0.57619. Over a very long term the quotient shrinks towards zero and the payment towards the
    // interest alone.
    const CalcValue s = n.add(quotient, n.mul(CalcValue(1), q["i"]));
    // The only rounding step, to two decimals; P = 1000 with the share above gives R = 576.19.
    q["R"] = n.roundHalfUp(n.mul(q["P"], s), 2);
    // Undoes the conversion for the echo in Label16, whose caption expects a yearly percentage:
    // 0.01 * 12 * 100 = 12. It must come after s has been computed, and N must still hold the
    // entered value.
    q["i"] = n.mul(n.mul(q["i"], q["N"]), CalcValue(100));
}

// The pairing is by name, not by position: on screen the echoes run N, i, P, A from top to bottom.
constexpr LabelBinding kLabels[] = {
    {"Label10", "R"}, {"Label16", "i"}, {"Label17", "N"}, {"Label18", "A"}, {"Label19", "P"},
};

constexpr Calculator kCalculator{kPrompts, compute, " (ì=ì/N/100):( R = P * (i / ((1 + i) ^ (N * A) - 1) + i)",
                                 kLabels};

} // namespace

const WindowDef &form5()
{
    // Constructed once, on the first call. The tables it is built from are constants with static
    // storage, so they last as long as it does. The command names go in as return, print, exit,
    // matching the captions Ritorna, Stampa and Esci.
    static const WindowDef def{
        "Form5",   "PRELIEVI REGOLARI DA UN PRESTITO",
        19005,     10740,
        kControls, calculatorCommands("Command3", "Command2", "Command1", kCalculator),
    };
    return def;
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// The nominal annual rate, in per cent, that turns P into T compounded N times a year.
#include "shell/calculator_frame.h"
#include "shell/windows.h"

namespace velmora {
namespace {

// Label21 holds a fixed per cent sign directly to the right of the result box: Label10 ends at
// 9480 + 2895 = 12375 and the sign starts at 12360, the same 15-unit overlap as between rows.
// Moving or widening Label10 therefore means moving Label21 too. The control names are referred to
// by kLabels and form8.
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "TASSO DI INVESTIMENTO NOMINALE SU UN INVESTIMENTO", 4800, 0, 9855, 375, kGreen,
     kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6600, 1320, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "INVESTIMENTO INIZIALE (P)", 4680, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "VALORE FUTURO (T)", 4680, 2040, 6255, 375, kYellow, {}, Align::Centre},
    {"Label3",
     ControlKind::Label,
     "NUMERO DI PERIODI COMPOSTI PER ANNO (N)",
     4680,
     2400,
     6255,
     375,
     kGreen,
     {},
     Align::Centre},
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
    {"Label12", ControlKind::Label, "Valore futuro (T)                               =", 4680, 6360, 5055, 375,
     kYellow},
    {"Label19", ControlKind::Label, "", 9720, 6360, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 3000, 7680, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 6960, 7680, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 10800, 7680, 1215, 495, std::nullopt},
};

// Both amounts are inputs here and the rate is the unknown, so i has no prompt. The keys must
// match those used in compute and kLabels.
constexpr Prompt kPrompts[] = {
    {"P", "INTRODUCI IL CAPITALE INIZIALE (P)  ="},
    {"T", "INTRODUCI IL VALORE FUTURO (T)  ="},
    {"N", "INTRODUCI IL NUMERO DI PERIODI COMPOSTI PER ANNO  (N)  ="},
    {"A", "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// i = N * ((T / P) ^ (1 / (N * A)) - 1) * 100, one operation at a time and shown
// unrounded.
void compute(Quantities &q, const Numbers &n)
{
    // Total growth over the term, so P must not be zero. With P = 1000, T = 1210, N = 2 and A = 1
    // it is 1.21.
    const CalcValue ratio = n.div(q["T"], q["P"]);
    // Number of compounding periods in the term, 2 in the example. It is the next divisor, so
    // neither N nor A may be zero.
    const CalcValue m = n.mul(q["N"], q["A"]);
    // Exponent that takes the m-th root, 1 / 2 = 0.5.
    const CalcValue e = n.div(CalcValue(1), m);
    // Growth factor of one period, 1.21 ^ 0.5 = 1.1. A fractional power needs a positive ratio to
    // have a real value.
    const CalcValue g = n.pow(ratio, e);
    // Gain per period as a fraction, 0.1. It is zero when T equals P and negative when T is
    // smaller.
    const CalcValue h = n.sub(g, CalcValue(1));
    // A nominal rate is the period rate times the number of periods, without compounding: 2 * 0.1
    // = 0.2. The effective rate for the same figures would be 21 per cent, since 1.1 * 1.1 = 1.21.
    // This step is what separates the two rates; with N = 1 they coincide.
    const CalcValue k = n.mul(q["N"], h);
    // Scaled to a percentage to suit the fixed sign in Label21, giving 20. The inputs were never
    // overwritten, so no step is needed to restore them for the echo.
    q["i"] = n.mul(k, CalcValue(100));
}

// Label10 takes the result and the rest echo the inputs. The future value T sits in the last row,
// under Label12's caption, although it is the second prompt.
constexpr LabelBinding kLabels[] = {
    {"Label10", "i"}, {"Label16", "P"}, {"Label17", "N"}, {"Label18", "A"}, {"Label19", "T"},
};

// Holds the tables together with compute, so it has to be defined after them and before form8,
// which passes it to calculatorCommands.
constexpr Calculator kCalculator{kPrompts, compute, " i = N * ((T / P) ^ (1 / (N * A)) - 1) * 100", kLabels};

} // namespace

const WindowDef &form8()
{
    // A function-local static, so the definition is built once and the returned reference stays
    // valid for the rest of the run. The three command names are return, print and exit, in that
    // order, as the captions in kControls show.
    static const WindowDef def{
        "Form8",   "TASSO DI INTERESSE NOMINALE SU UN INVESTIMENTO",
        18915,     10950,
        kControls, calculatorCommands("Command3", "Command2", "Command1", kCalculator),
    };
    return def;
}

} // namespace velmora

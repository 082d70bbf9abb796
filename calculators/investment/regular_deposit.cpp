// SPDX-License-Identifier: GPL-3.0-or-later
// The regular deposit that grows to a future value: a sinking-fund payment.
#include "calculators/calculator_frame.h"
#include "values/rates.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "CALCOLO DEL DEPOSITO REGOLARE ", 4560, 120, 9855, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6240, 1560, 4215, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "VALORE FUTURO (T)", 5880, 1920, 5055, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "TASSO DI INTERESSE NOMINALE (i)", 5880, 2280, 5055, 375, kYellow, {}, Align::Centre},
    {"Label3", ControlKind::Label, "NUMERO DI DEPOSITI PER ANNO (N)", 5880, 2640, 5055, 375, kGreen, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI ANNI (A)", 5880, 3000, 5055, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 7440, 3600, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato", 5880, 4680, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "Ammontare del deposito regolare (R)=", 4080, 5160, 5175, 375, kPink},
    {"Label10", ControlKind::Label, "", 9240, 5160, 2895, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 4080, 5760, 1335, 375, kGreen},
    {"Label6", ControlKind::Label, "Tasso di interesse nominale (i) %  =", 4080, 6120, 4335, 375, kOrange},
    {"Label16", ControlKind::Label, "", 8400, 6120, 2535, 375, kOrange},
    {"Label8", ControlKind::Label, "Numero di depositi per anno (N)    =", 4080, 6480, 4335, 375, kYellow},
    {"Label17", ControlKind::Label, "", 8400, 6480, 2535, 375, kYellow},
    {"Label11", ControlKind::Label, "Numero di anni (A)                         =", 4080, 6840, 4335, 375, kOrange},
    {"Label18", ControlKind::Label, "", 8400, 6840, 2535, 375, kOrange},
    {"Label12", ControlKind::Label, "Valore futuro (T)                            =", 4080, 7200, 4335, 375, kYellow},
    {"Label19", ControlKind::Label, "", 8400, 7200, 2535, 375, kYellow},
    {"Label15", ControlKind::Label, "Formule applicate:", 12240, 5760, 2535, 375, kPink, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 11400, 6120, 4695, 1455, kYellow, {}, Align::Centre},
    {"Command1", ControlKind::Command, "Ritorna", 4560, 8040, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 8640, 7920, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Esci", 12360, 8040, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Investment {
    // i changes meaning during compute: an annual percentage on entry, a fraction per deposit
    // while R is worked out, then an annual percentage again for display.
    CalcValue T, i, N, A, R;
};

// The rate is asked for as an annual figure even when deposits are more frequent; compute spreads
// it over N itself. Entering a monthly rate with N = 12 would divide it by 12 a second time.
constexpr Prompt<Investment> kPrompts[] = {
    {&Investment::T, "INTRODUCI IL VALORE TOTALE DEL CAPITALE DOPO A anni  (T)  ="},
    {&Investment::i, "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="},
    {&Investment::N, "INTRODUCI IL NUMERO DI DEPOSITI PER ANNO  (N)  ="},
    {&Investment::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// R = i * T / ((1 + i) ^ (N * A) - 1) with i the rate per deposit as a fraction,
// one operation at a time; the echo then shows the rate recomputed as a percentage.
void compute(Investment &q, const Numbers &n)
{
    // Has to come first, because the numerator and the compounding both use the rate per deposit.
    // Traced with T = 2100, i = 20, N = 2 and A = 1, the rate becomes 0.1.
    q.i = ratePerPeriod(n, q.i, q.N);
    // The interest that the target sum would earn in one period: 0.1 * 2100 = 210. It is divided
    // by the growth below to give the deposit.
    const CalcValue m = n.mul(q.i, q.T);
    const CalcValue b = n.add(CalcValue(1), q.i);
    // The total number of deposits, one for each compounding period; the formula relies on the two
    // frequencies being the same. The example has 2.
    const CalcValue e = n.mul(q.N, q.A);
    // The growth of one unit over all periods without the unit itself: 1.1 ^ 2 - 1 = 0.21. It is
    // the divisor below, so the rate and the number of deposits both have to be nonzero.
    const CalcValue g = n.sub(n.pow(b, e), CalcValue(1));
    // 210 / 0.21 gives 1000. Deposits count at the end of each period: the first grows to 1100,
    // the last earns nothing, and together they make 2100.
    q.R = n.roundHalfUp(n.div(m, g), 2);
    // Turns 0.1 back into 20 by way of N, so N must not change between the two conversions. The
    // echoed rate is computed again, not a saved copy of the entry.
    q.i = annualPercent(n, q.i, q.N);
}

// Label16 is read from i after compute, which is why the rate has to be a percentage by then. T, N
// and A are echoed as entered, since compute does not write to them.
constexpr LabelBinding<Investment> kLabels[] = {
    {"Label10", &Investment::R}, {"Label16", &Investment::i}, {"Label17", &Investment::N},
    {"Label18", &Investment::A}, {"Label19", &Investment::T},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"}, {"Label12", "Label19"},
};

// The outer buttons are the reverse of those in the other investment windows: Command1 goes back
// and Command3 exits. Copying the button line from one of those would swap the two actions against
// their captions.
const CalculatorWindow<Investment> kWindow{
    .name = "Form4",
    .caption = "CALCOLO DEL DEPOSITO REGOLARE",
    .clientWidth = 21045,
    .clientHeight = 10920,
    .controls = kControls,
    .buttons = {.back = "Command1", .print = "Command2", .exit = "Command3", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " (ì=ì/N/100):(R = i * T / ((1  + i) ^ (N * A) - 1)",
    .labels = kLabels,
    .result = &Investment::R,
    .rows = kRows,
};

} // namespace

// Returns a reference to an object that lives as long as the program, so callers neither own nor
// release it.
const WindowDef &regularDepositWindow()
{
    // If building the definition throws, the static stays uninitialised and the next call tries
    // again.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

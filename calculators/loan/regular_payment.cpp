// SPDX-License-Identifier: GPL-3.0-or-later
// The regular payment that repays a loan C by N payments a year for A years.
#include "calculators/calculator_frame.h"
#include "calculators/loan/annuity.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "PAGAMENTO REGOLARE DI UN PRESTITO", 4560, 0, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6840, 600, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 4920, 960, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "TASSO DI INTERESSE ANNUALE  (i)", 4920, 1320, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI PAGAMENTI PER ANNO (N)", 4920, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Label19", ControlKind::Label, "NUMERO DI ANNI (A)", 4920, 2040, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6960, 2640, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 6600, 3480, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "PAGAMENTO REGOLARE (R) =", 5160, 3840, 3975, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 9120, 3840, 2415, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2640, 4680, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 12240, 4800, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 2640, 5040, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 7680, 5040, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 11040, 5160, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Tasso di interesse annuale (i)              =", 2640, 5400, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7680, 5400, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 2640, 5760, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7680, 5760, 2895, 375, kOrange, {}, Align::Centre},
    {"Label3", ControlKind::Label, "Numero di anni (A)                               =", 2640, 6120, 5055, 375, kYellow},
    {"Label12", ControlKind::Label, "", 7680, 6120, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 2760, 7560, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 6840, 7560, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11160, 7560, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Loan {
    // Finds the payment that repays a given capital from a yearly percent rate, payments a year
    // and years. Here C is an input and R the result, the reverse of the principal calculator,
    // while both share annuityDiscount. The inputs are tied to kPrompts, compute fills R, and
    // kLabels and kWindow connect the values to the screen.
    CalcValue C, i, N, A, R;
};

// R is absent because it is the result; the other four must be set before compute runs.
constexpr Prompt<Loan> kPrompts[] = {
    {&Loan::C, "INTRODUCI IL CAPITALE (C)  ="},
    {&Loan::i, "INTRODUCI IL TASSO DI INTERESSE ANNUALE (i)  ="},
    {&Loan::N, "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {&Loan::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// R = ((i / 100) * C / N) / (1 - 1 / ((i / 100) / N + 1) ^ (N * A)), one operation at a time.
void compute(Loan &q, const Numbers &n)
{
    // The rate is typed as a percentage, so 12 becomes 0.12 here.
    CalcValue a = n.div(q.i, CalcValue(100));
    a = n.mul(a, q.C);
    // a is now the interest of one period on the whole capital: with C = 1000, i = 12 and N = 12,
    // 0.12 * 1000 / 12 = 10.
    a = n.div(a, q.N);
    // The share of a payment stream's value that the term covers; with A = 1 it is 1 - 1 / 1.01 ^
    // 12, about 0.112551. It grows towards 1 as the term lengthens, so R falls towards the bare
    // interest a.
    const CalcValue r = annuityDiscount(n, q.i, q.N, q.A);
    // The example gives 10 / 0.112551 = 88.8488, shown as 88.85. Because R is rounded to two
    // decimals, putting it back into the principal formula need not return the exact capital:
    // 88.85 leads to 1000.01. As there, a rate of 0 has no value in this formula.
    q.R = n.roundHalfUp(n.div(a, r), 2);
}

// Label10 shows the result here too, but Label16 holds the capital instead of the payment, so this
// table can't be exchanged with the principal calculator's.
constexpr LabelBinding<Loan> kLabels[] = {
    {"Label10", &Loan::R}, {"Label16", &Loan::C}, {"Label17", &Loan::i}, {"Label18", &Loan::N}, {"Label12", &Loan::A},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"}, {"Label3", "Label12"},
};

// Button, label and row names refer to kControls by text, so renaming a control means changing it
// in each table that uses it. The result pointer names R, while the loan entry lists the
// quantities in the same order as the principal calculator.
const CalculatorWindow<Loan> kWindow{
    .name = "Form15",
    .caption = "PAGAMENTO REGOLARE DI UN PRESTITO",
    .clientWidth = 19005,
    .clientHeight = 10890,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " R = ((i / 100) * C / N) / (1 - 1 / ((i / 100) / N + 1) ^ (N * A))",
    .labels = kLabels,
    .result = &Loan::R,
    .rows = kRows,
    .loan = LoanQuantities<Loan>{LoanKind::TermGiven, &Loan::R, &Loan::C, &Loan::i, &Loan::N, &Loan::A},
};

} // namespace

const WindowDef &regularPaymentWindow()
{
    // The definition is made once, on first use, and later calls return that same object.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

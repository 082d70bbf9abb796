// SPDX-License-Identifier: GPL-3.0-or-later
// The principal of a loan: the present value of N payments R a year for A years.
#include "calculators/calculator_frame.h"
#include "calculators/loan/annuity.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "CAPITALE SU UN PRESTITO", 5280, 0, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7680, 600, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "PAGAMENTI REGOLARI DI UN PRESTITO (R)", 5640, 960, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "TASSO DI INTERESSE ANNUALE  (i)", 5640, 1320, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI PAGAMENTI PER ANNO (N)", 5640, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Label19", ControlKind::Label, "NUMERO DI ANNI (A)", 5640, 2040, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 7680, 2640, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 7200, 3480, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "CAPITALE (C)    =", 5880, 3840, 3015, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 8880, 3840, 2415, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 1080, 4680, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 10920, 4680, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Numero di pagamenti regolari (R)        =", 1080, 5040, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 6120, 5040, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 9720, 5040, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Tasso di interesse annuale (i)              =", 1080, 5400, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 6120, 5400, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 1080, 5760, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 6120, 5760, 2895, 375, kOrange, {}, Align::Centre},
    {"Label3", ControlKind::Label, "Numero di anni (A)                               =", 1080, 6120, 5055, 375, kYellow},
    {"Label12", ControlKind::Label, "", 6120, 6120, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 2760, 7560, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7560, 7560, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11880, 7560, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Loan {
    // Finds the principal from a payment, a yearly percent rate, payments a year and years. The
    // four inputs are tied to their questions in kPrompts, compute fills C from them, and kLabels
    // ties all five values to the labels that show them. kWindow gathers these tables with the
    // layout for makeCalculatorWindow.
    CalcValue R, i, N, A, C;
};

// C has no prompt because compute overwrites it.
constexpr Prompt<Loan> kPrompts[] = {
    {&Loan::R, "INTRODUCI IL PAGAMENTO REGOLARE (R)  ="},
    {&Loan::i, "INTRODUCI IL TASSO DI INTERESSE ANNUALE (i)  ="},
    {&Loan::N, "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {&Loan::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="},
};

// C = R * N * (1 - 1 / ((i / 100) / N + 1) ^ (N * A)) / (i / 100), one operation at a time.
void compute(Loan &q, const Numbers &n)
{
    // With R = 100, i = 12, N = 12 and A = 1, a is 1200, the sum paid in one year.
    const CalcValue a = n.mul(q.R, q.N);
    // This is the bracketed factor of the formula: 1 - 1 / 1.01 ^ 12, about 0.112551 in the
    // example.
    const CalcValue r = annuityDiscount(n, q.i, q.N, q.A);
    const CalcValue c = n.mul(a, r);
    const CalcValue d = n.div(q.i, CalcValue(100));
    // The example gives 135.0609 / 0.12 = 1125.5077, shown as 1125.51. Rounding to two decimals is
    // left to this last step so that no earlier value loses digits here. The formula needs a rate
    // other than 0, where it becomes 0 / 0.
    q.C = n.roundHalfUp(n.div(c, d), 2);
}

// The names must match entries of kControls, whose texts are empty for these labels. The members
// all have the same type, so a swapped pair would still compile and show a value beside the wrong
// description.
constexpr LabelBinding<Loan> kLabels[] = {
    {"Label10", &Loan::C}, {"Label16", &Loan::R}, {"Label17", &Loan::i}, {"Label18", &Loan::N}, {"Label12", &Loan::A},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"}, {"Label3", "Label12"},
};

// The formula text is a separate string from compute, so a change to the calculation has to be
// made in both. In the loan entry the member pointers are told apart by position alone; they
// follow the order R, C, i, N, A, not the order in which Loan declares them.
const CalculatorWindow<Loan> kWindow{
    .name = "Form14",
    .caption = "CAPITALE SU UN PRESTITO",
    .clientWidth = 19170,
    .clientHeight = 11100,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " C = R * N * (1 - 1 / ((i / 100) / N + 1) ^ (N * A)) / (i / 100)",
    .labels = kLabels,
    .result = &Loan::C,
    .rows = kRows,
    .loan = LoanQuantities<Loan>{LoanKind::TermGiven, &Loan::R, &Loan::C, &Loan::i, &Loan::N, &Loan::A},
};

} // namespace

const WindowDef &loanPrincipalWindow()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference,
    // and each call returns the same object.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

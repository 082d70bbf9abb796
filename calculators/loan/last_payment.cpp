// SPDX-License-Identifier: GPL-3.0-or-later
// The last payment of a loan: the regular payment plus what the schedule leaves
// after N * A periods.
#include "calculators/calculator_frame.h"
#include "calculators/loan/amortisation.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "ULTIMO PAGAMENTO DI UN PRESTITO", 5280, 120, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 7440, 1200, 2655, 375, kCyan, {}, Align::Centre},
    {"Label21", ControlKind::Label, "PAGAMENTO REGOLARE (R)", 5520, 1560, 6255, 375, kYellow, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 5520, 1920, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "TASSO DI INTERESSE ANNUALE  (i)", 5520, 2280, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "NUMERO DI PAGAMENTI PER ANNO (N)", 5520, 2640, 6255, 375, kGreen, {}, Align::Centre},
    {"Label19", ControlKind::Label, "TERMINE IN ANNI (A)", 5520, 3000, 6255, 375, kYellow, {}, Align::Centre},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2760, 3120, 1335, 375, kGreen},
    {"Command4", ControlKind::Command, "Introduci i dati ", 7560, 3600, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 7200, 4440, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "ULTIMO PAGAMENTO (U) =", 5760, 4800, 3975, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 9720, 4800, 2415, 375, kPink},
    {"Label22", ControlKind::Label, "Pagamento regolare (R)                      =", 3240, 5640, 5055, 375, kYellow},
    {"Label23", ControlKind::Label, "", 8280, 5640, 2895, 375, kYellow, {}, Align::Centre},
    {"Label15", ControlKind::Label, "Formule applicate:", 12840, 5760, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 3240, 6000, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 8280, 6000, 2895, 375, kOrange, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 11640, 6120, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Tasso di interesse annuale (i)              =", 3240, 6360, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 8280, 6360, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 3240, 6720, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 8280, 6720, 2895, 375, kOrange, {}, Align::Centre},
    {"Label3", ControlKind::Label, "Termine in anni anni (A)                       =", 3240, 7080, 5055, 375, kYellow},
    {"Label12", ControlKind::Label, "", 8280, 7080, 2895, 375, kYellow, {}, Align::Centre},
    {"Command3", ControlKind::Command, "Ritorna", 3360, 8520, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7440, 8520, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11760, 8520, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Loan {
    // Prompts fill R, C, i, N and A; compute writes U and temporarily rescales i. The tables below
    // refer to these through pointers to members, so a misspelt quantity fails to compile.
    CalcValue R, C, i, N, A, U;
};

// U is absent because it is the result. Each entry pairs the member that receives the answer with
// the text shown for it.
constexpr Prompt<Loan> kPrompts[] = {
    {&Loan::R, "INTRODUCI IL PAGAMENTO REGOLARE (R)  ="},
    {&Loan::C, "INTRODUCI IL CAPITALE (C)  ="},
    {&Loan::i, "INTRODUCI IL TASSO DI INTERESSE ANNUALE (i)  ="},
    {&Loan::N, "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {&Loan::A, "INTRODUCI IL TERMINE ANNI (A)  ="},
};

// The rate is held as a fraction while the schedule runs and echoed as that
// fraction times 100 afterwards.
void compute(Loan &q, const Numbers &n)
{
    // An answer of 12 becomes 0.12, the form amortise needs, so this must stay ahead of that call.
    q.i = n.div(q.i, CalcValue(100));
    // A is in years while the schedule counts payments: N = 12 and A = 2 make 24 periods.
    const CalcValue periods = n.mul(q.N, q.A);
    // The balance is what remains when the regular payment has been made in each of those periods,
    // the last one included. With C = 1000, i = 0.12, R = 1000, N = 1 and A = 1, interest is 120,
    // 880 is repaid and 120 remains.
    const CalcValue balance = amortise(n, q.C, q.i, q.R, q.N, periods);
    // The remainder is added to the regular payment, so the example gives U = 1000 + 120 = 1120; a
    // negative balance would make U smaller than R. WindowArithmetic::settle forms a plan's last
    // instalment the same way, so changing one without the other would make them disagree.
    q.U = n.roundHalfUp(n.add(q.R, balance), 2);
    // Label17 is bound to i, so the percentage has to be back in place when compute ends.
    q.i = n.mul(q.i, CalcValue(100));
}

// Label14 is not bound here: it holds the formula text, set through formulaLabel in kWindow.
constexpr LabelBinding<Loan> kLabels[] = {
    {"Label10", &Loan::U}, {"Label16", &Loan::C}, {"Label17", &Loan::i},
    {"Label18", &Loan::N}, {"Label12", &Loan::A}, {"Label23", &Loan::R},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label22", "Label23"}, {"Label6", "Label16"},
    {"Label8", "Label17"}, {"Label11", "Label18"}, {"Label3", "Label12"},
};

// TermGiven makes the drawn schedule run for the A years entered and settle the residue in its
// last period, which matches how compute gets U. The members in .loan go in the order payment,
// principal, rate, payments a year, term; they share one type, so a swap would compile and draw a
// different loan.
const CalculatorWindow<Loan> kWindow{
    .name = "Form16",
    .caption = "ULTIMO PAGAMENTO DI UN PRESTITO",
    .clientWidth = 19050,
    .clientHeight = 11010,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = "U = Int((R + C) * 100 + 0.5) / 100: i = i * 100 ",
    .labels = kLabels,
    .result = &Loan::U,
    .rows = kRows,
    .loan = LoanQuantities<Loan>{LoanKind::TermGiven, &Loan::R, &Loan::C, &Loan::i, &Loan::N, &Loan::A},
};

} // namespace

const WindowDef &lastPaymentWindow()
{
    // makeCalculatorWindow runs once, on the first call, and the reference returned remains valid
    // for the rest of the program.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

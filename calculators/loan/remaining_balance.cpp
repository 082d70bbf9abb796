// SPDX-License-Identifier: GPL-3.0-or-later
// The balance still owed on a loan after its first N1 payments.
#include "calculators/calculator_frame.h"
#include "calculators/loan/amortisation.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "BILANCIO RIMANENTE DI UN PRESTITO", 5160, 0, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6720, 960, 2655, 375, kCyan, {}, Align::Centre},
    {"Label21", ControlKind::Label, "PAGAMENTO REGOLARE (R)", 4800, 1320, 6255, 375, kYellow, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 4800, 1680, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "NUMERO DI PAGAMENTI PER ANNO  (N)", 4800, 2040, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "TASSO DI INTERESSE ANNUALE (i)", 4800, 2400, 6255, 375, kGreen, {}, Align::Centre},
    {"Label19", ControlKind::Label, "NUMERO DI PAGAMENTI EFFETTUATI (N1)", 4800, 2760, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6840, 3360, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 6480, 4200, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "BILANCIO RIMANENTE (B) =", 5040, 4560, 3975, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 9000, 4560, 2415, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2520, 5040, 1335, 375, kGreen},
    {"Label22", ControlKind::Label, "Pagamento regolare (R)                      =", 2520, 5400, 5055, 375, kYellow},
    {"Label23", ControlKind::Label, "", 7560, 5400, 2895, 375, kYellow, {}, Align::Centre},
    {"Label15", ControlKind::Label, "Formule applicate:", 12120, 5520, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 2520, 5760, 5055, 375, kOrange},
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
// clang-format on

// The quantities of one data entry.
struct Loan {
    // The prompts fill R, C, i, N and N1, and B is written only by compute. The unit of i changes
    // on the way: per cent as typed, a fraction during the calculation, per cent again when
    // compute returns.
    CalcValue R, C, i, N, N1, B;
};

// Each answer is stored through its member pointer, so a question and its target must be moved
// together. B has no prompt because it is the result.
constexpr Prompt<Loan> kPrompts[] = {
    {&Loan::R, "INTRODUCI IL PAGAMENTO REGOLARE (R)  ="},
    {&Loan::C, "INTRODUCI IL CAPITALE (C)  ="},
    {&Loan::i, "INTRODUCI IL TASSO DI INTERESSE ANNUALE (i)  ="},
    {&Loan::N, "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {&Loan::N1, "INTRODUCI IL NUMERO DI PAGAMENTI EFFETTUATI (N1)  ="},
};

// The rate is held as a fraction while the schedule runs and echoed as that
// fraction times 100 afterwards.
void compute(Loan &q, const Numbers &n)
{
    // Per cent to fraction, so 6 becomes 0.06. This must come before the amortise call, which
    // takes the rate from q.i.
    q.i = n.div(q.i, CalcValue(100));
    // The arguments run C, i, R, N, N1, not in prompt order. All five are CalcValue, so a swapped
    // pair would still compile.
    const CalcValue balance = amortise(n, q.C, q.i, q.R, q.N, q.N1);
    // Rounding happens once, on the final balance: 1234.567 gives Int(123457.2) = 123457, hence
    // 1234.57.
    q.B = n.roundHalfUp(balance, 2);
    // Back to per cent, because Label17 shows this member and Schedule::make divides its rate by
    // 100 itself. Left as 0.06, a rate of 6 would be echoed wrongly.
    q.i = n.mul(q.i, CalcValue(100));
}

// The names are plain strings that have to match entries of kControls; the compiler does not check
// them. Label10 receives the result, the other five repeat the input.
constexpr LabelBinding<Loan> kLabels[] = {
    {"Label10", &Loan::B}, {"Label16", &Loan::C},  {"Label17", &Loan::i},
    {"Label18", &Loan::N}, {"Label12", &Loan::N1}, {"Label23", &Loan::R},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label22", "Label23"}, {"Label6", "Label16"},
    {"Label8", "Label17"}, {"Label11", "Label18"}, {"Label3", "Label12"},
};

// The formula is display text for Label14, and the arithmetic lives in compute, so a change to one
// does not reach the other. In a FirstPeriods schedule N1 is itself the period count: with N = 12
// and N1 = 30 it covers at most 30 periods, not 12 x 30, and may leave a debt after the last.
const CalculatorWindow<Loan> kWindow{
    .name = "Form17",
    .caption = "BILANCIO RIMANENTE DI UN PRESTITO",
    .clientWidth = 19095,
    .clientHeight = 10965,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = "B = Int((C * 100 + 0.5) / 100: i = i * 100 ",
    .labels = kLabels,
    .result = &Loan::B,
    .rows = kRows,
    .loan = LoanQuantities<Loan>{LoanKind::FirstPeriods, &Loan::R, &Loan::C, &Loan::i, &Loan::N, &Loan::N1},
};

} // namespace

const WindowDef &remainingBalanceWindow()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls share one definition.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

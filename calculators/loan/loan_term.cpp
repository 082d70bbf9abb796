// SPDX-License-Identifier: GPL-3.0-or-later
// The term of a loan in years, from its payment, principal, rate and payments a year.
#include "calculators/calculator_frame.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "TERMINE DI UN PRESTITO", 3960, 120, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6120, 1440, 2655, 375, kCyan, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 4440, 1800, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "TASSO DI INTERESSE ANNUALE (i)", 4440, 2160, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "NUMERO DI PAGAMENTI PER ANNO  (N)", 4440, 2520, 6255, 375, kYellow, {}, Align::Centre},
    {"Label19", ControlKind::Label, "AMMONTARE DEI PAGAMENTI (R)", 4440, 2880, 6255, 375, kGreen, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6480, 3480, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 6120, 4320, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "TERMINE DEL PAGAMENTO IN ANNI (A) =", 4200, 4680, 5415, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 9600, 4680, 1575, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2160, 5160, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 11760, 5160, 2535, 375, kPink, {}, Align::Centre},
    {"Label22", ControlKind::Label, "Ammontare dei pagamenti (R)             =", 2160, 5520, 5055, 375, kYellow},
    {"Label23", ControlKind::Label, "", 7200, 5520, 2895, 375, kYellow, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 10440, 5520, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 2160, 5880, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 7200, 5880, 2895, 375, kOrange, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Tasso di interesse annuale (i)              =", 2160, 6240, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7200, 6240, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 2160, 6600, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7200, 6600, 2895, 375, kOrange, {}, Align::Centre},
    {"Command1", ControlKind::Command, "Esci", 12480, 7680, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 2880, 7800, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 8040, 7800, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Loan {
    // A is the result and has no prompt. compute leaves the four answers untouched, so they are
    // echoed as entered.
    CalcValue R, C, i, N, A;
};

// These four must be answered before compute runs, as its formula uses each of them.
constexpr Prompt<Loan> kPrompts[] = {
    {&Loan::R, "INTRODUCI IL PAGAMENTO REGOLARE (R)  ="},
    {&Loan::C, "INTRODUCI IL CAPITALE (C)  ="},
    {&Loan::i, "INTRODUCI IL TASSO DI INTERESSE ANNUALE (i)  ="},
    {&Loan::N, "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
};

// A = -Log(1 - C * (i / 100) / (N * R)) / (Log(1 + (i / 100) / N) * N), one
// operation at a time, rounded to one decimal.
void compute(Loan &q, const Numbers &n)
{
    // The fraction goes into a local, not back into q.i, which is why no step at the end has to
    // restore the percentage. Traced below with C = 1000, i = 12, N = 12 and R = 100: a starts as
    // 0.12.
    CalcValue a = n.div(q.i, CalcValue(100));
    // A year's interest on the full principal: 120.
    a = n.mul(q.C, a);
    const CalcValue b = n.mul(q.N, q.R);
    // Interest over payments for a year, 120 / 1200 = 0.1; equally, the share of the first payment
    // that goes to interest.
    a = n.div(a, b);
    // This leaves 0.9. The formula needs a value above 0, meaning a payment larger than the first
    // period's interest; at R = 10 the payment covers just the interest of 10, the debt never
    // falls and no term exists.
    a = n.sub(CalcValue(1), a);
    const CalcValue l1 = n.ln(a);
    // Starts again from q.i because a has been overwritten by now. The steps that follow build the
    // growth factor of one period: 0.12 / 12 = 0.01, then 1.01.
    CalcValue c = n.div(q.i, CalcValue(100));
    c = n.div(c, q.N);
    c = n.add(CalcValue(1), c);
    const CalcValue l2 = n.ln(c);
    // ln(1.01) * 12 is about 0.1194. Multiplying by N here makes the quotient come out in years
    // instead of periods.
    const CalcValue d = n.mul(l2, q.N);
    CalcValue years = n.div(l1, d);
    // The logarithm of 0.9 is negative and that of 1.01 positive, so the quotient is about -0.882
    // and needs its sign turned.
    years = n.neg(years);
    // 0.882 is stored as 0.9. At 12 payments a year that would be 10.8 payments, so A is a figure
    // to show and not an exact count of instalments.
    q.A = n.roundHalfUp(years, 1);
}

// Label10 takes the result; the others echo the answers beside their captions.
constexpr LabelBinding<Loan> kLabels[] = {
    {"Label10", &Loan::A}, {"Label16", &Loan::C}, {"Label17", &Loan::i}, {"Label18", &Loan::N}, {"Label23", &Loan::R},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label22", "Label23"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"},
};

// TermComputed lets the drawn schedule run until the debt is repaid, so the rounding of A does not
// decide its number of rows. The pointers in .loan follow the order payment, principal, rate,
// payments a year, term, and the compiler cannot catch two of them exchanged.
const CalculatorWindow<Loan> kWindow{
    .name = "Form18",
    .caption = "TERMINE DI UN PRESTITO",
    .clientWidth = 19005,
    .clientHeight = 10950,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = "A = -(Log(1 - (C * (i / 100)) / (N * R)) / (Log(1 + i / 100 / N) * N)) ",
    .labels = kLabels,
    .result = &Loan::A,
    .rows = kRows,
    .loan = LoanQuantities<Loan>{LoanKind::TermComputed, &Loan::R, &Loan::C, &Loan::i, &Loan::N, &Loan::A},
};

} // namespace

const WindowDef &loanTermWindow()
{
    // Built from kWindow on the first call and shared by later ones.
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

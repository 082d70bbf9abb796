// SPDX-License-Identifier: GPL-3.0-or-later
// The annual interest rate of a loan: the periodic rate at which the payments
// repay the principal, found by bisection, times the payments a year.
#include "calculators/calculator_frame.h"
#include "calculators/loan/loan_rate.h"

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "QUOTA DI INTERESSE  ANNUALE SU UN PRESTITO", 4200, 240, 7695, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label20", ControlKind::Label, "Devi conoscere:", 6600, 1200, 2655, 375, kCyan, {}, Align::Centre},
    {"Label19", ControlKind::Label, "AMMONTARE DEI PAGAMENTI (R)", 4680, 1560, 6255, 375, kGreen, {}, Align::Centre},
    {"Label1", ControlKind::Label, "CAPITALE (C)", 4680, 1920, 6255, 375, kYellow, {}, Align::Centre},
    {"Label4", ControlKind::Label, "TERMINE IN ANNI  (A)", 4680, 2280, 6255, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "NUMERO DI PAGAMENTI PER ANNO  (N)", 4680, 2640, 6255, 375, kYellow, {}, Align::Centre},
    {"Command4", ControlKind::Command, "Introduci i dati ", 6720, 3360, 2055, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultato:", 6360, 4440, 2895, 375, kGreen, {}, Align::Centre},
    {"Label5", ControlKind::Label, "QUOTA DI INTERESSE ANNUALE SUL PRESTITO (i) =", 3480, 4800, 7215, 375, kPink, {}, Align::Centre},
    {"Label10", ControlKind::Label, "", 10680, 4800, 1575, 375, kPink},
    {"Label13", ControlKind::Label, "I tuoi dati:", 2400, 5280, 1335, 375, kGreen},
    {"Label15", ControlKind::Label, "Formule applicate:", 12000, 5280, 2535, 375, kPink, {}, Align::Centre},
    {"Label22", ControlKind::Label, "Ammontare dei pagamenti (R)             =", 2400, 5640, 5055, 375, kYellow},
    {"Label23", ControlKind::Label, "", 7440, 5640, 2895, 375, kYellow, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 10680, 5640, 4695, 1095, kYellow, {}, Align::Centre},
    {"Label6", ControlKind::Label, "Capitale (C)                                          =", 2400, 6000, 5055, 375, kOrange},
    {"Label16", ControlKind::Label, "", 7440, 6000, 2895, 375, kOrange, {}, Align::Centre},
    {"Label8", ControlKind::Label, "Termine in anni  (A)                              =", 2400, 6360, 5055, 375, kYellow},
    {"Label17", ControlKind::Label, "", 7440, 6360, 2895, 375, kYellow, {}, Align::Centre},
    {"Label11", ControlKind::Label, "Numero di pagamenti per anno (N)      =", 2400, 6720, 5055, 375, kOrange},
    {"Label18", ControlKind::Label, "", 7440, 6720, 2895, 375, kOrange, {}, Align::Centre},
    {"Command1", ControlKind::Command, "Esci", 12720, 7800, 1215, 495, std::nullopt},
    {"Command3", ControlKind::Command, "Ritorna", 3120, 7920, 1215, 495, std::nullopt},
    {"Command2", ControlKind::Command, "Stampa", 7920, 7920, 1215, 495, std::nullopt},
};
// clang-format on

// The quantities of one data entry.
struct Loan {
    // i is the result, an annual percentage. Unlike the calculators that take a rate, this one
    // never holds it in the struct as a fraction.
    CalcValue C, R, N, A, i;
};

// N is asked for before A, while the window shows A above N. The pointers keep the two apart, so
// the order of the questions can differ from that of the rows.
constexpr Prompt<Loan> kPrompts[] = {
    {&Loan::C, "INTRODUCI IL CAPITALE   (C)  ="},
    {&Loan::R, "INTRODUCI IL PAGAMENTO REGOLARE  (R)  ="},
    {&Loan::N, "INTRODUCI IL NUMERO DI PAGAMENTI PER ANNO  (N)  ="},
    {&Loan::A, "INTRODUCI IL TERMINE IN ANNI (A)  ="},
};

// i = r * N * 100, rounded to cents of a per cent, where r is the periodic
// rate at which N * A payments R repay C.
void compute(Loan &q, const Numbers &n)
{
    // The search works on plain doubles, so the four entries are converted here, before anything
    // is computed. The Numbers operations below still take the original values.
    const double principal = n.read(q.C);
    const double payment = n.read(q.R);
    const double perYear = n.read(q.N);
    const double years = n.read(q.A);
    // Written as a negated conjunction so that a NaN also fails, since every comparison with NaN
    // is false; testing for <= 0 would let it through. Zero fails as well as negative values.
    if (!(principal > 0 && payment > 0 && perYear > 0 && years > 0))
        throw CalcFailure(std::string(messages::kNoLoanRate));
    // The number of payments, such as 2 for N = 2 and A = 1. It is positive here unless the
    // product underflows, because both factors passed the check above.
    const CalcValue periods = n.mul(q.N, q.A);
    // The result is the rate of one payment period as a fraction. For C = 2100, R = 1210 and 2
    // payments it is about 0.1: the debt grows to 2310, falls to 1100, and grows to the final
    // 1210.
    const std::optional<double> rate = loanPeriodRate(principal, payment, n.read(periods));
    // An empty optional means that no rate was returned, and it is reported as a rate that is too
    // large. The dereference below depends on this check.
    if (!rate)
        throw CalcFailure(std::string(messages::kLoanRateTooLarge));
    // Makes the rate annual by plain multiplication, which gives the nominal rate: 0.1 * 2 = 0.2,
    // then 20 per cent.
    CalcValue i = n.mul(CalcValue(*rate), q.N);
    i = n.mul(i, CalcValue(100));
    // Rounding has to wait until the rate is a percentage. A monthly 0.0048765 becomes 5.8518 and
    // shows as 5.85, whereas rounded to two decimals at the start it would be 0.
    q.i = n.roundHalfUp(i, 2);
}

// Label17 holds A and Label18 holds N, the opposite of the investment windows. Label19 is a fixed
// heading in this window, so R goes to Label23.
constexpr LabelBinding<Loan> kLabels[] = {
    {"Label10", &Loan::i}, {"Label16", &Loan::C}, {"Label17", &Loan::A}, {"Label18", &Loan::N}, {"Label23", &Loan::R},
};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label5", "Label10"}, {"Label22", "Label23"}, {"Label6", "Label16"}, {"Label8", "Label17"}, {"Label11", "Label18"},
};

// The loan member lists its pointers by position: payment, principal, rate, payments a year,
// years. All have the same type, so the compiler would not notice two of them exchanged.
const CalculatorWindow<Loan> kWindow{
    .name = "Form19",
    .caption = "QUOTA DI INTERESSE ANNUALE SU UN PRESTITO",
    .clientWidth = 16845,
    .clientHeight = 11070,
    .controls = kControls,
    .buttons = {.back = "Command3", .print = "Command2", .exit = "Command1", .dataEntry = "Command4"},
    .prompts = kPrompts,
    .compute = compute,
    .formulaLabel = "Label14",
    .formula = " C = R * (1 - (1 + ì) ^ -(N * A)) / ì, ì = i / N / 100: i calcolato per approssimazioni successive",
    .labels = kLabels,
    .result = &Loan::i,
    .rows = kRows,
    .loan = LoanQuantities<Loan>{LoanKind::TermGiven, &Loan::R, &Loan::C, &Loan::i, &Loan::N, &Loan::A},
};

} // namespace

// The same reference is returned for the whole run, so its address can be kept or compared.
const WindowDef &annualRateWindow()
{
    static const WindowDef def = makeCalculatorWindow(kWindow);
    return def;
}

} // namespace velmora

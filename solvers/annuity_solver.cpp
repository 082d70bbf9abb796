// SPDX-License-Identifier: GPL-3.0-or-later
// A regular deposit (an annuity): the user ticks four of R, i, N, A and T,
// answers their prompts, and the window computes T, R, i or A.
#include "messages/messages.h"
#include "solvers/root_finder.h"
#include "solvers/solver_press.h"
#include "values/rates.h"
#include "window/model.h"

#include <array>
#include <optional>

namespace velmora {
namespace {

// clang-format off
constexpr ControlSpec kControls[] = {
    {"Label7", ControlKind::Label, "VALORE FUTURO DI UN DEPOSITO REGOLARE (ANNUALITA')", 5640, 120, 9855, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Image1", ControlKind::Picture, "", 480, 1200, 3885, 2910, std::nullopt, std::nullopt, Align::Left, 12, true, "MS Sans Serif", "form3.jpg"},
    {"Label1", ControlKind::Label, "Cosa conosci ? (Almeno 4 dati)", 5400, 1200, 4215, 375, kGreen, {}, Align::Centre},
    {"Check2", ControlKind::Check, "Ammontare del pagamento regolare (R)", 5400, 1560, 5415, 375, std::nullopt},
    {"Check3", ControlKind::Check, "Tasso di interesse nominale (i) %", 5400, 1920, 5415, 375, std::nullopt},
    {"Check4", ControlKind::Check, "Numero di depositi per anno (N)", 5400, 2280, 5415, 375, std::nullopt},
    {"Check5", ControlKind::Check, "Numero di anni (A)", 5400, 2640, 5415, 375, std::nullopt},
    {"Check6", ControlKind::Check, "Valore totale del capitale (T) dopo A anni", 5400, 3000, 5415, 375, std::nullopt},
    {"Label16", ControlKind::Label, "Calcola il valore totale di un investimento dopo A anni: Formule inverse:calcolo del deposito regolare- calcolo ""del tasso di interesse-- Calcolo del numero di anni-", 11040, 1560, 5055, 1695, kPaleGreen},
    {"Command2", ControlKind::Command, "Calcola", 7560, 3720, 1215, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultati", 5400, 4560, 2895, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "Ammontare del pagamento regolare (R)=", 5400, 4920, 5175, 375, kYellow},
    {"Label10", ControlKind::Label, "", 10560, 4920, 2895, 375, kYellow},
    {"Label3", ControlKind::Label, "Tasso di interesse nominale (i) %           =", 5400, 5280, 5175, 375, kOrange},
    {"Label11", ControlKind::Label, "", 10560, 5280, 2895, 375, kOrange},
    {"Label4", ControlKind::Label, "Numero di depositi per anno (N)             =", 5400, 5640, 5175, 375, kYellow},
    {"Label12", ControlKind::Label, "", 10560, 5640, 2895, 375, kYellow},
    {"Label5", ControlKind::Label, "Numero di anni (A)                                  =", 5400, 6000, 5175, 375, kOrange},
    {"Label13", ControlKind::Label, "", 10560, 6000, 2895, 375, kOrange},
    {"Label8", ControlKind::Label, "Valore dopo A anni del capitale (T)        =", 5400, 6360, 5175, 375, kYellow},
    {"Label14", ControlKind::Label, "", 10560, 6360, 2895, 375, kYellow},
    {"Label15", ControlKind::Label, "Formule applicate:", 14040, 4560, 2535, 375, kPink, {}, Align::Centre},
    {"Label6", ControlKind::Label, "", 13560, 4920, 3495, 1815, kYellow},
    {"Command3", ControlKind::Command, "Ritorna", 5400, 7920, 1215, 495, std::nullopt},
    {"Command4", ControlKind::Command, "Stampa", 8640, 7920, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 11880, 7920, 1215, 495, std::nullopt},
};
// clang-format on

// The five quantities of one press.
struct Deposit {
    CalcValue R, i, N, A, T;
};

constexpr Prompt<Deposit> kAskR{&Deposit::R, "INTRODUCI IL PAGAMENTO REGOLARE  (R)  ="};
constexpr Prompt<Deposit> kAskI{&Deposit::i, "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="};
constexpr Prompt<Deposit> kAskN{&Deposit::N, "INTRODUCI IL NUMERO DI DEPOSITI PER ANNO  (N)  ="};
constexpr Prompt<Deposit> kAskA{&Deposit::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="};
// The total is asked with "anni" in lower case where it comes first, in upper
// case where the years are computed.
constexpr Prompt<Deposit> kAskTFirst{&Deposit::T, "INTRODUCI IL VALORE TOTALE DEL CAPITALE DOPO A anni  (T)  ="};
constexpr Prompt<Deposit> kAskTThird{&Deposit::T, "INTRODUCI IL VALORE TOTALE DEL CAPITALE DOPO A ANNI  (T)  ="};

// T = R * ((1 + i / N / 100) ^ (N * A) - 1) / (i / N / 100).
void totalValue(Deposit &q, const Numbers &n)
{
    q.i = ratePerPeriod(n, q.i, q.N);
    const CalcValue b = n.add(CalcValue(1), q.i);
    const CalcValue e = n.mul(q.N, q.A);
    const CalcValue g = n.sub(n.pow(b, e), CalcValue(1));
    q.T = n.div(n.mul(q.R, g), q.i);
    q.T = n.roundHalfUp(q.T, 2);
    q.i = annualPercent(n, q.i, q.N);
}

// R = (i / N / 100) * T / ((1 + i / N / 100) ^ (N * A) - 1).
void regularDeposit(Deposit &q, const Numbers &n)
{
    q.i = ratePerPeriod(n, q.i, q.N);
    const CalcValue m = n.mul(q.i, q.T);
    const CalcValue b = n.add(CalcValue(1), q.i);
    const CalcValue e = n.mul(q.N, q.A);
    const CalcValue g = n.sub(n.pow(b, e), CalcValue(1));
    q.R = n.div(m, g);
    q.R = n.roundHalfUp(q.R, 2);
    q.i = annualPercent(n, q.i, q.N);
}

// The rate has no closed form: the rate per period r is the root of
// R * ((1 + r) ^ (N * A) - 1) / r = T, and i = r * N * 100.
void interestRate(Deposit &q, const Numbers &n)
{
    const double total = n.read(q.T);
    const double payment = n.read(q.R);
    const double perYear = n.read(q.N);
    const double years = n.read(q.A);
    const double count = n.read(n.mul(q.N, q.A));
    if (!(perYear > 0 && years > 0))
        throw CalcFailure(std::string(messages::kNoAnnuityRate));
    // One deposit earns no interest before the total is taken.
    if (count == 1)
        throw CalcFailure(std::string(messages::kSingleDepositRate));
    const std::optional<double> rate = solveAnnuityRate(payment, total, count);
    if (!rate)
        throw CalcFailure(std::string(messages::kNoAnnuityRate));
    q.i = annualPercent(n, CalcValue(*rate), q.N);
    q.i = n.roundHalfUp(q.i, 1);
}

// A = ln((i / N / 100 * T + R) / R) / (N * ln(1 + i / N / 100)).
void years(Deposit &q, const Numbers &n)
{
    q.i = ratePerPeriod(n, q.i, q.N);
    const CalcValue m = n.mul(q.i, q.T);
    const CalcValue s = n.add(m, q.R);
    const CalcValue l1 = n.ln(n.div(s, q.R));
    const CalcValue l2 = n.ln(n.add(CalcValue(1), q.i));
    q.A = n.div(l1, n.mul(q.N, l2));
    q.A = n.roundHalfUp(q.A, 1);
    q.i = annualPercent(n, q.i, q.N);
}

// Tried in this order; the first whose four boxes are all ticked decides. The
// number of deposits a year is never computed, so R, i, A and T without N match
// nothing.
constexpr solver::Combination<Deposit> kCombinations[] = {
    {{"Check2", "Check3", "Check4", "Check5"},
     {kAskR, kAskI, kAskN, kAskA},
     totalValue,
     " (ì=ì/N/100):  (T=(R*((1+i)^(N*A)-1)/i)",
     &Deposit::T},
    {{"Check3", "Check4", "Check5", "Check6"},
     {kAskTFirst, kAskI, kAskN, kAskA},
     regularDeposit,
     " (ì=ì/N/100): ( R = i * T / ((1  + i) ^ (N * Y) - 1)",
     &Deposit::R},
    {{"Check2", "Check4", "Check5", "Check6"},
     {kAskTFirst, kAskR, kAskN, kAskA},
     interestRate,
     " (ì=ì/N/100):  T = R * ((1 + ì) ^ (N * A) - 1) / ì: ì calcolato per approssimazioni successive",
     &Deposit::i},
    {{"Check2", "Check3", "Check4", "Check6"},
     {kAskR, kAskI, kAskTThird, kAskN},
     years,
     "i = i / N / 100: A = (Log((i * T + R) / R)) / (N * Log(1 + i))",
     &Deposit::A},
};

// The value labels, in the order they are written.
constexpr std::array<LabelBinding<Deposit>, 5> kShown = {{
    {"Label10", &Deposit::R},
    {"Label11", &Deposit::i},
    {"Label12", &Deposit::N},
    {"Label13", &Deposit::A},
    {"Label14", &Deposit::T},
}};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label2", "Label10"}, {"Label3", "Label11"}, {"Label4", "Label12"}, {"Label5", "Label13"}, {"Label8", "Label14"},
};

void calculate(HandlerContext &ctx)
{
    solver::press<Deposit>(ctx, kCombinations, "Label6", kShown);
}

} // namespace

const WindowDef &annuitySolverWindow()
{
    static const WindowDef def{
        "Form3",
        "VALORE FUTURO DI UN DEPOSITO REGOLARE (ANNUALITA')",
        19200,
        10965,
        kControls,
        {{"Command3", CommandRole::Return},
         {"Command4", CommandRole::Print},
         {"Command1", CommandRole::Exit},
         {"Command2", CommandRole::DataEntry, calculate}},
        {},
        {.dataEntry = "Command2",
         .formula = "Label6",
         .rows = kRows,
         .prompts = solver::promptsOf<Deposit>(kCombinations)},
    };
    checkRoles(def);
    return def;
}

} // namespace velmora

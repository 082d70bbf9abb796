// SPDX-License-Identifier: GPL-3.0-or-later
// Compound interest on a sum invested once: the user ticks four of P, i, N, A
// and T, answers their prompts, and the window computes the fifth.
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
    {"Label8", ControlKind::Label, "VALORE FUTURO DI UN INVESTIMENTO", 7320, 120, 6135, 375, kGreen, kBlue, Align::Centre, kTitleSize},
    {"Label16", ControlKind::Label, "Calcola i valore futuro di un investimento : Formule inverse:calcolo dell'investimento iniziale- calcolo del ""tasso di interesse- Calcolo di periodi composti per anno- Calcolo numero di anni-", 840, 1200, 5055, 1695, kPaleGreen},
    {"Label1", ControlKind::Label, "Cosa conosci ? (Almeno 4 dati)", 6600, 720, 4215, 375, kGreen, {}, Align::Centre},
    {"Check2", ControlKind::Check, "Investimento iniziale (P)", 6600, 1080, 5415, 375, std::nullopt},
    {"Check3", ControlKind::Check, "Tasso di interesse nominale (i) %", 6600, 1440, 5415, 375, std::nullopt},
    {"Check4", ControlKind::Check, "Numero di periodi composti per anno (N)", 6600, 1800, 5415, 375, std::nullopt},
    {"Check5", ControlKind::Check, "Numero di anni (A)", 6600, 2160, 5415, 375, std::nullopt},
    {"Check6", ControlKind::Check, "Valore futuro del capitale (T)", 6600, 2520, 5415, 375, std::nullopt},
    {"Command3", ControlKind::Command, "Calcola", 8520, 3120, 1215, 495, std::nullopt},
    {"Label9", ControlKind::Label, "Risultati", 3720, 3600, 2895, 375, kGreen, {}, Align::Centre},
    {"Label2", ControlKind::Label, "Investimento iniziale (P)                          =", 3720, 3960, 5175, 375, kYellow},
    {"Label10", ControlKind::Label, "", 8880, 3960, 2895, 375, kYellow},
    {"Label3", ControlKind::Label, "Tasso di interesse nominale (i) %           =", 3720, 4320, 5175, 375, kOrange},
    {"Label11", ControlKind::Label, "", 8880, 4320, 2895, 375, kOrange},
    {"Label4", ControlKind::Label, "Numero di periodi composti per anno (N)=", 3720, 4680, 5175, 375, kYellow},
    {"Label12", ControlKind::Label, "", 8880, 4680, 2895, 375, kYellow},
    {"Label5", ControlKind::Label, "Numero di anni (A)                                  =", 3720, 5040, 5175, 375, kOrange},
    {"Label13", ControlKind::Label, "", 8880, 5040, 2895, 375, kOrange},
    {"Label6", ControlKind::Label, "Valore futuro del capitale (T)                  =", 3720, 5400, 5175, 375, kYellow},
    {"Label7", ControlKind::Label, "", 8880, 5400, 2895, 375, kYellow},
    {"Label15", ControlKind::Label, "Formule applicate:", 12840, 3600, 2535, 375, kPink, {}, Align::Centre},
    {"Label14", ControlKind::Label, "", 12360, 3960, 3495, 1815, kYellow},
    {"Command2", ControlKind::Command, "Ritorna", 5040, 6600, 1215, 495, std::nullopt},
    {"Command4", ControlKind::Command, "Stampa", 8520, 6600, 1215, 495, std::nullopt},
    {"Command1", ControlKind::Command, "Esci", 12360, 6600, 1215, 495, std::nullopt},
};
// clang-format on

// The five quantities of one press.
struct Investment {
    // Prompts, combinations and value labels refer to these fields by pointer to member, so the
    // shared press code can fill or show any of them. The field i holds a yearly percentage on
    // entry and on exit, but some of the functions below turn it into a fraction per period while
    // they work.
    CalcValue P, i, N, A, T;
};

// The order of these constants has no effect: kCombinations lists the prompts in the order they
// are asked, and T comes first in every combination that includes it.
constexpr Prompt<Investment> kAskP{&Investment::P, "INTRODUCI L'INVESTIMENTO INIZIALE  (P)  ="};
// The rate is typed as a percentage, 10 and not 0.10, because the formulas divide it by 100.
constexpr Prompt<Investment> kAskI{&Investment::i, "INTRODUCI IL TASSO DI INTERESSE NOMINALE (i)  ="};
constexpr Prompt<Investment> kAskN{&Investment::N, "INTRODUCI IL NUMERO DEI PERIODI COMPOSTI PER ANNO  (N)  ="};
constexpr Prompt<Investment> kAskA{&Investment::A, "INTRODUCI IL NUMERO DI ANNI (A)  ="};
constexpr Prompt<Investment> kAskT{&Investment::T, "INTRODUCI IL VALORE FUTURO DEL CAPITALE  (T)  ="};

// T = P * (1 + i / N / 100) ^ (N * A); the rate shown is recomputed from the fraction.
void futureValue(Investment &q, const Numbers &n)
{
    // From here until annualPercent, i is the fraction for one period: 10 with N = 2 becomes 0.05.
    // N must already be filled in.
    q.i = ratePerPeriod(n, q.i, q.N);
    const CalcValue b = n.add(CalcValue(1), q.i);
    const CalcValue e = n.mul(q.N, q.A);
    // With P = 1000, i = 10, N = 2 and A = 1, b is 1.05 and e is 2, so T = 1000 * 1.1025 = 1102.5.
    q.T = n.mul(q.P, n.pow(b, e));
    q.T = n.roundHalfUp(q.T, 2);
    // Label11 shows this field, so the fraction has to become a yearly percentage again: 0.05 with
    // N = 2 goes back to 10. Without this step the window would show 0.05.
    q.i = annualPercent(n, q.i, q.N);
}

// P = T / (1 + i / N / 100) ^ (N * A).
void initialInvestment(Investment &q, const Numbers &n)
{
    q.i = ratePerPeriod(n, q.i, q.N);
    const CalcValue b = n.add(CalcValue(1), q.i);
    const CalcValue e = n.mul(q.N, q.A);
    // The inverse of futureValue with the same base and exponent: T = 1102.5, i = 10, N = 2 and A
    // = 1 give 1102.5 / 1.1025 = 1000.
    q.P = n.div(q.T, n.pow(b, e));
    q.P = n.roundHalfUp(q.P, 2);
    q.i = annualPercent(n, q.i, q.N);
}

// i = ((T / P) ^ (1 / (N * A)) - 1) * N * 100.
void nominalRate(Investment &q, const Numbers &n)
{
    // The rate is an answer here, not an input, so there is no ratePerPeriod step first. T =
    // 1102.5 and P = 1000 give a growth of 1.1025 over the whole term.
    const CalcValue growth = n.div(q.T, q.P);
    // The exponent takes the root over all N * A periods: with N = 2 and A = 1 it is 0.5, and
    // 1.1025 ^ 0.5 - 1 leaves 0.05 per period.
    const CalcValue e = n.div(CalcValue(1), n.mul(q.N, q.A));
    q.i = n.sub(n.pow(growth, e), CalcValue(1));
    // Convert before rounding: 0.0512 with N = 2 is 10.24 percent, but rounded to two decimals
    // first it would come out as 10.
    q.i = annualPercent(n, q.i, q.N);
    q.i = n.roundHalfUp(q.i, 2);
}

// N has no closed form: it is the root of P * (1 + i / N / 100) ^ (N * A) = T.
// The rate keeps its typed text.
void periodsPerYear(Investment &q, const Numbers &n)
{
    // The root finder works on plain doubles, so the four known quantities are read into locals,
    // in the order their prompts are asked. The rate is passed on as a yearly percentage, since
    // the number of periods that would divide it is the unknown.
    const double future = n.read(q.T);
    const double principal = n.read(q.P);
    const double rate = n.read(q.i);
    const double years = n.read(q.A);
    // All four arguments are doubles, so the compiler would not notice a swap: the principal goes
    // before the future value.
    const std::optional<double> periods = solvePeriodsPerYear(principal, future, rate, years);
    // An empty result means no root was found. The throw comes before N is assigned, so no made-up
    // value is stored.
    if (!periods)
        throw CalcFailure(std::string(messages::kNoPeriodsPerYear));
    // One decimal is kept, so a root of 11.96 is stored as 12.
    q.N = n.roundHalfUp(CalcValue(*periods), 1);
}

// A = ((1 / N) * ln(T / P)) / ln(1 + i / N / 100).
void years(Investment &q, const Numbers &n)
{
    q.i = ratePerPeriod(n, q.i, q.N);
    // The logarithm brings the exponent N * A down to a factor, which is why A can be solved
    // directly while N, which also sits inside the base, cannot.
    const CalcValue l1 = n.ln(n.div(q.T, q.P));
    const CalcValue l2 = n.ln(n.add(CalcValue(1), q.i));
    // With T = 1102.5, P = 1000, i = 10 and N = 2, half of ln 1.1025 divided by ln 1.05 gives A =
    // 1.
    q.A = n.div(n.mul(n.div(CalcValue(1), q.N), l1), l2);
    q.A = n.roundHalfUp(q.A, 1);
    q.i = annualPercent(n, q.i, q.N);
    // Unlike futureValue and initialInvestment, this function also rounds the restored rate, so a
    // typed 7.126 is shown as 7.13.
    q.i = n.roundHalfUp(q.i, 2);
}

// Tried in this order; the first whose four boxes are all ticked decides.
constexpr solver::Combination<Investment> kCombinations[] = {
    {{"Check2", "Check3", "Check4", "Check5"},
     {kAskP, kAskI, kAskN, kAskA},
     futureValue,
     " (ì=ì/N/100):  (T=(P*(1+i)^(N*A))",
     &Investment::T},
    {{"Check3", "Check4", "Check5", "Check6"},
     {kAskT, kAskI, kAskN, kAskA},
     initialInvestment,
     " (ì=ì/N/100):  (P=(T/(1+i)^(N*A))",
     &Investment::P},
    {{"Check2", "Check4", "Check5", "Check6"},
     {kAskT, kAskP, kAskN, kAskA},
     nominalRate,
     " (ì=((T/P)^(1/(N*A))-1):  (ì=ì*N*100)",
     &Investment::i},
    {{"Check2", "Check3", "Check5", "Check6"},
     {kAskT, kAskP, kAskI, kAskA},
     periodsPerYear,
     " T = P * (1 + i / N / 100) ^ (N * A): N calcolato per approssimazioni successive",
     &Investment::N},
    {{"Check2", "Check3", "Check4", "Check6"},
     {kAskT, kAskP, kAskI, kAskN},
     years,
     " Y = ((1 / N) * Log(T / P)) / Log( 1 + i)",
     &Investment::A},
};

// The value labels, in the order they are written.
constexpr std::array<LabelBinding<Investment>, 5> kShown = {{
    {"Label10", &Investment::P},
    {"Label11", &Investment::i},
    {"Label12", &Investment::N},
    {"Label13", &Investment::A},
    {"Label7", &Investment::T},
}};

// The value rows, top to bottom.
constexpr EchoRow kRows[] = {
    {"Label2", "Label10"}, {"Label3", "Label11"}, {"Label4", "Label12"}, {"Label5", "Label13"}, {"Label6", "Label7"},
};

void calculate(HandlerContext &ctx)
{
    // Label14 receives the formula text, and the definition below names it again as .formula, so a
    // change to one needs the other. T goes to Label7, outside the run from Label10 to Label13.
    solver::press<Investment>(ctx, kCombinations, "Label14", kShown);
}

} // namespace

const WindowDef &futureValueSolverWindow()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The tables it points to are constants with the same lifetime.
    static const WindowDef def{
        "Form2",
        "VALORE DI UN INVESTIMENTO FUTURO",
        19050,
        11100,
        kControls,
        {{"Command2", CommandRole::Return},
         {"Command4", CommandRole::Print},
         {"Command1", CommandRole::Exit},
         {"Command3", CommandRole::DataEntry, calculate}},
        {},
        {.dataEntry = "Command3",
         .formula = "Label14",
         .rows = kRows,
         .prompts = solver::promptsOf<Investment>(kCombinations)},
    };
    // This stands outside the static's initialiser, so it runs on every call and sees the finished
    // definition.
    checkRoles(def);
    return def;
}

} // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
// One click of each calculator window through the core (prompts answered from
// memory, labels written to the model) against the same formula in plain
// doubles, and the loan windows' amortisation loop against a plain double loop
// with the same rounding. Each pair shares its name up to the last part
// (_velmora, _baseline) so that the table can put the two side by side.
#include "bench/bench_port.h"
#include "shell/application.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velmora::Application;
using velmora::CommandRole;
using velmora::Separators;
using velmora::bench::MemoryPort;

constexpr Separators kPoint{U'.', U','};

using In = std::array<double, 5>;
struct Out {
    double first = 0;
    double second = 0;
};
using Formula = Out (*)(In);

double round2(double x)
{
    return std::floor(x * 100 + 0.5) / 100;
}

// The formulas of the calculator windows, one double operation per step in the
// windows' order; the inputs come in prompt order. The second output is the
// rate echo (or Form13's proceeds), computed because the window computes it.
Out form4(In v)
{
    double T = v[0], i = v[1], N = v[2], A = v[3];
    i = (i / N) / 100;
    double m = i * T;
    double b = 1 + 1 * i;
    double e = N * A;
    double g = std::pow(b, e) - 1;
    double R = round2(m / g);
    return {R, (i * N) * 100};
}

Out form5(In v)
{
    double P = v[0], i = v[1], N = v[2], A = v[3];
    i = (i / N) / 100;
    double b = 1 + 1 * i;
    double e = N * A;
    double g = std::pow(b, e) - 1;
    double q = i / g;
    double s = q + 1 * i;
    double R = round2(P * s);
    return {R, (i * N) * 100};
}

Out form6(In v)
{
    double T = v[0], i = v[1], N = v[2], A = v[3];
    i = (i / N) / 100;
    double base = 1 + 1 * i;
    double power = N * A;
    double P = round2(T / std::pow(base, power));
    return {P, (i * N) * 100};
}

Out form7(In v)
{
    double R = v[0], i = v[1], N = v[2], A = v[3];
    i = i / 100;
    double a = R * N;
    double b = a / i;
    double c = i / N;
    double d = 1 + c;
    double e = N * A;
    double f = std::pow(d, e);
    double g = 1 / f;
    double h = 1 - g;
    double P = round2(b * h);
    return {P, i * 100};
}

Out form8(In v)
{
    double P = v[0], T = v[1], N = v[2], A = v[3];
    double q = T / P;
    double m = N * A;
    double e = 1 / m;
    double g = std::pow(q, e);
    double h = g - 1;
    double k = N * h;
    return {k * 100, 0};
}

Out form9(In v)
{
    double P = v[0], T = v[1], A = v[2];
    double q = T / P;
    double e = 1 / A;
    double g = std::pow(q, e);
    double h = g - 1;
    return {h * 100, 0};
}

Out form10(In v)
{
    double P = v[0], T = v[1], A = v[2];
    double q = T / P;
    double e = 1 / A;
    double g = std::pow(q, e);
    double h = 1 - g;
    double D = h * 100;
    return {std::floor(D * 1000 + 0.5) / 1000, 0};
}

Out form11(In v)
{
    double P = v[0], i = v[1], A = v[2];
    i = i / 100;
    double a = P * i;
    double b = 1 - (i * 1);
    double c = (1 * A) - 1;
    double f = std::pow(b, c);
    double D = round2(a * f);
    return {D, i * 100};
}

Out form12(In v)
{
    double P = v[0], i = v[1], A = v[2];
    double m = 100 * P;
    double r = i / 100;
    double b = 1 - r;
    double f = std::pow(b, A);
    double x = m * f;
    double y = x + 0.5;
    return {std::floor(y) / 100, 0};
}

Out form13(In v)
{
    double T = v[0], D = v[1], N = v[2];
    D = D / 100;
    double a = T * D;
    double b = a * N;
    double S = b / 360;
    return {S, T - S};
}

Out form14(In v)
{
    double R = v[0], i = v[1], N = v[2], A = v[3];
    double a = R * N;
    double b = i / 100;
    b = b / N;
    b = b + 1;
    double m = N * A;
    double p = std::pow(b, m);
    double q = 1 / p;
    q = 1 - q;
    double c = a * q;
    double d = i / 100;
    return {round2(c / d), 0};
}

Out form15(In v)
{
    double C = v[0], i = v[1], N = v[2], A = v[3];
    double a = i / 100;
    a = a * C;
    a = a / N;
    double b = i / 100;
    b = b / N;
    b = b + 1;
    double m = N * A;
    double p = std::pow(b, m);
    double q = 1 / p;
    q = 1 - q;
    return {round2(a / q), 0};
}

// The amortisation loop of Form16 and Form17: the interest of each period on
// the running balance, rounded half-up to cents; the balance is never rounded.
double amortise(double R, double C, double i, double N, double E)
{
    const double periods = E >= 1 ? std::floor(E) : 0;
    double B = C;
    for (double k = 1; k <= periods; ++k) {
        double interest = B * i;
        interest = interest / N;
        interest = std::floor(interest * 100 + 0.5) / 100;
        double principal = R - interest;
        B = B - principal;
    }
    return B;
}

Out form16(In v)
{
    double R = v[0], C = v[1], i = v[2], N = v[3], A = v[4];
    i = i / 100;
    double B = amortise(R, C, i, N, N * A);
    return {round2(R + B), i * 100};
}

Out form17(In v)
{
    double R = v[0], C = v[1], i = v[2], N = v[3], N1 = v[4];
    i = i / 100;
    double B = amortise(R, C, i, N, N1);
    return {round2(B), i * 100};
}

Out form18(In v)
{
    double R = v[0], C = v[1], i = v[2], N = v[3];
    double a = i / 100;
    a = C * a;
    double b = N * R;
    a = a / b;
    a = 1 - a;
    double L1 = std::log(a);
    double c = i / 100;
    c = c / N;
    c = 1 + c;
    double L2 = std::log(c);
    double d = L2 * N;
    double A = L1 / d;
    A = -A;
    return {std::floor(A * 10 + 0.5) / 10, 0};
}

// The periodic rate at which N * A payments R repay C, by bisection to
// neighbouring doubles (the window's own method), for the rates above zero
// that the worked example meets; the annuity factor through log1p and expm1.
double annuityFactor(double r, double n)
{
    if (r == 0)
        return n;
    return std::min(-std::expm1(-n * std::log1p(r)) / r, std::numeric_limits<double>::max());
}

Out form19(In v)
{
    double C = v[0], R = v[1], N = v[2], A = v[3];
    const double periods = N * A;
    const double sought = C / R;
    double lo = 0;
    double hi = 2 / sought;
    double flo = annuityFactor(lo, periods) - sought;
    for (;;) {
        const double mid = std::midpoint(lo, hi);
        if (mid <= lo || mid >= hi)
            break;
        const double fmid = annuityFactor(mid, periods) - sought;
        if (fmid == 0) {
            lo = hi = mid;
            break;
        }
        if (std::signbit(fmid) == std::signbit(flo)) {
            lo = mid;
            flo = fmid;
        } else {
            hi = mid;
        }
    }
    const double r = std::fabs(flo) <= std::fabs(annuityFactor(hi, periods) - sought) ? lo : hi;
    double i = r * N;
    i = i * 100;
    return {round2(i), 0};
}

// A worked example of one window: the menu option that opens it, the answers
// in prompt order and what Label10 shows afterwards.
struct Case {
    std::string_view row;
    std::string_view form;
    std::string_view option;
    std::vector<std::string> answers;
    std::string_view result;
    Formula formula;
    double periods = 0; // loan loop rows: the number of periods one click runs
};

std::vector<Case> clickCases()
{
    return {
        {"Click_Form4", "Form4", "Option3", {"15528.23", "5", "12", "10"}, "100", form4},
        {"Click_Form5", "Form5", "Option4", {"10000", "5", "12", "10"}, "106.07", form5},
        {"Click_Form6", "Form6", "Option5", {"1000", "6", "12", "10"}, "549.63", form6},
        {"Click_Form7", "Form7", "Option6", {"100", "6", "12", "10"}, "9007.35", form7},
        {"Click_Form8", "Form8", "Option7", {"1000", "1500", "12", "5"}, "8.13676431376136", form8},
        {"Click_Form9", "Form9", "Option8", {"1000", "1500", "5"}, "8.44717711976985", form9},
        {"Click_Form10", "Form10", "Option10", {"10000", "5000", "3"}, "20.63", form10},
        {"Click_Form11", "Form11", "Option11", {"10000", "20", "3"}, "1280", form11},
        {"Click_Form12", "Form12", "Option12", {"20000", "15", "4"}, "10440.12", form12},
        {"Click_Form13", "Form13", "Option13", {"1000", "7", "30"}, "5.83333333333333", form13},
        {"Click_Form14", "Form14", "Option14", {"500", "6", "12", "10"}, "45036.73", form14},
        {"Click_Form15", "Form15", "Option15", {"100000", "6", "12", "30"}, "599.55", form15},
        {"Click_Form16", "Form16", "Option16", {"3672.09", "10000", "5", "1", "3"}, "3672.08", form16},
        {"Click_Form17", "Form17", "Option17", {"3672.09", "10000", "5", "1", "2"}, "3497.22", form17},
        {"Click_Form18", "Form18", "Option18", {"500", "20000", "6", "12"}, "3.7", form18},
        {"Click_Form19", "Form19", "Option19", {"20000", "500", "12", "5"}, "17.27", form19},
    };
}

// The loan loop at 360 periods (a thirty-year monthly loan) and at a million
// (an interest-only loan, whose balance stays put however long it runs).
std::vector<Case> loopCases()
{
    return {
        {"Loop360_Form16", "Form16", "Option16", {"599.55", "100000", "6", "12", "30"}, "599.97", form16, 360},
        {"Loop1M_Form16", "Form16", "Option16", {"600", "100000", "6", "10", "100000"}, "100600", form16, 1e6},
        {"Loop360_Form17", "Form17", "Option17", {"599.55", "100000", "6", "12", "360"}, "0.42", form17, 360},
        {"Loop1M_Form17", "Form17", "Option17", {"600", "100000", "6", "10", "1000000"}, "100000", form17, 1e6},
    };
}

double parse(std::string_view text)
{
    double x = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        std::abort();
    return x;
}

bool agrees(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fabs(b));
}

// Whether the window's data-entry button has a handler yet: a placeholder
// window carries the binding without one.
bool handlerBuilt(const velmora::WindowDef &def)
{
    for (const velmora::CommandBinding &b : def.commands)
        if (b.command == "Command4" && b.role == CommandRole::DataEntry)
            return static_cast<bool>(b.handler);
    return false;
}

void setPeriods(benchmark::State &state, const Case &c)
{
    if (c.periods > 0)
        state.counters["periods"] = c.periods;
}

void clickVelmora(benchmark::State &state, const Case &c)
{
    const velmora::WindowDef *def = velmora::findWindowDef(c.form);
    if (!def || !handlerBuilt(*def)) {
        state.SkipWithError("not yet built");
        for (auto _ : state) {
        }
        return;
    }
    MemoryPort port;
    Application app(port, kPoint);
    app.start();
    app.selectOption(c.option);
    app.click("Form1", "Command1");
    port.setAnswers(c.answers);

    // One checked click before timing: a window that fails or shows another
    // result is reported, not timed.
    app.click(c.form, "Command4");
    const velmora::ControlState *result = app.window(c.form)->find("Label10");
    if (port.messages() != 0) {
        state.SkipWithError(("failed: " + port.lastMessage()).c_str());
    } else if (!result || result->caption != c.result) {
        const std::string got = result ? result->caption : "<no Label10>";
        state.SkipWithError(("wrong result " + got + ", expected " + std::string(c.result)).c_str());
    }
    if (state.error_occurred()) {
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        port.rewind();
        app.click(c.form, "Command4");
    }
    benchmark::DoNotOptimize(app.window(c.form)->find("Label10")->caption.data());
    setPeriods(state, c);
}

void clickBaseline(benchmark::State &state, const Case &c)
{
    In in{};
    for (std::size_t k = 0; k < c.answers.size(); ++k)
        in[k] = parse(c.answers[k]);
    if (!agrees(c.formula(in).first, parse(c.result))) {
        state.SkipWithError("baseline formula disagrees with the worked example");
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        In v = in;
        benchmark::DoNotOptimize(v);
        Out out = c.formula(v);
        benchmark::DoNotOptimize(out);
    }
    setPeriods(state, c);
}

void registerCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        benchmark::RegisterBenchmark((std::string(c.row) + "_velmora").c_str(),
                                     [c](benchmark::State &s) { clickVelmora(s, c); });
        benchmark::RegisterBenchmark((std::string(c.row) + "_baseline").c_str(),
                                     [c](benchmark::State &s) { clickBaseline(s, c); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerCases(clickCases());
    registerCases(loopCases());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

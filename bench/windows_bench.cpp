// SPDX-License-Identifier: GPL-3.0-or-later
// The loan windows' amortisation loop, one click of Form16 or Form17 through
// the core (prompts answered from memory, labels written to the model), against
// a plain double loop with the same rounding. Each pair shares its name up to
// the last part (_velmora, _baseline) so that the table can put the two side by
// side. What a click feels like to a user is measured in the real program
// instead (interact.cpp).
#include "app/application.h"
#include "bench/bench_port.h"
#include "program/windows.h"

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

// A loan window's example: the menu option that opens it, the answers in
// prompt order and what Label10 shows afterwards.
struct Case {
    std::string_view row;
    std::string_view form;
    std::string_view option;
    std::vector<std::string> answers;
    std::string_view result;
    Formula formula;
    double periods = 0; // loan loop rows: the number of periods one click runs
};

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
    Application app(port, kPoint, velmora::allWindows());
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
    registerCases(loopCases());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

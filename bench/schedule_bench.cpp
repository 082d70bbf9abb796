// SPDX-License-Identifier: GPL-3.0-or-later
// The amortisation schedule against the loan windows' loop it is built on,
// its CSV file against a plain formatting loop, and its workbook against its
// CSV file. Pairs share their name up
// to the last part (_velmora, _baseline) so that the table puts them side by
// side; per-period figures divide by the periods counter.
#include "calculators/loan/amortisation.h"
#include "calculators/loan/schedule.h"
#include "export/schedule_csv.h"
#include "export/schedule_workbook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmora;

constexpr Separators kItalian{U',', U'.'};

// A loan whose balance changes every period for a million periods (the
// interest goes from 1,00 down to 0,50), and a thirty-year monthly mortgage.
struct Loan {
    const char *R, *C, *i, *N, *periods;
    std::int64_t count;
};
constexpr Loan kMillion{"1,5", "1000000", "0,0001", "1", "1000000", 1000000};
constexpr Loan kMortgage{"599,55", "100000", "6", "12", "360", 360};

Schedule schedule(const Loan &l)
{
    return Schedule::build(LoanTerms{ScheduleKind::FirstPeriods, CalcValue(l.R), CalcValue(l.C), CalcValue(l.i),
                                     CalcValue(l.N), CalcValue(l.periods), "Form17"},
                           Numbers(kItalian));
}

// The loan windows' loop as Form16 and Form17 run it.
void loop(benchmark::State &state, const Loan &l)
{
    const Numbers n(kItalian);
    const CalcValue rate = n.div(CalcValue(l.i), CalcValue(100));
    for (auto _ : state) {
        CalcValue b = amortise(n, CalcValue(l.C), rate, CalcValue(l.R), CalcValue(l.N), CalcValue(l.periods));
        benchmark::DoNotOptimize(b);
    }
    state.counters["periods"] = static_cast<double>(l.count);
}

// Every row of a built schedule, in order.
void rows(benchmark::State &state, const Loan &l)
{
    const Schedule s = schedule(l);
    for (auto _ : state) {
        ScheduleCursor c = s.cursor();
        ScheduleRow r;
        while (c.next(r))
            benchmark::DoNotOptimize(r);
    }
    state.counters["periods"] = static_cast<double>(l.count);
}

// Building: the pass that finds the totals and keeps the checkpoints.
void build(benchmark::State &state, const Loan &l)
{
    for (auto _ : state) {
        Schedule s = schedule(l);
        benchmark::DoNotOptimize(s.summary().totalInterest);
    }
    state.counters["periods"] = static_cast<double>(l.count);
}

std::filesystem::path scratch(const char *name)
{
    const char *dir = std::getenv("TMPDIR");
    return std::filesystem::path(dir && *dir ? dir : "/tmp") / name;
}

void csvVelmora(benchmark::State &state)
{
    const Schedule s = schedule(kMillion);
    const std::filesystem::path path = scratch("velmora-bench-schedule.csv");
    for (auto _ : state) {
        const ExportResult r = writeScheduleCsv(s, path, kItalian);
        if (r.status != ExportStatus::Written)
            state.SkipWithError(r.message.c_str());
    }
    std::filesystem::remove(path);
    state.counters["periods"] = 1e6;
}

// The same numbers, already computed, formatted by std::to_chars into a
// buffer that is written to a file and flushed to the disk.
void csvBaseline(benchmark::State &state)
{
    const Schedule s = schedule(kMillion);
    std::vector<std::array<double, 4>> numbers;
    ScheduleCursor c = s.cursor();
    ScheduleRow r;
    while (c.next(r))
        numbers.push_back({r.instalment / 100.0, r.principal / 100.0, r.interest / 100.0, r.balance / 100.0});
    const std::string path = scratch("velmora-bench-baseline.csv").string();
    std::string buffer(1 << 20, '\0');
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t used = 0;
        std::int64_t period = 0;
        for (const auto &row : numbers) {
            char *out = buffer.data() + used;
            out = std::to_chars(out, out + 20, ++period).ptr;
            for (double x : row) {
                *out++ = ';';
                out = std::to_chars(out, out + 32, x, std::chars_format::fixed, 2).ptr;
            }
            *out++ = '\r';
            *out++ = '\n';
            used = static_cast<std::size_t>(out - buffer.data());
            if (buffer.size() - used < 256) {
                if (::write(fd, buffer.data(), used) != static_cast<ssize_t>(used))
                    state.SkipWithError("write failed");
                used = 0;
            }
        }
        if (::write(fd, buffer.data(), used) != static_cast<ssize_t>(used))
            state.SkipWithError("write failed");
        ::fsync(fd);
        ::close(fd);
    }
    std::filesystem::remove(path);
    state.counters["periods"] = 1e6;
}

// The workbook of the same million rows (a row per period and the total
// row, formulas cached), against the CSV file of those rows; with the yearly
// subtotals of a monthly plan, a million rows and 83 334 subtotal rows.
void xlsxVelmora(benchmark::State &state, bool subtotals)
{
    const Schedule s =
        subtotals ? Schedule::build(LoanTerms{ScheduleKind::TermGiven, CalcValue("1,5"), CalcValue("1000000"),
                                              CalcValue("0,0001"), CalcValue("12"), CalcValue("80000"), "Form16"},
                                    Numbers(kItalian))
                  : schedule(kMillion);
    const std::filesystem::path path = scratch("velmora-bench-schedule.xlsx");
    for (auto _ : state) {
        const ExportResult r = writeScheduleWorkbook(s, path, kItalian, subtotals);
        if (r.status != ExportStatus::Written)
            state.SkipWithError(r.message.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["maxRssKiB"] = static_cast<double>(usage.ru_maxrss);
    state.counters["periods"] = static_cast<double>(s.rowCount());
}

void xlsxBaseline(benchmark::State &state)
{
    const Schedule s = schedule(kMillion);
    const std::filesystem::path path = scratch("velmora-bench-schedule-of-xlsx.csv");
    for (auto _ : state) {
        const ExportResult r = writeScheduleCsv(s, path, kItalian);
        if (r.status != ExportStatus::Written)
            state.SkipWithError(r.message.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    state.counters["periods"] = 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const auto add = [](const char *name, auto run, const Loan &l) {
        return benchmark::RegisterBenchmark(name, [run, &l](benchmark::State &s) { run(s, l); });
    };
    add("ScheduleRows360_velmora", rows, kMortgage);
    add("ScheduleRows360_baseline", loop, kMortgage);
    add("ScheduleRows1M_velmora", rows, kMillion)->Unit(benchmark::kMillisecond);
    add("ScheduleRows1M_baseline", loop, kMillion)->Unit(benchmark::kMillisecond);
    add("ScheduleBuild1M_velmora", build, kMillion)->Unit(benchmark::kMillisecond);
    add("ScheduleBuild1M_baseline", loop, kMillion)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScheduleCsv1M_velmora", csvVelmora)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScheduleCsv1M_baseline", csvBaseline)->Unit(benchmark::kMillisecond);
    // The workbook's sheet is deflated by several threads: the time on the
    // clock, and the slowest run beside the median.
    const auto slowest = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    benchmark::RegisterBenchmark("ScheduleXlsx1M_velmora", [](benchmark::State &s) { xlsxVelmora(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("max", slowest);
    benchmark::RegisterBenchmark("ScheduleXlsx1M_baseline", xlsxBaseline)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("max", slowest);
    benchmark::RegisterBenchmark("ScheduleXlsxYears_velmora", [](benchmark::State &s) { xlsxVelmora(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

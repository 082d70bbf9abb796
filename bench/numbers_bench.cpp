// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing numbers: the core's rules against the standard library's
// conversions on the same inputs. Each benchmark converts the whole input set
// once per iteration; the pairs share names up to the last part so that the
// table can put them side by side.
#include "values/calc_value.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using velmora::Separators;

constexpr Separators kPoint{U'.', U','};
constexpr Separators kItalian{U',', U'.'};

// Answers as users type them: amounts, rates, counts, an exponent.
constexpr std::array<std::string_view, 12> kTexts = {
    "10000", "5", "12", "30", "599.55", "3672.09", "0.0125", "-613.91", "1E-05", "123456789012345", "7.5", "100000",
};
// The same numbers written with the Italian decimal comma.
constexpr std::array<std::string_view, 12> kItalianTexts = {
    "10000", "5", "12", "30", "599,55", "3672,09", "0,0125", "-613,91", "1E-05", "123456789012345", "7,5", "100000",
};

// Results as the windows compute them: thirds, sums, whole amounts, very large
// and very small magnitudes.
const std::array<double, 12> kNumbers = {
    1.0 / 3, 2.0 / 3, 0.1 + 0.2, 1234.5,           1e15, 123456789012345.0, 1234567890123456.0, 0.0001,
    0.00001, -0.5,    45036.73,  8.13676431376136,
};

template <std::size_t N>
void readVelmora(benchmark::State &state, const std::array<std::string_view, N> &texts, Separators sep)
{
    try {
        for (std::string_view t : texts)
            velmora::readNumber(t, sep);
    } catch (const velmora::CalcFailure &failure) {
        state.SkipWithError((std::string("failed: ") + failure.what()).c_str());
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        for (std::string_view t : texts) {
            double x = velmora::readNumber(t, sep);
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void BM_ReadNumber_velmora(benchmark::State &state)
{
    readVelmora(state, kTexts, kPoint);
}

void BM_ReadNumberItalian_velmora(benchmark::State &state)
{
    readVelmora(state, kItalianTexts, kItalian);
}

void fromChars(benchmark::State &state)
{
    for (auto _ : state) {
        for (std::string_view t : kTexts) {
            double x = 0;
            auto r = std::from_chars(t.data(), t.data() + t.size(), x);
            if (r.ec != std::errc())
                state.SkipWithError("from_chars rejected an input");
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTexts.size()));
}

void BM_ReadNumber_baseline(benchmark::State &state)
{
    fromChars(state);
}

void BM_ReadNumberItalian_baseline(benchmark::State &state)
{
    fromChars(state);
}

// The number itself, read from memory every time: with GCC 12,
// benchmark::DoNotOptimize on the loop variable let the compiler drop the
// load, and both sides then converted whatever the register held.
double loaded(const double &number)
{
    return static_cast<const volatile double &>(number);
}

void writeVelmora(benchmark::State &state, Separators sep)
{
    for (auto _ : state) {
        for (const double &number : kNumbers) {
            const double x = loaded(number);
            std::string s = velmora::numberToText(x, sep);
            benchmark::DoNotOptimize(s.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kNumbers.size()));
}

void BM_NumberToText_velmora(benchmark::State &state)
{
    writeVelmora(state, kPoint);
}

void BM_NumberToTextItalian_velmora(benchmark::State &state)
{
    writeVelmora(state, kItalian);
}

// Fifteen significant digits in the shorter of fixed and exponent form: the
// same job as the number-to-text rule, into a buffer on the stack.
void toChars(benchmark::State &state)
{
    char buffer[64];
    for (auto _ : state) {
        for (const double &number : kNumbers) {
            const double x = loaded(number);
            auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
            benchmark::DoNotOptimize(r.ptr);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kNumbers.size()));
}

void BM_NumberToText_baseline(benchmark::State &state)
{
    toChars(state);
}

void BM_NumberToTextItalian_baseline(benchmark::State &state)
{
    toChars(state);
}

BENCHMARK(BM_ReadNumber_velmora);
BENCHMARK(BM_ReadNumber_baseline);
BENCHMARK(BM_ReadNumberItalian_velmora);
BENCHMARK(BM_ReadNumberItalian_baseline);
BENCHMARK(BM_NumberToText_velmora);
BENCHMARK(BM_NumberToText_baseline);
BENCHMARK(BM_NumberToTextItalian_velmora);
BENCHMARK(BM_NumberToTextItalian_baseline);

} // namespace

BENCHMARK_MAIN();

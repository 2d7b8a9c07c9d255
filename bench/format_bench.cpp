// shortest and fixed, the CSV's, the report's and the picture's figures,
// natively against std::to_chars; built with Emscripten, whose libc++ has
// no floating-point to_chars, it times them alone, for a comparison of one
// build against another (Google Benchmark is not there):
//   em++ -std=c++20 -O3 -msimd128 -sENVIRONMENT=node -Isrc -Itests
//       bench/format_bench.cpp src/core/format.cpp -o format_bench.js
//   node --no-experimental-fetch format_bench.js
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/format.h"

namespace {

// Figures as a sweep of the dictionary writes them: loads, uniformities
// near 1, their deviations, expected counts of buckets and values.
std::vector<double> figures() {
    std::mt19937_64 random(1);
    std::vector<double> values;
    for (std::uint64_t n = 1; n <= 4096; ++n) {
        values.push_back(663473.0 / static_cast<double>(n));
        values.push_back(1 + static_cast<double>(random() % 100000) / 1e7);
        values.push_back(std::sqrt(2.0 / static_cast<double>(n)) / 663.0);
        values.push_back(static_cast<double>(n) * std::exp(-663473.0 / static_cast<double>(n * 100)));
    }
    return values;
}

// Doubles of any bit pattern that is finite.
std::vector<double> randomBits() {
    std::mt19937_64 random(2);
    std::vector<double> values;
    while (values.size() < 16384) {
        const std::uint64_t bits = random();
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x)) values.push_back(x);
    }
    return values;
}

}  // namespace

#if defined(__EMSCRIPTEN__)

namespace {

template <typename Format>
void time(const char* name, const std::vector<double>& values, Format&& format) {
    std::size_t bytes = 0;
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 10; ++pass) {
            for (const double x : values) bytes += format(x).size();
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / (10.0 * static_cast<double>(values.size())));
    }
    std::printf("%-28s %8.1f ns (%zu bytes)\n", name, best, bytes);
}

}  // namespace

int main() {
    const std::vector<double> csv = figures(), any = randomBits();
    time("shortest, figures", csv, [](double x) { return shortest(x); });
    time("shortest, random bits", any, [](double x) { return shortest(x); });
    time("fixed 1, figures", csv, [](double x) { return fixed(x, 1); });
    time("fixed 4, figures", csv, [](double x) { return fixed(x, 4); });
}

#else

#include <benchmark/benchmark.h>

#include "reference/to_chars_reference.h"

namespace {

template <typename Format>
void formatEach(benchmark::State& state, const std::vector<double>& values, Format&& format) {
    for (auto _ : state) {
        for (const double x : values) benchmark::DoNotOptimize(format(x));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_shortestFigures(benchmark::State& state) {
    formatEach(state, figures(), [](double x) { return shortest(x); });
}
void BM_toCharsFigures(benchmark::State& state) {
    formatEach(state, figures(), toChars);
}
void BM_shortestRandomBits(benchmark::State& state) {
    formatEach(state, randomBits(), [](double x) { return shortest(x); });
}
void BM_toCharsRandomBits(benchmark::State& state) {
    formatEach(state, randomBits(), toChars);
}
void BM_fixedFigures(benchmark::State& state) {
    const auto decimals = static_cast<int>(state.range(0));
    formatEach(state, figures(), [&](double x) { return fixed(x, decimals); });
}
void BM_toCharsFixedFigures(benchmark::State& state) {
    const auto decimals = static_cast<int>(state.range(0));
    formatEach(state, figures(), [&](double x) { return toCharsFixed(x, decimals); });
}

}  // namespace

BENCHMARK(BM_shortestFigures);
BENCHMARK(BM_toCharsFigures);
BENCHMARK(BM_shortestRandomBits);
BENCHMARK(BM_toCharsRandomBits);
BENCHMARK(BM_fixedFigures)->Arg(1)->Arg(4);
BENCHMARK(BM_toCharsFixedFigures)->Arg(1)->Arg(4);

BENCHMARK_MAIN();

#endif

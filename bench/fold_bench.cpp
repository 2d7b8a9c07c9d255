// fold on long words, against the byte-at-a-time loop of its definition.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/hashing.h"

namespace {

// The definition, one byte at a time. noinline and the opaque length keep the
// compiler from turning it into the word-at-a-time loop it is compared with.
[[gnu::noinline]] std::uint32_t foldByteByByte(std::string_view s) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto val = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(s[i])));
        sum += val << (8 * (i % 4));
        benchmark::ClobberMemory();
    }
    return sum;
}

std::string randomWord(std::size_t length) {
    std::mt19937 random(1);
    std::string word(length, '\0');
    for (char& c : word) c = static_cast<char>(random());
    return word;
}

void BM_fold(benchmark::State& state) {
    const std::string word = randomWord(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fold(word));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_foldByteByByte(benchmark::State& state) {
    const std::string word = randomWord(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(foldByteByByte(word));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_fold)->Arg(1 << 20)->Arg(4 << 20);
BENCHMARK(BM_foldByteByByte)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();

#include "compare/sweep.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "compare/csv.h"
#include "compare/helpers.h"
#include "compare/sweep_report.h"
#include "core/io.h"

namespace {

// A list of sizes counts a size that divides a larger one from the larger
// one's counters; each must come out as when it is measured alone.
TEST(sweep, aListOfSizesMeasuresEachSizeAsItAloneWouldBe) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 9);
    std::set<std::string> distinct;
    while (distinct.size() < 3000) {
        std::string word(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : word) c = static_cast<char>(byte(random));
        if (distinct.size() % 3 == 0) word += std::string(400, 'z');
        distinct.insert(word);
    }
    const KeyValues values = valuesOf(distinct, distinct.size());
    // Divisors and multiples in any order, a repeat, a prime, sizes past the
    // values (counted by sorting) and one past the folding limit.
    const std::vector<std::int32_t> sizes = {1,   60, 12,      7, 60, 30,   5,    2147483647,
                                             120, 4,  1000003, 3, 2,  2999, 6000, 2000};
    SpreadScratch scratch;
    for (const unsigned threads : {1u, 2u, 8u}) {
        SizesMeasured measured{0};
        const std::vector<std::vector<Spread>> listed = Sweep(values, everyHash, sizes).measure(threads, &measured);
        EXPECT_EQ(measured.load(), everyHash.size() * (sizes.size() - 1));  // 60 stands twice
        for (std::size_t h = 0; h < listed.size(); ++h) {
            ASSERT_EQ(listed[h].size(), sizes.size());
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                const Hash hash = everyHash[h];
                SCOPED_TRACE(std::string(hashName(hash)) + " n=" + std::to_string(sizes[i]) + " on " +
                             std::to_string(threads) + " threads");
                Spread alone = measureSpread(values, hash, sizes[i], scratch);
                EXPECT_GT(alone.chainLengths.size(), 0u);
                alone.chainLengths.clear();
                EXPECT_EQ(listed[h][i], alone);
            }
        }
    }
}

// The CSV and the sweep report of sizes measured on threads threads.
std::string reportsOn(unsigned threads, const KeyValues& values, const std::vector<std::int32_t>& sizes) {
    const std::vector<std::vector<Spread>> spreads = Sweep(values, defaultHashes, sizes).measure(threads);
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    writeCsvHeader(out);
    std::vector<SweepRow> rows;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        writeCsvRow(out, spreads[0][i]);
        writeCsvRow(out, spreads[1][i]);
        rows.push_back(sweepRow(std::vector<Spread>{spreads[0][i], spreads[1][i]}));
    }
    writeSweepReport(out, values.words, values.keys, defaultHashes, rows, 80);
    out.flush();
    return text;
}

TEST(threads, theSameBytesOnAnyNumberOfThreads) {
    // Enough keys and sizes that a list is worth eight threads: divisors and
    // multiples, primes, a repeat, and sizes above the keys, counted by sorting.
    std::mt19937 random(18);
    std::set<std::string> distinct;
    while (distinct.size() < 40000) distinct.insert(std::to_string(random()).append("k"));
    const KeyValues values = valuesOf(distinct, distinct.size());
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 1; n <= 240; ++n) sizes.push_back(n);
    for (const std::int32_t n : {480, 997, 1009, 7919, 240, 65536, 100003, 2147483647, 131072, 32768}) {
        sizes.push_back(n);
    }
    const std::string alone = reportsOn(1, values, sizes);
    EXPECT_EQ(reportsOn(2, values, sizes), alone);
    EXPECT_EQ(reportsOn(8, values, sizes), alone);
}

TEST(threads, whatAThreadThrowsStopsTheOthersAndIsThrownToTheCaller) {
    for (const unsigned failing : {0u, 2u}) {
        SCOPED_TRACE(failing);
        std::atomic<bool> abandoned{false};
        std::atomic<unsigned> returned{0};
        const auto work = [&](unsigned t) {
            if (t == failing) throw std::bad_alloc();
            while (!abandoned) std::this_thread::yield();
            ++returned;
        };
        EXPECT_THROW(runOnThreads(4, work, [&] { abandoned = true; }), std::bad_alloc);
        EXPECT_EQ(returned, 3u);
    }
}

}  // namespace

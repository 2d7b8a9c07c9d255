#include "compare/sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "compare/csv.h"
#include "compare/helpers.h"
#include "compare/sweep_report.h"
#include "compare/threads.h"
#include "core/io.h"

#ifndef HASHCHAIN_SANITIZED  // the sanitizers bring an operator new of their own
// Every allocation of this test program goes through here, so that a test
// can make memory run out on the threads it chooses.
namespace {

struct FailingAllocations {
    std::atomic<bool> armed{false};
    std::atomic<std::uint64_t> made{0};
    std::uint64_t period = 1;  // one allocation in period fails
    std::optional<std::thread::id> spared;
};

FailingAllocations allocations;

bool allocationFails() {
    if (!allocations.armed.load(std::memory_order_relaxed)) return false;
    if (allocations.spared && std::this_thread::get_id() == *allocations.spared) return false;
    return allocations.made.fetch_add(1, std::memory_order_relaxed) % allocations.period == allocations.period - 1;
}

// While it lives, one allocation in period fails, on every thread but the
// one that made it when spareThisThread.
class MemoryRunsOut {
public:
    MemoryRunsOut(std::uint64_t period, bool spareThisThread) {
        allocations.period = period;
        allocations.made = 0;
        allocations.spared = spareThisThread ? std::optional(std::this_thread::get_id()) : std::nullopt;
        allocations.armed = true;
    }
    ~MemoryRunsOut() { allocations.armed = false; }
    MemoryRunsOut(const MemoryRunsOut&) = delete;
    MemoryRunsOut& operator=(const MemoryRunsOut&) = delete;
};

}  // namespace

void* operator new(std::size_t size) {
    if (!allocationFails()) {
        if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    }
    throw std::bad_alloc();
}

// Never inlined into a caller, where the compiler would take the free of
// what operator new returned for a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

#endif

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

// Sizes shared out among sweeps of their own come together as one sweep's
// spreads: each size in one share, with a multiple it folds from wherever
// the list has one; a share that never came back is measured by the sweep
// that shared it out, and only that share.
TEST(sweep, sharesMeasuredApartComeTogetherAsOneSweep) {
    std::mt19937 random(27);
    std::set<std::string> distinct;
    while (distinct.size() < 5000) distinct.insert(std::to_string(random()).append("k"));
    const KeyValues values = valuesOf(distinct, distinct.size());
    std::vector<std::int32_t> sizes = {2147483647, 30, 7919, 100003};
    for (std::int32_t n = 1; n <= 90; ++n) sizes.push_back(n);
    const std::vector<std::vector<Spread>> whole = Sweep(values, everyHash, sizes).measure(1);
    const std::set<std::int32_t> listed(sizes.begin(), sizes.end());
    for (const unsigned most : {1u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(most) + " shares");
        Sweep together(values, everyHash, sizes);
        const std::vector<std::vector<std::int32_t>> shares = together.shares(most, 1);
        ASSERT_EQ(shares.size(), most);
        std::multiset<std::int32_t> shared;
        for (const std::vector<std::int32_t>& share : shares) {
            shared.insert(share.begin(), share.end());
            for (const std::int32_t d : share) {
                const bool hasMultiple = std::any_of(listed.begin(), listed.end(), [&](std::int32_t n) {
                    return n > d && n % d == 0 && n < static_cast<std::int32_t>(distinct.size());
                });
                const bool multipleHere =
                    std::any_of(share.begin(), share.end(), [&](std::int32_t n) { return n > d && n % d == 0; });
                EXPECT_EQ(multipleHere || !hasMultiple, true) << d;
            }
        }
        EXPECT_EQ(shared, std::multiset<std::int32_t>(listed.begin(), listed.end()));
        for (std::size_t k = 1; k < shares.size(); ++k) {
            for (const std::vector<Spread>& spreads : Sweep(values, everyHash, shares[k]).measure(1)) {
                for (const Spread& spread : spreads) EXPECT_TRUE(together.take(spread));
            }
        }
        EXPECT_EQ(together.spreads().has_value(), false);
        SizesMeasured measured{0};
        EXPECT_EQ(together.measure(1, &measured), whole);
        EXPECT_EQ(measured.load(), everyHash.size() * shares[0].size());
    }
    EXPECT_FALSE(Sweep(values, everyHash, sizes).take(spreadOf(3, 91)));  // no size of the list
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

#ifndef HASHCHAIN_SANITIZED
// Memory that runs out on threads that have started, at any allocation, is
// as a thread that cannot start: what each held is measured again on the
// threads left, down to the calling one, with the same spreads.
TEST(threads, memoryThatRunsOutInAThreadLeavesItsSizesToTheOthers) {
    std::mt19937 random(29);
    std::set<std::string> distinct;
    while (distinct.size() < 20000) distinct.insert(std::to_string(random()).append("k"));
    const KeyValues values = valuesOf(distinct, distinct.size());
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 1; n <= 300; ++n) sizes.push_back(n);
    sizes.push_back(2147483647);
    const std::vector<std::vector<Spread>> alone = Sweep(values, everyHash, sizes).measure(1);
    for (const std::uint64_t period : {1u, 3u, 50u}) {
        SCOPED_TRACE(period);
        Sweep sweep(values, everyHash, sizes);
        std::vector<std::vector<Spread>> spreads;
        {
            const MemoryRunsOut runsOut(period, true);
            spreads = sweep.measure(8);
        }
        EXPECT_EQ(spreads, alone);
    }
}

// Only when the calling thread runs out too is it thrown.
TEST(threads, memoryThatRunsOutOnEveryThreadIsThrown) {
    std::set<std::string> distinct;
    for (int k = 0; k < 20000; ++k) distinct.insert(std::to_string(k));
    const KeyValues values = valuesOf(distinct, distinct.size());
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 1; n <= 300; ++n) sizes.push_back(n);
    Sweep sweep(values, everyHash, sizes);
    bool thrown = false;
    {
        const MemoryRunsOut runsOut(3, false);
        try {
            sweep.measure(8);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
}

#endif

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

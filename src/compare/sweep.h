// The sweep: both hashes measured at every size of a list, on several
// threads, with the same spreads whatever their number.
//
// Queue. The distinct sizes are sorted once, largest first, and each stands
// twice in one queue, once for each hash. Threads take the next place of the
// queue with one atomic addition, so that a slow size holds nobody up.
//
// Claims. Each (size, hash) is measured by the one thread that claims it,
// with an atomic exchange on a flag of its own, either directly or, for
// myHash, by folding the counters of a larger size it divides: when d
// divides n, x % d is (x % n) % d, so bucket j of d holds the buckets j,
// j + d, ... of n, and folding n counters beats a pass over the values
// whenever there are fewer counters than values. Largest first means that a
// size is measured before its divisors, which its thread then claims and
// folds at once. Both ways give the same spread, so no result depends on
// which thread came first. myHash2 is never folded: its negative indexes do
// not fold, and it has few values anyway.
//
// Threads. Below about a millisecond of reductions a thread costs more than
// it saves, so a short list runs on fewer threads, one at least. A thread
// that cannot be started leaves its share to those that run; what any of
// them throws stops the others at their next size and is thrown again to
// the caller (runOnThreads).
//
// Memory. Each thread has one scratch space, sized by the keys; a list keeps
// no chain lengths, only the figures of each spread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compare/measure.h"

// How many (size, hash) measurements of a sweep are done so far, for a
// progress report to read while the threads count.
using SizesMeasured = std::atomic<std::uint64_t>;

class Sweep {
public:
    // A sweep of both hashes over sizes (each from 1 to 2147483647).
    Sweep(const KeyValues& values, std::span<const std::int32_t> sizes);
    ~Sweep();
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    std::size_t distinctSizes() const { return distinct_.size(); }

    // The spreads of each hash, measuredHashes' order, at each size in the
    // order of the list given, as measureSpread gives them but for the
    // chain lengths, which are left empty. Measured on up to threads
    // threads; progress, when given, counts each (size, hash) measured.
    // onMeasured, when given, is called after each, on the thread that
    // measured it.
    std::array<std::vector<Spread>, 2> measure(unsigned threads, SizesMeasured* progress = nullptr,
                                               std::function<void()> onMeasured = {});

private:
    void work(SpreadScratch& scratch);
    void measurePlace(std::size_t place, SpreadScratch& scratch);
    bool claim(std::size_t place);
    void keep(std::size_t place, Spread spread);
    // Where n stands among the distinct sizes, or distinctSizes() when it is not one.
    std::size_t positionOf(std::int32_t n) const;

    const KeyValues& values_;
    std::span<const std::int32_t> sizes_;
    std::vector<std::int32_t> distinct_;  // largest first
    std::vector<std::optional<Spread>>
        measured_;  // at 2 * position + hash; each written by the one thread that claimed it
    std::unique_ptr<std::atomic<bool>[]> claimed_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> abandoned_{false};
    SizesMeasured* progress_ = nullptr;
    std::function<void()> onMeasured_;
};

// Runs work(0) on this thread and work(1) to work(threads - 1) on threads of
// their own. A thread that cannot be started, as when the process may have
// no more threads or no room for another stack, is not: work must share
// what is to be done among those that run, so that work(0) alone does it
// all. What any work throws, running out of memory above all, calls abandon,
// which must make the others return soon, and is thrown again here once all
// have returned: an exception that left a thread would abort the program.
void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work, const std::function<void()>& abandon);

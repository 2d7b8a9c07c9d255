// The sweep: the hashes asked for measured at every size of a list, on
// several threads, with the same spreads whatever their number.
//
// Queue. The distinct sizes are sorted once, largest first, and each stands
// in one queue once for each hash. Threads take the next place of the
// queue with one atomic addition, so that a slow size holds nobody up.
//
// Claims. Each (size, hash) is measured by the one thread that claims it,
// with an atomic exchange on a flag of its own, either directly or, for a
// hash of unsigned values (all but myHash2), by folding the counters of a
// larger size it divides: when d divides n, x % d is (x % n) % d, so bucket
// j of d holds the buckets j, j + d, ... of n, and folding n counters beats
// a pass over the values whenever there are fewer counters than values.
// Largest first means that a size is measured before its divisors, which its
// thread then claims and folds at once. Both ways give the same spread, so
// no result depends on which thread came first. myHash2 is never folded: its
// negative indexes do not fold, and it has few values anyway.
//
// Threads. Below about a millisecond of reductions a thread costs more than
// it saves, so a short list runs on fewer threads, one at least. A thread
// that cannot be started leaves its share to those that run. So does one
// whose memory runs out, as under an address-space limit, where each thread
// that runs has one more stack and set of counters: it stops, what it
// claimed and did not keep is measured again in a round on the threads
// that did not run out, down to the calling one, and only when that one
// runs out too is the sweep out of memory. What else any of them throws
// stops the others at their next size and is thrown again to the caller
// (runOnThreads).
//
// Memory. Each thread has one scratch space, sized by the keys; a list keeps
// no chain lengths, only the figures of each spread.
//
// Shares. Where there are no threads but workers with no memory in common,
// as on the page, the sizes are shared out instead, before any is measured:
// each size that no other of the list is a multiple of goes with the sizes
// it folds to, so that the shares measure directly what one sweep would,
// and the shares are of about equal work. Each is measured by a sweep of its
// own, whose spreads this one takes and puts together as its own; what no
// share brought back, measure then measures.
#pragma once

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
    // A sweep of hashes, whose values must be in values, over sizes (each
    // from 1 to 2147483647).
    Sweep(const KeyValues& values, std::span<const Hash> hashes, std::span<const std::int32_t> sizes);
    ~Sweep();
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    std::size_t distinctSizes() const { return distinct_.size(); }

    // The spreads of each hash, spreads[h][i] that of the h-th hash at the
    // i-th size of the list given, as measureSpread gives them but for the
    // chain lengths, which are left empty. Measured on up to threads
    // threads; progress, when given, counts each (size, hash) measured.
    // onMeasured, when given, is called after each, on the thread that
    // measured it.
    std::vector<std::vector<Spread>> measure(unsigned threads, SizesMeasured* progress = nullptr,
                                             std::function<void()> onMeasured = {});

    // The distinct sizes shared out in as many shares as the sweep's work is
    // worth, one for each workEach values reduced, up to most, one at least.
    std::vector<std::vector<std::int32_t>> shares(unsigned most, std::uint64_t workEach) const;
    // Takes a spread that a sweep of a share measured, which measure then
    // leaves as it is; false when it is of no size and hash of this sweep.
    bool take(Spread spread);
    // The spreads as measure gives them, once every size and hash has been
    // measured or taken; nothing before.
    std::optional<std::vector<std::vector<Spread>>> spreads() const;

private:
    // Measures the places of the queue with scratch until none is left or
    // the sweep is abandoned; returns false when memory ran out first, what
    // scratch held then released for the threads left.
    bool work(SpreadScratch& scratch);
    // Leaves every place that is not measured, one that a thread claimed
    // before its memory ran out, to be claimed again, and starts the queue
    // over; returns whether there was one.
    bool reopenUnmeasured();
    void measurePlace(std::size_t place, SpreadScratch& scratch);
    bool claim(std::size_t place);
    void keep(std::size_t place, Spread spread);
    // Where n stands among the distinct sizes, or distinctSizes() when it is not one.
    std::size_t positionOf(std::int32_t n) const;
    // The values reduced and buckets counted to measure n under every hash,
    // directly, or, where it folds, from the counters of multiple.
    std::uint64_t workOf(std::int32_t n, std::optional<std::int32_t> multiple) const;
    // The place in the queue of the h-th hash at the size at position.
    std::size_t placeOf(std::size_t position, std::size_t h) const { return position * hashes_.size() + h; }

    const KeyValues& values_;
    std::vector<Hash> hashes_;
    std::span<const std::int32_t> sizes_;
    std::vector<std::int32_t> distinct_;           // largest first
    std::vector<std::optional<Spread>> measured_;  // at placeOf; each written by the one thread that claimed it
    std::unique_ptr<std::atomic<bool>[]> claimed_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> abandoned_{false};
    SizesMeasured* progress_ = nullptr;
    std::function<void()> onMeasured_;
};

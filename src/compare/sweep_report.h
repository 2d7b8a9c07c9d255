// The report for people on many sizes: one line per size with each hash's
// uniformity as a bar on one scale and, when it is measured, myHash2's
// reach, then the best and the worst size of each hash among those that can
// tell hashes apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "compare/measure.h"

class OutputSink;

// What a sweep keeps of one hash at one size.
struct SweepCell {
    std::optional<double> uniformity;
    bool nearRandom;  // within 2 standard deviations of a uniform random hash
    bool moreEven;    // more than 2 standard deviations more even than one
    bool canTell;     // more than one bucket and more than one key: can tell hashes apart
};

// What a sweep keeps of each size.
struct SweepRow {
    std::int32_t size;
    std::vector<SweepCell> cells;  // each hash's, in the order of the spreads
    std::uint64_t negative;        // myHash2's keys with a negative index; 0 when it is not measured
    std::uint64_t reachable;       // myHash2's reachable buckets; size when it is not measured
};

// spreads: each hash's at one size.
SweepRow sweepRow(std::span<const Spread> spreads);

// rows: one per size, each with a cell per hash of hashes.
void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, std::span<const Hash> hashes,
                      const std::vector<SweepRow>& rows, std::size_t width);

// The report for people on many sizes: one line per size with both
// uniformities as bars on one scale and myHash2's reach, then the best and
// the worst size of each hash among those that can tell hashes apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "compare/measure.h"

class OutputSink;

// What a sweep keeps of each size, for each hash in measuredHashes' order.
struct SweepRow {
    std::int32_t size;
    std::optional<double> uniformity[2];
    bool nearRandom[2];       // within 2 standard deviations of a uniform random hash
    bool moreEven[2];         // more than 2 standard deviations more even than one
    bool canTell[2];          // more than one bucket and more than one key: can tell hashes apart
    std::uint64_t negative;   // myHash2's keys with a negative index
    std::uint64_t reachable;  // myHash2's reachable buckets
};

// spreads: each hash's at one size.
SweepRow sweepRow(const std::array<Spread, 2>& spreads);

void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, const std::vector<SweepRow>& rows,
                      std::size_t width);

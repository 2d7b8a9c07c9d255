// The measures of spread.h as text: CSV rows for programs, and reports for
// people that fit a given number of columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "compare/fullest.h"
#include "compare/spread.h"

class OutputSink;

// The CSV header, then one row per size and hash. Counts are plain
// integers; floating-point figures are in the shortest form that reads back
// as the same double; an undefined figure is empty.
void writeCsvHeader(OutputSink& out);
void writeCsvRow(OutputSink& out, const Spread& spread);

// What a one-size report shows of each hash's fullest buckets: the one
// fullest, cut to a line, or each of several with every word.
struct FullestShown {
    std::array<std::vector<FullBucket>, 2> buckets;  // myHash's, myHash2's, fullest first
    bool everyWord = false;                          // --fullest: every word of every bucket, wrapped
    std::uint64_t asked = 1;                         // how many buckets were asked for
};

// One size: both hashes side by side beside a uniform random hash, a verdict
// on each, the chain lengths of both beside a random hash's, and the keys in
// the fullest buckets.
void writeSizeReport(OutputSink& out, const Spread& first, const Spread& second, const FullestShown& fullest,
                     std::size_t width);

// What a sweep over many sizes keeps of each size.
struct SweepRow {
    std::int32_t size;
    std::optional<double> uniformity[2];  // myHash, myHash2
    bool nearRandom[2];                   // within 2 standard deviations of a uniform random hash
    bool moreEven[2];                     // more than 2 standard deviations more even than one
    bool telling[2];                      // more than one bucket and more than one key: can tell hashes apart
    std::uint64_t negative;               // myHash2's keys with a negative index
    std::uint64_t reachable;              // myHash2's reachable buckets
};

SweepRow sweepRow(const Spread& first, const Spread& second);

// Many sizes: one line per size with both uniformities as bars on one scale,
// then the best and the worst size of each hash among those that can tell
// hashes apart.
void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, const std::vector<SweepRow>& rows,
                      std::size_t width);

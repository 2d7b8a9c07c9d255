// The report for people on one size: both hashes side by side beside a
// uniform random hash, a verdict on each, the chain lengths of both beside a
// random hash's, and the keys in the fullest buckets, every line within the
// width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compare/fullest.h"
#include "compare/measure.h"

class OutputSink;

// What a one-size report shows of each hash's fullest buckets: the one
// fullest, cut to a line, or each of several with every word.
struct FullestShown {
    std::array<std::vector<FullBucket>, 2> buckets;  // each hash's, fullest first
    bool everyWord = false;                          // --fullest: every word of every bucket, wrapped
    std::uint64_t asked = 1;                         // how many buckets were asked for
};

// spreads: each hash's at the one size, in measuredHashes' order.
void writeSizeReport(OutputSink& out, const std::array<Spread, 2>& spreads, const FullestShown& fullest,
                     std::size_t width);

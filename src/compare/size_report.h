// The report for people on one size: the hashes side by side beside a
// uniform random hash, a verdict on each, the chain lengths of each beside a
// random hash's, and the keys in the fullest buckets, every line within the
// width; panels that do not fit side by side stand one under another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "compare/fullest.h"
#include "compare/measure.h"

class OutputSink;

// What a one-size report shows of each hash's fullest buckets: the one
// fullest, cut to a line, or each of several with every word.
struct FullestShown {
    std::vector<std::vector<FullBucket>> buckets;  // each hash's, fullest first, in the order of the spreads
    bool everyWord = false;                        // --fullest: every word of every bucket, wrapped
    std::uint64_t asked = 1;                       // how many buckets were asked for
};

// spreads: each hash's at the one size, in the order they are shown.
void writeSizeReport(OutputSink& out, std::span<const Spread> spreads, const FullestShown& fullest, std::size_t width);

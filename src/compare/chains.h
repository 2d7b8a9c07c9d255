// The rows of a chain-length table: for each chain length, or group of
// lengths, the buckets of each hash that hold so many keys, the keys they
// hold, and the buckets a uniform random hash would give.
//
// Rows run from the shortest length any column has to the longest. Each
// length has a row of its own while at most maxRows rows are needed; else
// lengths are grouped, either in groups of one width (which suits a high
// load, where chains cluster around it) or alone up to 15 and then in groups
// of doubling width (which suits a long tail), whichever leaves more rows
// with something in them. A run of rows where no column has a bucket is one
// gap row, so that no row is ever left out unmarked; its random column is
// the sum of the expectations too small to show in the rows it stands for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compare/measure.h"

struct ChainRow {
    bool gap = false;                    // stands for rows where no hash has a bucket
    std::uint64_t first = 0, last = 0;   // the lengths it stands for, a gap's too
    std::vector<std::uint64_t> buckets;  // each hash's, in the order of the spreads
    std::vector<std::uint64_t> keys;
    double expected = 0;  // buckets of a uniform random hash
};

// How a row is labelled: "..." for a gap, else its length or its first and
// last, "16-31".
std::string rowLabel(const ChainRow& row);

constexpr std::size_t maxChainRows = 24;

// A random column has a length while it expects at least this many buckets
// of it, the least that shows as 0.1.
constexpr double shownExpectation = 0.05;

// spreads: each hash's at one size, with their chain lengths.
std::vector<ChainRow> chainRows(std::span<const Spread> spreads);

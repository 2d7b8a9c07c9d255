// The measures of spread.h as text: CSV rows for programs, and reports for
// people that fit a given number of columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "spread.h"

class OutputSink;

// The CSV header, then one row per size and hash. Counts are plain
// integers; load, expected_empty and uniformity have at least six
// significant digits, in plain decimal; an undefined uniformity is empty.
void writeCsvHeader(OutputSink& out);
void writeCsvRow(OutputSink& out, const Spread& spread);

// One size: both hashes side by side beside a uniform random hash, then the
// chain lengths of both as bars.
void writeSizeReport(OutputSink& out, const Spread& first, const Spread& second, std::size_t width);

// What a sweep over many sizes keeps of each size.
struct SweepRow {
    std::int32_t size;
    std::optional<double> uniformity[2];  // myHash, myHash2
    std::uint64_t negative;               // myHash2's keys with a negative index
};

SweepRow sweepRow(const Spread& first, const Spread& second);

// Many sizes: one line per size with both uniformities as bars on one scale,
// then the best and the worst size of each hash.
void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, const std::vector<SweepRow>& rows,
                      std::size_t width);

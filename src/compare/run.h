// What hashchain-compare makes of the keys it has read: the measures, and
// the outputs written from them, for the program and for the web page alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compare/keyset.h"
#include "compare/measure.h"
#include "compare/plan.h"
#include "compare/size_report.h"
#include "compare/svg.h"
#include "compare/sweep.h"
#include "compare/values.h"
#include "core/io.h"

// Everything the output is made from, measured before a byte of it is
// written: one spread per hash and size; for one size, with chain lengths
// (for a report or a picture) and, for a report, the fullest buckets, found
// in the same count.
struct Measures {
    KeyValues values;
    std::vector<std::vector<Spread>> spreads;  // spreads[h][i]: the plan's h-th hash at its i-th size
    FullestShown fullest;
    bool oneSize;  // measured as one size, chain lengths kept

    // Each hash's spread at the i-th size.
    std::vector<Spread> atSize(std::size_t i) const;
};

// What a run of many sizes tells as it goes, for a progress report; either
// may be empty.
struct MeasureWatch {
    // Told how many distinct sizes there are; returns the counter to count
    // each (size, hash) measured in, or nothing.
    std::function<SizesMeasured*(std::uint64_t sizes)> measuring;
    // Called after each (size, hash) is measured, on the thread that measured it.
    std::function<void()> onMeasured;
};

// Measures the keys at the plan's sizes (at least one: a plan readied for
// the keys), as the outputs it asks for need them.
Measures measure(const KeySet& keys, const Plan& plan, const MeasureWatch& watch = {});

// The report for people, width columns wide.
void writeReport(OutputSink& out, const Measures& m, const Plan& plan, std::size_t width);

// The CSV: its header, then a row for each size and hash.
void writeCsv(OutputSink& out, const Measures& m, const Plan& plan);

// The input as a picture's title names it: the files, standard input as such ("-").
std::string inputName(const std::vector<std::string>& files);

// The picture of the measures, titled with the files measured ("-" standing
// for standard input), a sweep's points marked as marks says.
void drawPicture(OutputSink& out, const Measures& m, const std::vector<std::string>& files,
                 PictureMarks marks = PictureMarks::none);

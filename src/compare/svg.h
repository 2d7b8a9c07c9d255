// The measures as a picture: a self-contained SVG 1.1 file, with no script,
// no foreignObject, no reference outside itself and only generic font
// names, so that it opens in any browser and renders with rsvg-convert.
//
// For several sizes, uniformity against table size for each hash on a
// logarithmic uniformity axis, with the band of 2 standard deviations of a
// uniform random hash either side of 1 shaded and the powers of two marked;
// the size axis is linear, or logarithmic when the sizes span more than two
// decades. However many sizes there are, each hash is drawn as at most one
// pair of a least and a greatest uniformity per pixel column, so that 100,000
// sizes make a file of a few tens of kilobytes.
//
// For one size, the chain lengths of each hash beside a uniform random
// hash's, as bars on a logarithmic axis of buckets, in the rows the report
// has.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compare/measure.h"
#include "compare/picture.h"

class OutputSink;

// What a sweep's picture marks beside what it draws: nothing, as the
// program writes it; or, for the page, which offers to open them, the
// sizes of each series: each point drawn with the size and the hash it
// stands for (data-open-size and data-open-hash, the size of the greatest
// uniformity of its pixel column), and each series's line with its hash
// and a point for each pixel it passes through that a size measured stands
// at, the size of the greatest uniformity there (data-open-hash, and
// data-open-points, "x,y,size" each, apart by spaces).
enum class PictureMarks { none, sizes };

// spreads[h][i]: the h-th hash's spread at the i-th size, one series per
// hash in that order.
void writeSweepPicture(OutputSink& out, const PictureTitle& title, const std::vector<std::vector<Spread>>& spreads,
                       PictureMarks marks = PictureMarks::none);

// spreads: each hash's at one size, with their chain lengths.
void writeChainPicture(OutputSink& out, const PictureTitle& title, std::span<const Spread> spreads);

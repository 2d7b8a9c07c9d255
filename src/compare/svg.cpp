/*
 * Turns measured spreads into two SVG pictures: uniformity against table size for a sweep, and
 * bars of chain lengths for one size. Both work out their scales from the data first, then hand
 * elements to a Picture between begin() and end(), and what is added later is painted over what
 * came before. In a sweep one SweepAxes, built from every hash's spreads, places the frame, the
 * random band and each series, so that a size falls in the same pixel column in all of them. Sizes
 * that share a column are merged there, which bounds the drawing by its width and not by the
 * number of sizes. Both pictures need at least one hash, and a sweep at least one size for each.
 */
#include "compare/svg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "compare/chains.h"
#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/mathfn.h"

namespace {

using namespace svg;

// The colour of each hash, its row's, of a uniform random hash and of the
// lines at powers of two: those of matplotlib's default cycle. The class of
// each one's elements names its series: the hash's name, or "random". No
// hash takes the others' colours, by which the page also tells its series.
constexpr std::string_view randomColour = "#7f7f7f";
constexpr std::string_view powerOfTwoColour = "#9467bd";
static_assert(std::none_of(hashTraits.begin(), hashTraits.end(),
                           [](const HashTraits& traits) {
                               return traits.colour == randomColour || traits.colour == powerOfTwoColour;
                           }),
              "a hash's colour is its own");

std::string_view colourOf(Hash hash) {
    return traitsOf(hash).colour;
}

// myHash2's keys with a negative index, when it is among spreads.
std::uint64_t negativeOfMyHash2(std::span<const Spread> spreads) {
    // The result is 0 both when no hash here reduces signed and when the one that does gave no
    // negative index; the caller adds its note only above 0, so the two need not be told apart.
    for (const Spread& s : spreads) {
        if (reducesSigned(s.hash)) return s.negative;
    }
    return 0;
}

// The least and the greatest of some values in each pixel column.
using Columns = std::map<int, std::pair<double, double>>;

void addToColumn(Columns& columns, int column, double low, double high) {
    // try_emplace leaves an entry that is already there as it was, so the first range is stored
    // whole and later ones only widen it: 0.9 to 0.9 and then 1.2 to 1.2 gives 0.9 to 1.2.
    const auto [it, added] = columns.try_emplace(column, low, high);
    if (!added) {
        it->second.first = std::min(it->second.first, low);
        it->second.second = std::max(it->second.second, high);
    }
}

}  // namespace

namespace {

// The scales of a sweep's picture: table size across, linear or, over more
// than two decades, logarithmic; uniformity up, logarithmic, with at least a
// span of 1.1 and a margin of a twentieth of it either side.
struct SweepAxes {
    // Both map a value to a pixel coordinate. y runs from plotBottom to plotTop because SVG's
    // vertical coordinate grows downward, so a greater uniformity gets a smaller coordinate.
    Scale x, y;
    bool logX;

    explicit SweepAxes(const std::vector<std::vector<Spread>>& spreads) : x{}, y{}, logX(false) {
        double xLow = spreads[0].front().size, xHigh = xLow;
        // Starting from 1 keeps the line of a random hash inside the axis, even when every
        // uniformity lies to one side of it.
        double yLow = 1, yHigh = 1;
        for (const std::vector<Spread>& hashSpreads : spreads) {
            for (const Spread& s : hashSpreads) {
                xLow = std::min<double>(xLow, s.size);
                xHigh = std::max<double>(xHigh, s.size);
                // A logarithmic axis has no place for 0, and a spread with no key in the table has
                // no uniformity at all; neither moves the limits, but the size still counts for
                // the x axis.
                if (const std::optional<double> u = s.uniformity(); u && *u > 0) {
                    yLow = std::min(yLow, *u);
                    yHigh = std::max(yHigh, *u);
                }
            }
        }
        for (const Spread& s : spreads[0]) {  // the band of a random hash, the same for every hash
            if (const std::optional<double> sd = s.uniformitySd()) {
                yHigh = std::max(yHigh, 1 + 2 * *sd);
                // With few keys the lower edge can reach 0 or less, as at a deviation of 0.6,
                // where the band is -0.2 to 2.2. Such an edge has no logarithm, so only the upper
                // one widens the axis.
                if (1 - 2 * *sd > 0) yLow = std::min(yLow, 1 - 2 * *sd);
            }
        }
        // A single size would leave the axis without width, so it is widened by one either side:
        // 1000 gives 999 to 1001. Size 1 gives 1 to 2, since the low end must stay above 0 for the
        // ratio below.
        if (xLow == xHigh) {
            xLow = std::max(1.0, xLow - 1);
            xHigh += 1;
        }
        logX = xHigh / xLow > 100;
        // From here on the limits are handled as logarithms, so the span is in decades and the
        // margin looks the same above and below. When every value is 1, the span is log10(1.1),
        // about 0.041, and the axis runs from about 0.949 to 1.054.
        const double span = std::max(mathfn::log10(yHigh / yLow), mathfn::log10(1.1));
        const double centre = (mathfn::log10(yHigh) + mathfn::log10(yLow)) / 2;
        x = {xLow, xHigh, logX, plotLeft, plotRight};
        y = {mathfn::exp10(centre - span * 0.55), mathfn::exp10(centre + span * 0.55), true, plotBottom, plotTop};
    }

    // The cast drops the fraction, so all sizes within one pixel share a column, and the clamp
    // keeps a size at either end of the axis from giving a column outside 0 to plotColumns.
    int columnOf(double size) const { return std::clamp(static_cast<int>(x(size) - plotLeft), 0, plotColumns); }
    static double pixelOf(int column) { return plotLeft + column + 0.5; }
    // Raising u to the axis's low end before scaling keeps 0 and negative values away from the
    // logarithm; the outer clamp then holds the result within the plot.
    double clampY(double u) const { return std::clamp(y(std::max(u, y.low)), plotTop, plotBottom); }
};

void drawSweepFrame(Picture& picture, const PictureTitle& title, const SweepAxes& axes,
                    const std::vector<std::vector<Spread>>& spreads) {
    picture.begin(Heading("Uniformity by table size", title));
    std::vector<std::pair<std::string, std::string>> legend;
    for (const std::vector<Spread>& hashSpreads : spreads) {
        const Hash hash = hashSpreads.front().hash;
        legend.emplace_back(lineSwatch(colourOf(hash)), std::string(hashName(hash)));
    }
    legend.emplace_back(boxSwatch(randomColour, "fill-opacity=\"0.25\""),
                        "uniform random, within 2 standard deviations");
    legend.emplace_back(lineSwatch(powerOfTwoColour, "stroke-dasharray=\"4 3\""), "power of two");
    picture.legend(legend);
    const Scale& x = axes.x;
    picture.axes(x, axes.logX ? logTicks(x.low, x.high) : linearTicks(x.low, x.high, true),
                 axes.logX ? "table size (log scale)" : "table size", axes.y, logTicks(axes.y.low, axes.y.high),
                 "uniformity (log scale)");
    std::uint64_t withNegative = 0;
    for (const std::vector<Spread>& hashSpreads : spreads) {
        if (!reducesSigned(hashSpreads.front().hash)) continue;
        // This counts sizes, not keys: negative counts of 3, 0 and 5 at three sizes give 2.
        withNegative = static_cast<std::uint64_t>(
            std::count_if(hashSpreads.begin(), hashSpreads.end(), [](const Spread& s) { return s.negative > 0; }));
    }
    if (withNegative > 0) {
        picture.note("myHash2 gave keys a negative index at " + counted(withNegative, "size", "sizes") +
                     ": they are left out of its uniformity there");
    }
}

// The band of a random hash, its edges per pixel column, its middle line at
// 1, and the powers of two.
void drawRandomBand(Picture& picture, const SweepAxes& axes, const std::vector<Spread>& spreads) {
    Columns band;
    for (const Spread& s : spreads) {
        if (const std::optional<double> sd = s.uniformitySd()) {
            // The lower edge may be 0 or negative, so it is cut at the bottom of the axis. Where
            // several sizes share a column, the widest edges are kept.
            addToColumn(band, axes.columnOf(s.size), std::max(1 - 2 * *sd, axes.y.low),
                        std::min(1 + 2 * *sd, axes.y.high));
        }
    }
    if (!band.empty()) {
        std::string points;
        // The outline follows the upper edges from left to right, then the lower ones back from
        // right to left, so the polygon closes without crossing itself. This relies on the map
        // holding its columns in ascending order.
        for (const auto& [column, edges] : band) {
            points += coordinate(SweepAxes::pixelOf(column)) + "," + coordinate(axes.clampY(edges.second)) + " ";
        }
        for (auto it = band.rbegin(); it != band.rend(); ++it) {
            points += coordinate(SweepAxes::pixelOf(it->first)) + "," + coordinate(axes.clampY(it->second.first)) + " ";
        }
        picture.add("<polygon class=\"random\" points=\"" + points + "\" fill=\"" + std::string(randomColour) +
                    "\" fill-opacity=\"0.25\" stroke=\"" + std::string(randomColour) + "\" stroke-opacity=\"0.5\"/>");
    }
    picture.line(plotLeft, axes.clampY(1), plotRight, axes.clampY(1), randomColour, "stroke-dasharray=\"2 2\"");
    // p is a double, so doubling it past the greatest 32-bit size cannot overflow, and powers of
    // two stay exact. On an axis from 100 to 1000 the lines fall at 128, 256 and 512.
    for (double p = 1; p <= axes.x.high; p *= 2) {
        if (p >= axes.x.low) {
            picture.line(axes.x(p), plotTop, axes.x(p), plotBottom, powerOfTwoColour, "stroke-dasharray=\"4 3\"");
        }
    }
}

// The sizes a series's line stands for, as PictureMarks::sizes gives them:
// a point for each pixel a size is drawn at, of the size of the greatest
// uniformity there, in the order of the pixels, column by column.
std::string sizePoints(const SweepAxes& axes, const std::vector<Spread>& spreads) {
    struct AtPixel {
        double uniformity;
        std::int32_t size;
    };
    // The key is column, then pixel row, so walking the map gives the points from left to right
    // and, within a column, from top to bottom.
    std::map<std::pair<int, int>, AtPixel> pixels;
    for (const Spread& s : spreads) {
        const std::optional<double> u = s.uniformity();
        if (!u || *u <= 0) continue;
        const auto [it, added] =
            pixels.try_emplace({axes.columnOf(s.size), static_cast<int>(axes.clampY(*u))}, AtPixel{*u, s.size});
        // Only a strictly greater uniformity replaces the size, so of equal ones the first in the
        // list stays.
        if (!added && *u > it->second.uniformity) it->second = {*u, s.size};
    }
    std::string points;
    for (const auto& [pixel, at] : pixels) {
        if (!points.empty()) points += ' ';
        points += coordinate(SweepAxes::pixelOf(pixel.first)) + "," + coordinate(axes.clampY(at.uniformity)) + "," +
                  decimal(at.size);
    }
    return points;
}

// One hash as the least and greatest uniformity of each pixel column, and a
// point for each column when there are few.
void drawHashSeries(Picture& picture, const SweepAxes& axes, const std::vector<Spread>& spreads, PictureMarks marks) {
    const std::string name(hashName(spreads.front().hash));
    const std::string colour(colourOf(spreads.front().hash));
    Columns columns;
    std::map<int, std::int32_t> topSizes;  // the size of each column's greatest uniformity
    for (const Spread& s : spreads) {
        if (const std::optional<double> u = s.uniformity(); u && *u > 0) {
            const int column = axes.columnOf(s.size);
            const auto top = columns.find(column);
            // This must come before addToColumn, which raises the column's maximum: afterwards *u
            // could no longer exceed it, and the recorded size would go stale.
            if (top == columns.end() || *u > top->second.second) topSizes[column] = s.size;
            addToColumn(columns, column, *u, *u);
        }
    }
    // A hash with no positive uniformity at any size gets no line, though the legend still names
    // it.
    if (columns.empty()) return;
    std::string path;
    // In each column the line visits the greatest value, drops to the least when they differ, and
    // goes on to the next column's greatest. A column of 0.9 to 1.2 followed by one of 1.0 alone
    // gives M at 1.2, L at 0.9, L at 1.0.
    for (const auto& [column, range] : columns) {
        const std::string at = coordinate(SweepAxes::pixelOf(column));
        path += (path.empty() ? "M" : " L") + at + "," + coordinate(axes.clampY(range.second));
        if (range.first != range.second) path += " L" + at + "," + coordinate(axes.clampY(range.first));
    }
    const std::string sizes = marks == PictureMarks::sizes ? " data-open-hash=\"" + name + "\" data-open-points=\"" +
                                                                 sizePoints(axes, spreads) + "\""
                                                           : "";
    picture.add("<path class=\"" + name + "\" d=\"" + path + "\" fill=\"none\" stroke=\"" + colour +
                "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"" + sizes + "/>");
    // The limit is on columns, not sizes: 5,000 sizes falling in 80 columns still get 80 circles.
    // Above it, the sizes are carried by the line's data-open-points alone.
    if (columns.size() > 100) return;  // too many to mark each
    for (const auto& [column, range] : columns) {
        const std::string opens = marks == PictureMarks::sizes ? " data-open-size=\"" + decimal(topSizes[column]) +
                                                                     "\" data-open-hash=\"" + name + "\""
                                                               : "";
        picture.add("<circle class=\"" + name + "\" cx=\"" + coordinate(SweepAxes::pixelOf(column)) + "\" cy=\"" +
                    coordinate(axes.clampY(range.second)) + "\" r=\"2.5\" fill=\"" + colour + "\"" + opens + "/>");
    }
}

}  // namespace

void writeSweepPicture(OutputSink& out, const PictureTitle& title, const std::vector<std::vector<Spread>>& spreads,
                       PictureMarks marks) {
    const SweepAxes axes(spreads);
    Picture picture(out);
    drawSweepFrame(picture, title, axes, spreads);
    drawRandomBand(picture, axes, spreads[0]);
    // The series come after the band so that their lines lie on top of it, and a later hash covers
    // an earlier one where they meet.
    for (const std::vector<Spread>& hashSpreads : spreads) drawHashSeries(picture, axes, hashSpreads, marks);
    picture.end();
}

void writeChainPicture(OutputSink& out, const PictureTitle& title, std::span<const Spread> spreads) {
    const std::vector<ChainRow> rows = chainRows(spreads);
    const Spread& first = spreads[0];
    // Starting from 1 keeps the logarithm below at 0 or more, so the axis always reaches above one
    // bucket.
    double most = 1;
    for (const ChainRow& row : rows) {
        if (row.gap) continue;  // drawn as a label alone
        for (const std::uint64_t buckets : row.buckets) most = std::max(most, static_cast<double>(buckets));
        most = std::max(most, row.expected);
    }
    // The low end of 0.1 gives a count of one bucket a bar a full decade high, and leaves room for
    // expected counts below 1. The small addition lifts an exact power of ten to the next decade,
    // so the tallest bar stays short of the top: 999 gives an axis up to 1000, but 1000 gives one
    // up to 10000.
    const double lowest = 0.1, highest = mathfn::exp10(std::ceil(mathfn::log10(most) + 1e-9));
    const Scale y{lowest, highest, true, plotBottom, plotTop};
    const double category = (plotRight - plotLeft) / static_cast<double>(rows.size());
    // The bars fill 0.8 of a row's width, with one more bar than there are hashes, for the random
    // one. With two hashes and rows 60 wide, each bar is 16 wide, starting at 6, 22 and 38 and
    // ending at 54.
    const double bar = category * 0.8 / static_cast<double>(spreads.size() + 1);

    Picture picture(out);
    picture.begin(
        Heading("Chain lengths at " + counted(static_cast<std::uint64_t>(first.size), "bucket", "buckets"), title));
    std::vector<std::pair<std::string, std::string>> legend;
    for (const Spread& s : spreads) legend.emplace_back(boxSwatch(colourOf(s.hash)), std::string(hashName(s.hash)));
    legend.emplace_back(boxSwatch(randomColour), "uniform random (expected)");
    picture.legend(legend);
    // The horizontal scale is nominal and has no ticks, because the rows are categories whose
    // labels are placed one by one below.
    picture.axes(Scale{0, 1, false, plotLeft, plotRight}, {}, "keys in a bucket", y, logTicks(lowest, highest),
                 "buckets (log scale)");
    if (const std::uint64_t negative = negativeOfMyHash2(spreads); negative > 0) {
        picture.note("myHash2 gave " + counted(negative, "key", "keys") + " a negative index: left out of its buckets");
    }
    const bool slanted = rows.size() > 12;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChainRow& row = rows[i];
        const double left = plotLeft + category * static_cast<double>(i);
        const std::string label = rowLabel(row);
        const double centre = left + category / 2;
        if (slanted) {
            // The label ends at the row's centre and is turned about that same point, so its end
            // stays under its bars while the rest runs down to the left, clear of its neighbours.
            picture.text(centre, plotBottom + 14, label, "end",
                         "transform=\"rotate(-40 " + coordinate(centre) + " " + coordinate(plotBottom + 14) + ")\"");
        } else {
            picture.text(centre, plotBottom + 18, label, "middle");
        }
        if (row.gap) continue;
        // A bar for each hash, then the random one.
        for (std::size_t h = 0; h <= spreads.size(); ++h) {
            // The index one past the last hash stands for the random bar, so it must be tested
            // before row.buckets or spreads is read at h.
            const bool random = h == spreads.size();
            const double value = random ? row.expected : static_cast<double>(row.buckets[h]);
            // A count of 0 has no logarithm, and an expected count such as 0.04 lies below the
            // axis, where the height would come out negative; neither gets a bar, but its slot
            // stays blank and the others keep their places.
            if (value < lowest) continue;
            const double top = y(value);
            const std::string name = random ? "random" : std::string(hashName(spreads[h].hash));
            const std::string_view colour = random ? randomColour : colourOf(spreads[h].hash);
            picture.add("<rect class=\"" + name + "\" x=\"" +
                        coordinate(left + category * 0.1 + bar * static_cast<double>(h)) + "\" y=\"" + coordinate(top) +
                        "\" width=\"" + coordinate(bar) + "\" height=\"" + coordinate(plotBottom - top) + "\" fill=\"" +
                        std::string(colour) + "\"/>");
        }
    }
    picture.end();
}

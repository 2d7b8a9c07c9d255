#include "compare/sweep_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "compare/report.h"
#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/mathfn.h"

namespace {

constexpr std::size_t uniformityWidth = 11;

// Whether a hash that reaches only squares is measured: its reach then has a column.
bool measuresMyHash2(std::span<const Hash> hashes) {
    return std::any_of(hashes.begin(), hashes.end(), reachesOnlySquares);
}

// Whether some hash at some size has a cell that is so.
template <typename Is>
bool anyCell(const std::vector<SweepRow>& rows, Is&& is) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const SweepRow& row) { return std::any_of(row.cells.begin(), row.cells.end(), is); });
}

// The line naming the size where the uniformity of hash, at rows' cell h, is
// lowest and the one where it is highest, among the sizes that can tell
// hashes apart; ties go to the first. Where those sizes show one figure, it
// says so, and says "every size" only when no size is left out.
void writeBestAndWorst(OutputSink& out, const std::vector<SweepRow>& rows, Hash hash, std::size_t h,
                       std::size_t width) {
    const SweepRow* bestRow = nullptr;
    const SweepRow* worstRow = nullptr;
    std::size_t telling = 0;  // the sizes that can tell it from another hash
    for (const SweepRow& row : rows) {
        const SweepCell& cell = row.cells[h];
        if (!cell.uniformity || !cell.canTell) continue;
        ++telling;
        if (!bestRow || *cell.uniformity < *bestRow->cells[h].uniformity) bestRow = &row;
        if (!worstRow || *cell.uniformity > *worstRow->cells[h].uniformity) worstRow = &row;
    }
    const std::string name(hashName(hash));
    if (!bestRow) {
        addReportLines(out, paragraph({name + ": no size here where it can be told from any other hash"}, width));
        return;
    }
    const std::string bestText = uniformityText(bestRow->cells[h].uniformity);
    const std::string worstText = uniformityText(worstRow->cells[h].uniformity);
    if (telling == 1) {
        addReportLines(out, paragraph({name + ": uniformity " + bestText + " at size " + decimal(bestRow->size) +
                                       ", the only size here that can tell it from another hash"},
                                      width, 2));
        return;
    }
    if (bestText == worstText) {
        const std::string where =
            telling == rows.size() ? "every size" : "every size here that can tell it from another hash";
        addReportLines(
            out, paragraph({name + ": uniformity " + bestText + " at " + where + ": no best nor worst"}, width, 2));
        return;
    }
    // One line while it fits, else a line for each half, else a figure
    // under its size.
    const std::string best = "best size " + decimal(bestRow->size) + " (uniformity " + bestText + "),";
    const std::string worst = "worst " + decimal(worstRow->size) + " (uniformity " + worstText + ")";
    const std::string whole = name + ": " + best + " " + worst;
    if (whole.size() <= width) {
        addReportLine(out, whole);
        return;
    }
    for (const std::string& half : {name + ": " + best, "  " + worst}) {
        if (half.size() <= width) {
            addReportLine(out, half);
            continue;
        }
        const std::size_t figure = half.find(" (");
        addReportLine(out, half.substr(0, figure));
        addReportLine(out, "  " + half.substr(figure + 1));
    }
}

// One panel of the sweep: each size's uniformity under hash, at rows' cell
// h, a mark where it lies within 2 standard deviations of random and one
// where myHash2 gave keys a negative index, and the bar.
PanelTable::Panel sweepPanel(const std::vector<SweepRow>& rows, Hash hash, std::size_t h, double worstOfAll,
                             std::size_t textWidth) {
    PanelTable::Panel panel{"  " + padLeft(std::string(hashName(hash)), textWidth), {}, {}};
    for (const SweepRow& row : rows) {
        const SweepCell& cell = row.cells[h];
        const std::optional<double>& u = cell.uniformity;
        const bool marked = reducesSigned(hash) && row.negative > 0;
        panel.cells.push_back("  " + padLeft(uniformityText(u), textWidth) +
                              (cell.nearRandom ? "~"
                               : cell.moreEven ? "<"
                                               : " ") +
                              (marked ? "*" : " "));
        panel.bars.push_back(u ? mathfn::log(*u) / mathfn::log(worstOfAll) : 0);
    }
    return panel;
}

// The reach of each size, right-aligned with at least one space before the
// widest figure, so that it never runs into a full bar or, stacked, the size.
PanelTable::Panel reachPanel(const std::vector<SweepRow>& rows) {
    std::size_t widest = 5;
    for (const SweepRow& row : rows) widest = std::max(widest, decimal(row.reachable).size() + 1);
    PanelTable::Panel panel{padLeft("reach", widest), {}, {}};
    for (const SweepRow& row : rows) panel.cells.push_back(padLeft(decimal(row.reachable), widest));
    return panel;
}

// The sweep's table: its uniformity columns as wide as the widest figure when
// the usual width does not fit side by side; the reach when myHash2 is
// measured.
PanelTable sweepTable(std::span<const Hash> hashes, const std::vector<SweepRow>& rows, double worstOfAll,
                      std::size_t width) {
    std::size_t sizeWidth = 4, widest = 0;
    for (const Hash hash : hashes) widest = std::max(widest, hashName(hash).size());
    for (const SweepRow& row : rows) {
        sizeWidth = std::max(sizeWidth, decimal(row.size).size());
        for (const SweepCell& cell : row.cells) widest = std::max(widest, uniformityText(cell.uniformity).size());
    }
    std::vector<std::string> labels;
    labels.reserve(rows.size());
    for (const SweepRow& row : rows) labels.push_back(padLeft(decimal(row.size), sizeWidth));
    PanelTable table(padLeft("size", sizeWidth), labels);
    for (const std::size_t textWidth : {std::max(uniformityWidth, widest), widest}) {
        table = PanelTable(padLeft("size", sizeWidth), labels);
        for (std::size_t h = 0; h < hashes.size(); ++h) {
            table.add(sweepPanel(rows, hashes[h], h, worstOfAll, textWidth));
        }
        if (measuresMyHash2(hashes)) table.add(reachPanel(rows));
        if (table.fitsSideBySide(width)) break;
    }
    return table;
}

// The size where myHash2 reaches the smallest share of its buckets, for the
// sentence that says how its reach caps it; nothing below 3 buckets, where
// every bucket is a square.
const SweepRow* leastReach(const std::vector<SweepRow>& rows) {
    const SweepRow* least = nullptr;
    for (const SweepRow& row : rows) {
        if (row.size < 3) continue;
        const double share = static_cast<double>(row.reachable) / row.size;
        if (!least || share < static_cast<double>(least->reachable) / least->size) least = &row;
    }
    return least;
}

}  // namespace

SweepRow sweepRow(std::span<const Spread> spreads) {
    SweepRow row{spreads[0].size, {}, 0, static_cast<std::uint64_t>(spreads[0].size)};
    row.cells.reserve(spreads.size());
    for (const Spread& s : spreads) {
        const std::optional<double> deviations = s.deviationsFromRandom();
        row.cells.push_back({.uniformity = s.uniformity(),
                             .nearRandom = deviations && std::fabs(*deviations) <= 2,
                             .moreEven = deviations && *deviations<-2, .canTell = s.size> 1 && s.inTable() > 1});
        if (reducesSigned(s.hash)) row.negative = s.negative;
        if (reachesOnlySquares(s.hash)) row.reachable = s.reachable;
    }
    return row;
}

void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, std::span<const Hash> hashes,
                      const std::vector<SweepRow>& rows, std::size_t width) {
    double worstOfAll = 2;
    for (const SweepRow& row : rows) {
        for (const SweepCell& cell : row.cells) worstOfAll = std::max(worstOfAll, cell.uniformity.value_or(1));
    }
    const bool anyNegative = std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.negative > 0; });

    addKeysLine(out, words, keys, ", " + decimal(rows.size()) + " table sizes", width);
    addReportLines(out, paragraph({"Uniformity at each size: 1 is as good as a uniform random hash, larger is",
                                   "worse; ~ marks one within 2 standard deviations of random. The bars grow",
                                   "with its logarithm and are full at " + fixed(worstOfAll, 4) + "."},
                                  width));
    if (anyCell(rows, [](const SweepCell& cell) { return cell.moreEven; })) {
        addReportLines(out,
                       paragraph({"< marks one more even than random, by more than 2 standard deviations."}, width));
    }
    if (anyNegative) {
        addReportLines(out, paragraph({"* myHash2 gave keys a negative index, which no table could hold; they are",
                                       "  left out of its uniformity there."},
                                      width, 2));
    }
    if (const SweepRow* least = measuresMyHash2(hashes) ? leastReach(rows) : nullptr) {
        addReportLines(out, paragraph({"reach: the buckets myHash2 can reach with a square that does not wrap, which",
                                       "cap how even it can be: at " + decimal(least->size) + ", only " +
                                           decimal(least->reachable) + " of " + decimal(least->size) + "."},
                                      width));
    }
    addReportLine(out, "");
    addReportLines(out, sweepTable(hashes, rows, worstOfAll, width).lines(width));
    addReportLine(out, "");
    if (!anyCell(rows, [](const SweepCell& cell) { return cell.canTell; })) {
        addReportLines(out, paragraph({"No size here can tell the hashes apart: each has one bucket, or one key in "
                                       "its buckets, which any hash spreads as well as any other."},
                                      width));
        return;
    }
    for (std::size_t h = 0; h < hashes.size(); ++h) writeBestAndWorst(out, rows, hashes[h], h, width);
}

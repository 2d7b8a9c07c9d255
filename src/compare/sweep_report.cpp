#include "compare/sweep_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "compare/report.h"
#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"

namespace {

constexpr std::size_t uniformityWidth = 11;

// The line naming the size where the hash's uniformity, at rows' column h,
// is lowest and the one where it is highest, among the sizes that can tell
// hashes apart; ties go to the first.
void writeBestAndWorst(OutputSink& out, const std::vector<SweepRow>& rows, std::size_t h, std::size_t width) {
    const SweepRow* bestRow = nullptr;
    const SweepRow* worstRow = nullptr;
    for (const SweepRow& row : rows) {
        if (!row.uniformity[h] || !row.canTell[h]) continue;
        if (!bestRow || *row.uniformity[h] < *bestRow->uniformity[h]) bestRow = &row;
        if (!worstRow || *row.uniformity[h] > *worstRow->uniformity[h]) worstRow = &row;
    }
    const std::string name(hashName(measuredHashes[h]));
    if (!bestRow) {
        addReportLines(out, paragraph({name + ": no size here where it can be told from any other hash"}, width));
        return;
    }
    if (uniformityText(bestRow->uniformity[h]) == uniformityText(worstRow->uniformity[h])) {
        addReportLines(out, paragraph({name + ": uniformity " + uniformityText(bestRow->uniformity[h]) +
                                       " at every size: no best nor worst"},
                                      width, 2));
        return;
    }
    // One line while it fits, else a line for each half, else a figure
    // under its size.
    const std::string best =
        "best size " + std::to_string(bestRow->size) + " (uniformity " + uniformityText(bestRow->uniformity[h]) + "),";
    const std::string worst =
        "worst " + std::to_string(worstRow->size) + " (uniformity " + uniformityText(worstRow->uniformity[h]) + ")";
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

// One panel of the sweep: each size's uniformity, a mark where it lies within
// 2 standard deviations of random and one where myHash2 gave keys a negative
// index, and the bar.
PanelTable::Panel sweepPanel(const std::vector<SweepRow>& rows, std::size_t h, double worstOfAll,
                             std::size_t textWidth) {
    PanelTable::Panel panel{"  " + padLeft(std::string(hashName(measuredHashes[h])), textWidth), {}, {}};
    for (const SweepRow& row : rows) {
        const std::optional<double>& u = row.uniformity[h];
        const bool marked = measuredHashes[h] == Hash::myHash2 && row.negative > 0;
        panel.cells.push_back("  " + padLeft(uniformityText(u), textWidth) +
                              (row.nearRandom[h] ? "~"
                               : row.moreEven[h] ? "<"
                                                 : " ") +
                              (marked ? "*" : " "));
        panel.bars.push_back(u ? std::log(*u) / std::log(worstOfAll) : 0);
    }
    return panel;
}

// The reach of each size, right-aligned with at least one space before the
// widest figure, so that it never runs into a full bar or, stacked, the size.
PanelTable::Panel reachPanel(const std::vector<SweepRow>& rows) {
    std::size_t widest = 5;
    for (const SweepRow& row : rows) widest = std::max(widest, std::to_string(row.reachable).size() + 1);
    PanelTable::Panel panel{padLeft("reach", widest), {}, {}};
    for (const SweepRow& row : rows) panel.cells.push_back(padLeft(std::to_string(row.reachable), widest));
    return panel;
}

// The sweep's table: its uniformity columns as wide as the widest figure when
// the usual width does not fit side by side.
PanelTable sweepTable(const std::vector<SweepRow>& rows, double worstOfAll, std::size_t width) {
    std::size_t sizeWidth = 4, widest = std::string_view("myHash2").size();
    for (const SweepRow& row : rows) {
        sizeWidth = std::max(sizeWidth, std::to_string(row.size).size());
        for (const auto& u : row.uniformity) widest = std::max(widest, uniformityText(u).size());
    }
    std::vector<std::string> labels;
    labels.reserve(rows.size());
    for (const SweepRow& row : rows) labels.push_back(padLeft(std::to_string(row.size), sizeWidth));
    PanelTable table(padLeft("size", sizeWidth), labels);
    for (const std::size_t textWidth : {std::max(uniformityWidth, widest), widest}) {
        table = PanelTable(padLeft("size", sizeWidth), labels);
        for (std::size_t h = 0; h < measuredHashes.size(); ++h) table.add(sweepPanel(rows, h, worstOfAll, textWidth));
        table.add(reachPanel(rows));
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

SweepRow sweepRow(const std::array<Spread, 2>& spreads) {
    const Spread& second = spreads[1];
    SweepRow row{spreads[0].size, {spreads[0].uniformity(), second.uniformity()}, {}, {}, {}, second.negative,
                 second.reachable};
    for (std::size_t h = 0; h < spreads.size(); ++h) {
        const Spread& s = spreads[h];
        const std::optional<double> deviations = s.deviationsFromRandom();
        row.nearRandom[h] = deviations && std::fabs(*deviations) <= 2;
        row.moreEven[h] = deviations && *deviations < -2;
        row.canTell[h] = s.size > 1 && s.inTable() > 1;
    }
    return row;
}

void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, const std::vector<SweepRow>& rows,
                      std::size_t width) {
    double worstOfAll = 2;
    for (const SweepRow& row : rows) {
        for (const auto& u : row.uniformity) worstOfAll = std::max(worstOfAll, u.value_or(1));
    }
    const bool anyNegative = std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.negative > 0; });

    addKeysLine(out, words, keys, ", " + std::to_string(rows.size()) + " table sizes", width);
    addReportLines(out, paragraph({"Uniformity at each size: 1 is as good as a uniform random hash, larger is",
                                   "worse; ~ marks one within 2 standard deviations of random. The bars grow",
                                   "with its logarithm and are full at " + fixed(worstOfAll, 4) + "."},
                                  width));
    if (std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.moreEven[0] || r.moreEven[1]; })) {
        addReportLines(out,
                       paragraph({"< marks one more even than random, by more than 2 standard deviations."}, width));
    }
    if (anyNegative) {
        addReportLines(out, paragraph({"* myHash2 gave keys a negative index, which no table could hold; they are",
                                       "  left out of its uniformity there."},
                                      width, 2));
    }
    if (const SweepRow* least = leastReach(rows)) {
        addReportLines(out,
                       paragraph({"reach: the buckets myHash2 can reach with a square that does not wrap, which",
                                  "cap how even it can be: at " + std::to_string(least->size) + ", only " +
                                      std::to_string(least->reachable) + " of " + std::to_string(least->size) + "."},
                                 width));
    }
    addReportLine(out, "");
    addReportLines(out, sweepTable(rows, worstOfAll, width).lines(width));
    addReportLine(out, "");
    const bool anyTelling =
        std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.canTell[0] || r.canTell[1]; });
    if (!anyTelling) {
        addReportLines(out, paragraph({"No size here can tell the hashes apart: each has one bucket, or one key in "
                                       "its buckets, which any hash spreads as well as any other."},
                                      width));
        return;
    }
    for (std::size_t h = 0; h < measuredHashes.size(); ++h) writeBestAndWorst(out, rows, h, width);
}

#include "report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "io.h"
#include "layout.h"

namespace {

constexpr std::size_t uniformityWidth = 11;

// Room for any figure the reports print in fixed notation: the largest
// double has 309 digits before the point, and the smallest ones printed with
// six significant digits have at most 330 after it.
constexpr std::size_t fixedTextRoom = 400;

std::string fixed(double x, int decimals) {
    char text[fixedTextRoom];
    const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return std::to_string(x);  // never for the figures above; a figure all the same
    }
    return {text, end};
}

// At least six significant digits, never an exponent.
std::string significant(double x) {
    const int magnitude = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    return fixed(x, std::max(0, 5 - magnitude));
}

std::string uniformityText(const std::optional<double>& uniformity) {
    return uniformity ? fixed(*uniformity, 4) : "-";
}

// Adds line to the report without its trailing spaces, and a newline. Unlike
// OutputSink::putLine it writes nothing out until a block is full: a report
// need not go out line by line.
void addReportLine(OutputSink& out, std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.put(line);
    out.put("\n");
    out.flushIfFull();
}

void addReportLines(OutputSink& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) addReportLine(out, line);
}

void putKeysLine(OutputSink& out, std::uint64_t words, std::uint64_t keys, std::string_view rest, std::size_t width) {
    addReportLines(out, paragraph({std::to_string(keys) + " keys (distinct words) of " + std::to_string(words) +
                                   " words read" + std::string(rest)},
                                  width));
}

// The rows of the chain-length picture: lengths 0 to 15 one by one, then
// ranges that double, 16-31, 32-63 and on.
struct LengthRange {
    std::uint64_t first, last;
};

std::vector<LengthRange> lengthRanges(std::uint64_t longest) {
    std::vector<LengthRange> ranges;
    for (std::uint64_t k = 0; k <= longest && k < 16; ++k) ranges.push_back({k, k});
    for (std::uint64_t first = 16; first <= longest; first *= 2) ranges.push_back({first, 2 * first - 1});
    return ranges;
}

std::uint64_t bucketsIn(const Spread& spread, LengthRange range) {
    std::uint64_t buckets = 0;
    for (std::uint64_t k = range.first; k <= range.last && k < spread.chainLengths.size(); ++k) {
        buckets += spread.chainLengths[k];
    }
    return buckets;
}

std::string rangeLabel(LengthRange range) {
    return range.first == range.last ? std::to_string(range.first)
                                     : std::to_string(range.first) + "-" + std::to_string(range.last);
}

void writeChainLengths(OutputSink& out, const Spread& first, const Spread& second, std::size_t width) {
    const std::vector<LengthRange> ranges = lengthRanges(std::max(first.longest, second.longest));
    std::vector<LengthRange> shown;
    for (const LengthRange& range : ranges) {
        if (range.first == range.last || bucketsIn(first, range) > 0 || bucketsIn(second, range) > 0) {
            shown.push_back(range);
        }
    }
    std::size_t labelWidth = 6;
    for (const LengthRange& range : shown) labelWidth = std::max(labelWidth, rangeLabel(range).size());
    std::vector<std::string> labels;
    labels.reserve(shown.size());
    for (const LengthRange& range : shown) labels.push_back(padLeft(rangeLabel(range), labelWidth));
    const std::size_t countWidth = std::max<std::size_t>(7, std::to_string(first.size).size());
    PanelTable table("length", labels);
    const double n = first.size;
    for (const Spread* spread : {&first, &second}) {
        PanelTable::Panel panel{"  " + std::string(hashName(spread->hash)), {}, {}};
        for (const LengthRange& range : shown) {
            const std::uint64_t buckets = bucketsIn(*spread, range);
            const double share = static_cast<double>(buckets) / n;
            panel.cells.push_back("  " + padLeft(std::to_string(buckets), countWidth) + " " +
                                  padLeft(fixed(100 * share, 1) + "%", 6) + " ");
            panel.bars.push_back(share);
        }
        table.add(std::move(panel));
    }
    addReportLines(out, paragraph({"Chain lengths: how many buckets hold that many keys, and their share"}, width));
    addReportLines(out, table.lines(width));
}

}  // namespace

void writeCsvHeader(OutputSink& out) {
    addReportLine(out, "size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative");
}

void writeCsvRow(OutputSink& out, const Spread& s) {
    const std::optional<double> uniformity = s.uniformity();
    addReportLine(out, std::to_string(s.size) + "," + std::string(hashName(s.hash)) + "," + std::to_string(s.words) +
                           "," + std::to_string(s.keys) + "," + significant(s.load()) + "," + std::to_string(s.used) +
                           "," + std::to_string(s.empty()) + "," + significant(s.expectedEmpty()) + "," +
                           std::to_string(s.longest) + "," + (uniformity ? significant(*uniformity) : "") + "," +
                           std::to_string(s.negative));
}

namespace {

// The summary's columns: the labels, then myHash, myHash2 and a uniform
// random hash, each right-aligned with room for a 10-digit count, or for
// "uniform random", and a gap of at least two spaces before it. The widths
// are those the one-size report has always had, so that it reads the same.
constexpr std::size_t summaryLabelWidth = 16;
constexpr std::size_t summaryColumnWidths[3] = {12, 13, 17};

// The summary of one size: a row per measure, a column for each hash and one
// for a uniform random hash.
PanelTable summaryTable(const Spread& first, const Spread& second) {
    const double expectedEmpty = first.expectedEmpty();
    std::vector<std::string> labels;
    for (const char* label : {"used buckets", "empty buckets", "longest chain", "uniformity", "negative index"}) {
        labels.push_back(padRight(label, summaryLabelWidth));
    }
    PanelTable table("", labels);
    const auto column = [](std::string_view header, std::vector<std::string> cells, std::size_t width) {
        for (std::string& cell : cells) cell = padLeft(std::move(cell), width);
        return PanelTable::Panel{padLeft(std::string(header), width), std::move(cells), {}};
    };
    for (int h = 0; h < 2; ++h) {
        const Spread& s = h == 0 ? first : second;
        table.add(column(hashName(s.hash),
                         {std::to_string(s.used), std::to_string(s.empty()), std::to_string(s.longest),
                          uniformityText(s.uniformity()), std::to_string(s.negative)},
                         summaryColumnWidths[h]));
    }
    table.add(column("uniform random",
                     {fixed(first.size - expectedEmpty, 1), fixed(expectedEmpty, 1), "", "1.0000", "0"},
                     summaryColumnWidths[2]));
    return table;
}

}  // namespace

void writeSizeReport(OutputSink& out, const Spread& first, const Spread& second, std::size_t width) {
    putKeysLine(out, first.words, first.keys, "", width);
    addReportLines(out, paragraph({std::to_string(first.size) + " buckets: load " + significant(first.load()) +
                                   " keys per bucket"},
                                  width));
    addReportLine(out, "");
    addReportLines(out, summaryTable(first, second).lines(width));
    for (const Spread* s : {&first, &second}) {
        if (s->negative > 0) {
            addReportLines(out, paragraph({std::string(hashName(s->hash)) + " gave " + std::to_string(s->negative) +
                                               (s->negative == 1 ? " key" : " keys") +
                                               " a negative index, which no table could hold:",
                                           "they are left out of the buckets, the chains and the uniformity."},
                                          width));
        }
    }
    addReportLine(out, "");
    writeChainLengths(out, first, second, width);
}

namespace {

// The line naming the size where the hash's uniformity, at rows' column h,
// is lowest and the one where it is highest; ties go to the first.
void writeBestAndWorst(OutputSink& out, const std::vector<SweepRow>& rows, Hash hash, int h, std::size_t width) {
    const SweepRow* bestRow = nullptr;
    const SweepRow* worstRow = nullptr;
    for (const SweepRow& row : rows) {
        if (!row.uniformity[h]) continue;
        if (!bestRow || *row.uniformity[h] < *bestRow->uniformity[h]) bestRow = &row;
        if (!worstRow || *row.uniformity[h] > *worstRow->uniformity[h]) worstRow = &row;
    }
    const std::string name(hashName(hash));
    if (!bestRow) {
        addReportLines(out, paragraph({name + ": no key lands in any table"}, width));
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

// One panel of the sweep: each size's uniformity, a mark where myHash2 gave
// keys a negative index, and the bar.
PanelTable::Panel sweepPanel(const std::vector<SweepRow>& rows, int h, double worstOfAll, std::size_t textWidth) {
    PanelTable::Panel panel{"  " + padLeft(h == 0 ? "myHash" : "myHash2", textWidth), {}, {}};
    for (const SweepRow& row : rows) {
        const std::optional<double>& u = row.uniformity[h];
        const bool marked = h == 1 && row.negative > 0;
        panel.cells.push_back("  " + padLeft(uniformityText(u), textWidth) + (marked ? "* " : "  "));
        panel.bars.push_back(u ? std::log(*u) / std::log(worstOfAll) : 0);
    }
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
        table.add(sweepPanel(rows, 0, worstOfAll, textWidth));
        table.add(sweepPanel(rows, 1, worstOfAll, textWidth));
        if (table.fitsSideBySide(width)) break;
    }
    return table;
}

}  // namespace

SweepRow sweepRow(const Spread& first, const Spread& second) {
    return {first.size, {first.uniformity(), second.uniformity()}, second.negative};
}

void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, const std::vector<SweepRow>& rows,
                      std::size_t width) {
    double worstOfAll = 2;
    for (const SweepRow& row : rows) {
        for (const auto& u : row.uniformity) worstOfAll = std::max(worstOfAll, u.value_or(1));
    }
    const bool anyNegative = std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.negative > 0; });

    putKeysLine(out, words, keys, ", " + std::to_string(rows.size()) + " table sizes", width);
    addReportLines(out,
                   paragraph({"Uniformity at each size: 1 is as good as a uniform random hash, larger is",
                              "worse. The bars grow with its logarithm and are full at " + fixed(worstOfAll, 4) + "."},
                             width));
    if (anyNegative) {
        addReportLines(out, paragraph({"* myHash2 gave keys a negative index, which no table could hold; they are",
                                       "  left out of its uniformity there."},
                                      width, 2));
    }
    addReportLine(out, "");
    addReportLines(out, sweepTable(rows, worstOfAll, width).lines(width));
    addReportLine(out, "");
    writeBestAndWorst(out, rows, Hash::myHash, 0, width);
    writeBestAndWorst(out, rows, Hash::myHash2, 1, width);
}

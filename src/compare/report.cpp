#include "compare/report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "compare/chains.h"
#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/wordtext.h"

namespace {

constexpr std::size_t uniformityWidth = 11;

// An undefined figure is empty in CSV.
std::string shortestOrEmpty(const std::optional<double>& x) {
    return x ? shortest(*x) : "";
}

std::string fixedOrDash(const std::optional<double>& x, int decimals) {
    return x ? fixed(*x, decimals) : "-";
}

std::string uniformityText(const std::optional<double>& uniformity) {
    return fixedOrDash(uniformity, 4);
}

// A standard deviation in four decimals, or in two significant digits when
// that would show nothing.
std::string deviationText(double sd) {
    if (sd == 0 || sd >= 0.00005) {
        return fixed(sd, 4);
    }
    const int magnitude = static_cast<int>(std::floor(std::log10(sd)));
    return fixed(sd, 1 - magnitude);
}

// Adds line to the report without its trailing spaces.
void addReportLine(OutputSink& out, std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.addLine(line);
}

void addReportLines(OutputSink& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) addReportLine(out, line);
}

void putKeysLine(OutputSink& out, std::uint64_t words, std::uint64_t keys, std::string_view rest, std::size_t width) {
    addReportLines(out, paragraph({counted(keys, "key (distinct word)", "keys (distinct words)") + " of " +
                                   counted(words, "word", "words") + " read" + std::string(rest)},
                                  width));
}

// A word as the reports show it: itself when it reads as itself, else as
// hashchain-explain shows words.
std::string shown(std::string_view word) {
    return isPlainWord(word) ? std::string(word) : showWord(word);
}

// The summary's columns: the labels, then myHash, myHash2 and a uniform
// random hash, each right-aligned with room for a 10-digit count, or for
// "uniform random", and a gap of at least two spaces before it. The widths
// are those the one-size report has always had, so that it reads the same.
constexpr std::size_t summaryLabelWidth = 16;
constexpr std::size_t summaryColumnWidths[3] = {12, 13, 17};

// A column of the summary: the cells right-aligned in width columns, or
// wider, for a gap of two spaces before the widest.
PanelTable::Panel summaryColumn(std::string_view header, std::vector<std::string> cells, std::size_t width) {
    for (const std::string& cell : cells) width = std::max(width, displayWidth(cell) + 2);
    for (std::string& cell : cells) cell = padLeft(std::move(cell), width);
    return {padLeft(std::string(header), width), std::move(cells), {}};
}

// The summary of one size: a row per measure, a column for each hash and one
// for a uniform random hash.
PanelTable summaryTable(const Spread& first, const Spread& second) {
    std::vector<std::string> labels;
    for (const char* label : {"used buckets", "empty buckets", "longest chain", "uniformity", "keys per lookup",
                              "distinct values", "reachable", "negative index", "wrapped square"}) {
        labels.push_back(padRight(label, summaryLabelWidth));
    }
    PanelTable table("", labels);
    for (int h = 0; h < 2; ++h) {
        const Spread& s = h == 0 ? first : second;
        table.add(summaryColumn(
            hashName(s.hash),
            {std::to_string(s.used), std::to_string(s.empty()), std::to_string(s.longest),
             uniformityText(s.uniformity()), fixedOrDash(s.lookupCost(), 4), std::to_string(s.distinctValues),
             std::to_string(s.reachable), std::to_string(s.negative), std::to_string(s.wrapped)},
            summaryColumnWidths[h]));
    }
    const double expectedEmpty = first.expectedEmpty();
    const std::optional<double> sd = first.uniformitySd();
    table.add(summaryColumn("uniform random",
                            {fixed(first.size - expectedEmpty, 1), fixed(expectedEmpty, 1), "",
                             sd ? "1.0000 ± " + deviationText(*sd) : "-", fixedOrDash(first.expectedLookupCost(), 4),
                             fixed(first.expectedDistinct(), 1), std::to_string(first.size), "0", "0"},
                            summaryColumnWidths[2]));
    return table;
}

// How far from random a hash's uniformity lies, in plain words.
std::string verdict(const Spread& s) {
    const std::string name(hashName(s.hash));
    const std::optional<double> deviations = s.deviationsFromRandom();
    if (!deviations) {
        return name + ": no key lands in a bucket, so there is no uniformity to judge.";
    }
    const double d = *deviations;
    if (std::fabs(d) <= 2) {
        return name + ": uniformity within 2 standard deviations of a uniform random hash: as good as chance.";
    }
    // Decimals enough that a figure past 2 never reads as 2.
    int decimals = std::fabs(d) < 100 ? 1 : 0;
    while (decimals < 9 && fixed(std::fabs(d), decimals) == fixed(2, decimals)) ++decimals;
    const std::string count = fixed(std::fabs(d), decimals);
    return d > 0 ? name + ": uniformity " + count + " standard deviations above a uniform random hash."
                 : name + ": uniformity " + count +
                       " standard deviations below a uniform random hash: more even than chance.";
}

void writeChainLengths(OutputSink& out, const Spread& first, const Spread& second, std::size_t width) {
    const std::vector<ChainRow> rows = chainRows(first, second);
    std::vector<std::string> labels;
    labels.reserve(rows.size());
    for (const ChainRow& row : rows) labels.push_back(rowLabel(row));
    std::size_t labelWidth = 6;
    for (const std::string& label : labels) labelWidth = std::max(labelWidth, label.size());
    for (std::string& label : labels) label = padLeft(std::move(label), labelWidth);
    PanelTable table("length", labels);
    const std::size_t bucketWidth = std::max<std::size_t>(7, std::to_string(first.size).size());
    const std::size_t keyWidth = std::max<std::size_t>(4, std::to_string(first.keys).size());
    const auto cell = [&](std::string buckets, std::string bucketShare, std::string keys, std::string keyShare) {
        return "  " + padLeft(std::move(buckets), bucketWidth) + " " + padLeft(std::move(bucketShare), 5) + " " +
               padLeft(std::move(keys), keyWidth) + " " + padLeft(std::move(keyShare), 5);
    };
    for (int h = 0; h < 2; ++h) {
        const Spread& s = h == 0 ? first : second;
        PanelTable::Panel panel{cell("buckets", "%", "keys", "%"), {}, {}, "  " + std::string(hashName(s.hash))};
        for (const ChainRow& row : rows) {
            panel.cells.push_back(row.gap ? ""
                                          : cell(std::to_string(row.buckets[h]),
                                                 percent(row.buckets[h], static_cast<std::uint64_t>(s.size)),
                                                 std::to_string(row.keys[h]), percent(row.keys[h], s.keys)));
        }
        table.add(std::move(panel));
    }
    const std::size_t expectedWidth = std::max<std::size_t>(7, fixed(first.size, 1).size());
    PanelTable::Panel random{"  " + padLeft("buckets", expectedWidth), {}, {}, "  random"};
    for (const ChainRow& row : rows) {
        random.cells.push_back("  " + padLeft(fixed(row.expected, 1), expectedWidth));
    }
    table.add(std::move(random));
    addReportLines(out, paragraph({"Chain lengths: the buckets that hold so many keys and the keys in them, with",
                                   "their shares, beside the buckets a uniform random hash would give"},
                                  width));
    addReportLines(out, table.lines(width));
}

std::string bucketHeading(const FullBucket& bucket) {
    return "bucket " + std::to_string(bucket.bucket) + ", " + counted(bucket.keys, "key:", "keys:");
}

// A cut word keeps at least this many of its bytes, enough to tell it by.
constexpr std::size_t leastBytesShown = 8;

// word as shown, or when that takes more than room columns, cut as
// hashchain-explain cuts a long word, to as many of its first bytes as fit,
// 32 at most; nothing when fewer than leastBytesShown would fit.
std::optional<std::string> shownWithin(std::string_view word, std::size_t room) {
    std::string whole = shown(word);
    if (displayWidth(whole) <= room) return whole;
    const std::size_t least = std::min(word.size(), leastBytesShown);
    for (std::size_t bytes = std::min({word.size(), room, shownWordBytes}); bytes >= least && bytes > 0; --bytes) {
        std::string cut = showWord(word, bytes);
        if (displayWidth(cut) <= room) return cut;
    }
    return std::nullopt;
}

// lead and then as many of words as fit the width, with "... (K more)" for
// the rest. The first word is always shown, cut to fit when it is too wide
// whole, its own "..." then standing for the ellipsis: "lead "qqq"... (K
// more)". Nothing when not even the first word's quotes fit after lead.
std::optional<std::string> cutToWidth(std::string line, const std::vector<std::string_view>& words, std::size_t width) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = shown(words[i]);
        const std::size_t left = words.size() - i - 1;
        const std::string more = left == 0 ? "" : " ... (" + std::to_string(left) + " more)";
        if (displayWidth(line) + 1 + displayWidth(word) + displayWidth(more) <= width) {
            line += " " + word;
            continue;
        }
        if (i > 0) return line + " ... (" + std::to_string(left + 1) + " more)";
        const std::string count = left == 0 ? "" : " (" + std::to_string(left) + " more)";
        const std::size_t used = displayWidth(line) + 1 + displayWidth(count);
        const std::optional<std::string> cut = used < width ? shownWithin(words[i], width - used) : std::nullopt;
        if (!cut) return std::nullopt;
        return line + " " + *cut + count;
    }
    return line;
}

// "name: bucket B, C keys: w1 w2 ...", its words cut to the width with
// "... (K more)"; the words on a line of their own when not even the first
// would fit after the heading.
std::vector<std::string> fullestLines(std::string_view name, const FullBucket& bucket, std::size_t width) {
    const std::string heading = std::string(name) + ": " + bucketHeading(bucket);
    if (std::optional<std::string> line = cutToWidth(heading, bucket.words, width)) {
        return {*line};
    }
    std::vector<std::string> lines = wrap({std::string(name) + ":", bucketHeading(bucket)}, width, 2);
    lines.push_back(cutToWidth(" ", bucket.words, width).value_or(" ..."));
    return lines;
}

void writeFullest(OutputSink& out, const FullestShown& fullest, std::size_t width) {
    if (!fullest.everyWord) {
        addReportLines(out,
                       paragraph({"The fullest bucket of each hash, with its keys in the order first read:"}, width));
        for (std::size_t h = 0; h < 2; ++h) {
            const std::string name(hashName(h == 0 ? Hash::myHash : Hash::myHash2));
            const std::vector<FullBucket>& buckets = fullest.buckets[h];
            addReportLines(out, buckets.empty() ? std::vector<std::string>{name + ": no key lands in any bucket"}
                                                : fullestLines(name, buckets.front(), width));
        }
        return;
    }
    for (std::size_t h = 0; h < 2; ++h) {
        const std::string name(hashName(h == 0 ? Hash::myHash : Hash::myHash2));
        const std::vector<FullBucket>& buckets = fullest.buckets[h];
        if (h > 0) addReportLine(out, "");
        if (buckets.empty()) {
            addReportLine(out, name + ": no key lands in any bucket");
            continue;
        }
        const bool one = buckets.size() == 1;
        const std::string which = buckets.size() == fullest.asked
                                      ? (one ? "The fullest bucket of " + name
                                             : "The " + std::to_string(buckets.size()) + " fullest buckets of " + name)
                                      : (one ? "The one bucket of " + name + " that holds keys"
                                             : "The " + std::to_string(buckets.size()) + " buckets of " + name +
                                                   " that hold keys, fullest first");
        addReportLines(
            out,
            paragraph({which + (one ? ", with its keys" : ", with their keys") + " in the order first read:"}, width));
        for (const FullBucket& bucket : buckets) {
            addReportLine(out, bucketHeading(bucket));
            std::vector<std::string> words;
            words.reserve(bucket.words.size());
            for (const std::string_view word : bucket.words) words.push_back(shown(word));
            for (const std::string& line : wrap(words, width - 2)) addReportLine(out, "  " + line);
        }
    }
}

}  // namespace

void writeCsvHeader(OutputSink& out) {
    addReportLine(out,
                  "size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative,uniformity_sd,"
                  "lookup_cost,distinct_values,expected_distinct,reachable,wrapped");
}

void writeCsvRow(OutputSink& out, const Spread& s) {
    const std::string fields[] = {std::to_string(s.size),
                                  std::string(hashName(s.hash)),
                                  std::to_string(s.words),
                                  std::to_string(s.keys),
                                  shortest(s.load()),
                                  std::to_string(s.used),
                                  std::to_string(s.empty()),
                                  shortest(s.expectedEmpty()),
                                  std::to_string(s.longest),
                                  shortestOrEmpty(s.uniformity()),
                                  std::to_string(s.negative),
                                  shortestOrEmpty(s.uniformitySd()),
                                  shortestOrEmpty(s.lookupCost()),
                                  std::to_string(s.distinctValues),
                                  shortest(s.expectedDistinct()),
                                  std::to_string(s.reachable),
                                  std::to_string(s.wrapped)};
    std::string row = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i) row += "," + fields[i];
    addReportLine(out, row);
}

void writeSizeReport(OutputSink& out, const Spread& first, const Spread& second, const FullestShown& fullest,
                     std::size_t width) {
    putKeysLine(out, first.words, first.keys, "", width);
    addReportLines(out, paragraph({counted(static_cast<std::uint64_t>(first.size), "bucket", "buckets") + ": load " +
                                   significant(first.load()) + " keys per bucket"},
                                  width));
    addReportLine(out, "");
    addReportLines(out, summaryTable(first, second).lines(width));
    addReportLines(out, paragraph({"Keys per lookup: the keys compared, on average, to find a key in the table.",
                                   "Distinct values: the hash's, before it is reduced to a bucket. Reachable:",
                                   "the buckets the hash can reach at this size, whatever the keys, with a",
                                   "square that does not wrap. Wrapped square: the keys whose square wraps",
                                   "past 2147483647, which may land anywhere, or below 0."},
                                  width));
    addReportLine(out, "");
    for (const Spread* s : {&first, &second}) addReportLines(out, paragraph({verdict(*s)}, width, 2));
    for (const Spread* s : {&first, &second}) {
        if (s->negative > 0) {
            addReportLines(out,
                           paragraph({std::string(hashName(s->hash)) + " gave " + counted(s->negative, "key", "keys") +
                                          " a negative index, which no table could hold:",
                                      "they are left out of the buckets, the chains and the uniformity."},
                                     width));
        }
    }
    addReportLine(out, "");
    writeChainLengths(out, first, second, width);
    addReportLine(out, "");
    writeFullest(out, fullest, width);
}

namespace {

// The line naming the size where the hash's uniformity, at rows' column h,
// is lowest and the one where it is highest, among the sizes that can tell
// hashes apart; ties go to the first.
void writeBestAndWorst(OutputSink& out, const std::vector<SweepRow>& rows, Hash hash, int h, std::size_t width) {
    const SweepRow* bestRow = nullptr;
    const SweepRow* worstRow = nullptr;
    for (const SweepRow& row : rows) {
        if (!row.uniformity[h] || !row.telling[h]) continue;
        if (!bestRow || *row.uniformity[h] < *bestRow->uniformity[h]) bestRow = &row;
        if (!worstRow || *row.uniformity[h] > *worstRow->uniformity[h]) worstRow = &row;
    }
    const std::string name(hashName(hash));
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
PanelTable::Panel sweepPanel(const std::vector<SweepRow>& rows, int h, double worstOfAll, std::size_t textWidth) {
    PanelTable::Panel panel{"  " + padLeft(h == 0 ? "myHash" : "myHash2", textWidth), {}, {}};
    for (const SweepRow& row : rows) {
        const std::optional<double>& u = row.uniformity[h];
        const bool marked = h == 1 && row.negative > 0;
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
        table.add(sweepPanel(rows, 0, worstOfAll, textWidth));
        table.add(sweepPanel(rows, 1, worstOfAll, textWidth));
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

SweepRow sweepRow(const Spread& first, const Spread& second) {
    SweepRow row{first.size, {first.uniformity(), second.uniformity()}, {}, {}, {}, second.negative, second.reachable};
    int h = 0;
    for (const Spread* s : {&first, &second}) {
        const std::optional<double> deviations = s->deviationsFromRandom();
        row.nearRandom[h] = deviations && std::fabs(*deviations) <= 2;
        row.moreEven[h] = deviations && *deviations < -2;
        row.telling[h] = s->size > 1 && s->inTable() > 1;
        ++h;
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

    putKeysLine(out, words, keys, ", " + std::to_string(rows.size()) + " table sizes", width);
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
        std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.telling[0] || r.telling[1]; });
    if (!anyTelling) {
        addReportLines(out, paragraph({"No size here can tell the hashes apart: each has one bucket, or one key in "
                                       "its buckets, which any hash spreads as well as any other."},
                                      width));
        return;
    }
    writeBestAndWorst(out, rows, Hash::myHash, 0, width);
    writeBestAndWorst(out, rows, Hash::myHash2, 1, width);
}

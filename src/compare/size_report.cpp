#include "compare/size_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "compare/chains.h"
#include "compare/random.h"
#include "compare/report.h"
#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/mathfn.h"
#include "core/wordtext.h"

namespace {

// A standard deviation in four decimals, or in two significant digits when
// that would show nothing.
std::string deviationText(double sd) {
    if (sd == 0 || sd >= 0.00005) {
        return fixed(sd, 4);
    }
    const int magnitude = static_cast<int>(std::floor(mathfn::log10(sd)));
    return fixed(sd, 1 - magnitude);
}

// The summary's columns: the labels, then each hash and a uniform random
// hash, each right-aligned with room for a 10-digit count, or for "uniform
// random", and a gap of at least two spaces before it. The widths are those
// the one-size report has always had, so that it reads the same: the first
// hash's a column narrower than the others'.
constexpr std::size_t summaryLabelWidth = 16;
constexpr std::size_t firstHashWidth = 12, hashWidth = 13, randomWidth = 17;

// A column of the summary: the cells right-aligned in width columns, or
// wider, for a gap of two spaces before the widest.
PanelTable::Panel summaryColumn(std::string_view header, std::vector<std::string> cells, std::size_t width) {
    for (const std::string& cell : cells) width = std::max(width, displayWidth(cell) + 2);
    for (std::string& cell : cells) cell = padLeft(std::move(cell), width);
    return {padLeft(std::string(header), width), std::move(cells), {}};
}

// A uniform random hash over the keys at the size: it lands every key in a
// bucket, whatever a real hash leaves out, so that its column is the same
// whichever hashes stand beside it, in whatever order.
struct RandomHash {
    std::uint64_t keys;
    std::int32_t size;
};

// The summary's rows: each measure's label, its cell for a hash, and its
// cell for a uniform random hash, which depends on the keys and the size
// alone.
struct SummaryRow {
    std::string_view label;
    std::string (*ofHash)(const Spread& s);
    std::string (*ofRandom)(const RandomHash& r);
};

constexpr SummaryRow summaryRows[] = {
    {"used buckets", [](const Spread& s) { return decimal(s.used); },
     [](const RandomHash& r) { return fixed(r.size - expectedEmpty(r.keys, r.size), 1); }},
    {"empty buckets", [](const Spread& s) { return decimal(s.empty()); },
     [](const RandomHash& r) { return fixed(expectedEmpty(r.keys, r.size), 1); }},
    {"longest chain", [](const Spread& s) { return decimal(s.longest); },
     [](const RandomHash&) { return std::string(); }},
    {"uniformity", [](const Spread& s) { return uniformityText(s.uniformity()); },
     [](const RandomHash& r) { return "1.0000 ± " + deviationText(uniformitySd(r.keys, r.size)); }},
    {"keys per lookup", [](const Spread& s) { return fixedOrDash(s.lookupCost(), 4); },
     [](const RandomHash& r) { return fixed(expectedLookupCost(r.keys, r.size), 4); }},
    {"distinct values", [](const Spread& s) { return decimal(s.distinctValues); },
     [](const RandomHash& r) { return fixed(expectedDistinct(r.keys), 1); }},
    {"reachable", [](const Spread& s) { return decimal(s.reachable); },
     [](const RandomHash& r) { return decimal(r.size); }},
    {"negative index", [](const Spread& s) { return decimal(s.negative); },
     [](const RandomHash&) { return std::string("0"); }},
    {"wrapped square", [](const Spread& s) { return decimal(s.wrapped); },
     [](const RandomHash&) { return std::string("0"); }},
};

// One column's cells: each row's cell, made by the row's cellOf, of what.
template <typename Of>
std::vector<std::string> summaryCells(std::string (*SummaryRow::*cellOf)(const Of&), const Of& what) {
    std::vector<std::string> cells;
    for (const SummaryRow& row : summaryRows) cells.push_back((row.*cellOf)(what));
    return cells;
}

// The summary of one size: a row per measure, a column for each hash and one
// for a uniform random hash over all the keys.
PanelTable summaryTable(std::span<const Spread> spreads) {
    std::vector<std::string> labels;
    for (const SummaryRow& row : summaryRows) labels.push_back(padRight(std::string(row.label), summaryLabelWidth));
    PanelTable table("", labels);
    if (bandsPanels(spreads.size())) table.band();
    for (std::size_t h = 0; h < spreads.size(); ++h) {
        table.add(summaryColumn(hashName(spreads[h].hash), summaryCells(&SummaryRow::ofHash, spreads[h]),
                                h == 0 ? firstHashWidth : hashWidth));
    }
    const RandomHash random{.keys = spreads[0].keys, .size = spreads[0].size};
    table.add(summaryColumn("uniform random", summaryCells(&SummaryRow::ofRandom, random), randomWidth));
    return table;
}

// What the summary's rows mean. Only myHash2 squares, so without it the
// notes say what its rows are for the others.
std::vector<std::string> summaryNotes(std::span<const Spread> spreads) {
    const bool squares =
        std::any_of(spreads.begin(), spreads.end(), [](const Spread& s) { return reachesOnlySquares(s.hash); });
    if (!squares) {
        return {"Keys per lookup: the keys compared, on average, to find a key in the table.",
                "Distinct values: the hash's, before it is reduced to a bucket. Reachable:",
                "the buckets the hash can reach at this size, whatever the keys. Negative",
                "index and wrapped square: myHash2's alone, 0 for every other hash."};
    }
    return {"Keys per lookup: the keys compared, on average, to find a key in the table.",
            "Distinct values: the hash's, before it is reduced to a bucket. Reachable:",
            "the buckets the hash can reach at this size, whatever the keys, with a",
            "square that does not wrap. Wrapped square: the keys whose square wraps",
            "past 2147483647, which may land anywhere, or below 0."};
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

void writeChainLengths(OutputSink& out, std::span<const Spread> spreads, std::size_t width) {
    const std::vector<ChainRow> rows = chainRows(spreads);
    const Spread& first = spreads[0];
    std::vector<std::string> labels;
    labels.reserve(rows.size());
    for (const ChainRow& row : rows) labels.push_back(rowLabel(row));
    std::size_t labelWidth = 6;
    for (const std::string& label : labels) labelWidth = std::max(labelWidth, label.size());
    for (std::string& label : labels) label = padLeft(std::move(label), labelWidth);
    PanelTable table("length", labels);
    if (bandsPanels(spreads.size())) table.band();
    const std::size_t bucketWidth = std::max<std::size_t>(7, decimal(first.size).size());
    const std::size_t keyWidth = std::max<std::size_t>(4, decimal(first.keys).size());
    const auto cell = [&](std::string buckets, std::string bucketShare, std::string keys, std::string keyShare) {
        return "  " + padLeft(std::move(buckets), bucketWidth) + " " + padLeft(std::move(bucketShare), 5) + " " +
               padLeft(std::move(keys), keyWidth) + " " + padLeft(std::move(keyShare), 5);
    };
    for (std::size_t h = 0; h < spreads.size(); ++h) {
        const Spread& s = spreads[h];
        PanelTable::Panel panel{cell("buckets", "%", "keys", "%"), {}, {}, "  " + std::string(hashName(s.hash))};
        for (const ChainRow& row : rows) {
            panel.cells.push_back(row.gap ? ""
                                          : cell(decimal(row.buckets[h]),
                                                 percent(row.buckets[h], static_cast<std::uint64_t>(s.size)),
                                                 decimal(row.keys[h]), percent(row.keys[h], s.keys)));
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
    return "bucket " + decimal(bucket.bucket) + ", " + counted(bucket.keys, "key:", "keys:");
}

// A cut word keeps at least this many of its bytes, enough to tell it by.
constexpr std::size_t leastBytesShown = 8;

// word as shown, or when that takes more than room columns, cut as
// hashchain-explain cuts a long word, to as many of its first bytes as fit,
// 32 at most; nothing when fewer than leastBytesShown would fit.
std::optional<std::string> shownWithin(std::string_view word, std::size_t room) {
    std::string whole = shownWord(word);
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
        const std::string word = shownWord(words[i]);
        const std::size_t left = words.size() - i - 1;
        const std::string more = left == 0 ? "" : " ... (" + decimal(left) + " more)";
        if (displayWidth(line) + 1 + displayWidth(word) + displayWidth(more) <= width) {
            line += " " + word;
            continue;
        }
        if (i > 0) return line + " ... (" + decimal(left + 1) + " more)";
        const std::string count = left == 0 ? "" : " (" + decimal(left) + " more)";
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

void writeFullest(OutputSink& out, std::span<const Spread> spreads, const FullestShown& fullest, std::size_t width) {
    if (!fullest.everyWord) {
        addReportLines(out,
                       paragraph({"The fullest bucket of each hash, with its keys in the order first read:"}, width));
        for (std::size_t h = 0; h < spreads.size(); ++h) {
            const std::string name(hashName(spreads[h].hash));
            const std::vector<FullBucket>& buckets = fullest.buckets[h];
            addReportLines(out, buckets.empty() ? std::vector<std::string>{name + ": no key lands in any bucket"}
                                                : fullestLines(name, buckets.front(), width));
        }
        return;
    }
    for (std::size_t h = 0; h < spreads.size(); ++h) {
        const std::string name(hashName(spreads[h].hash));
        const std::vector<FullBucket>& buckets = fullest.buckets[h];
        if (h > 0) addReportLine(out, "");
        if (buckets.empty()) {
            addReportLine(out, name + ": no key lands in any bucket");
            continue;
        }
        const bool one = buckets.size() == 1;
        const std::string which =
            buckets.size() == fullest.asked
                ? (one ? "The fullest bucket of " + name
                       : "The " + decimal(buckets.size()) + " fullest buckets of " + name)
                : (one ? "The one bucket of " + name + " that holds keys"
                       : "The " + decimal(buckets.size()) + " buckets of " + name + " that hold keys, fullest first");
        addReportLines(
            out,
            paragraph({which + (one ? ", with its keys" : ", with their keys") + " in the order first read:"}, width));
        for (const FullBucket& bucket : buckets) {
            addReportLine(out, bucketHeading(bucket));
            std::vector<std::string> words;
            words.reserve(bucket.words.size());
            for (const std::string_view word : bucket.words) words.push_back(shownWord(word));
            for (const std::string& line : wrap(words, width - 2)) addReportLine(out, "  " + line);
        }
    }
}

}  // namespace

void writeSizeReport(OutputSink& out, std::span<const Spread> spreads, const FullestShown& fullest, std::size_t width) {
    const Spread& first = spreads[0];
    addKeysLine(out, first.words, first.keys, "", width);
    addReportLines(out, paragraph({counted(static_cast<std::uint64_t>(first.size), "bucket", "buckets") + ": load " +
                                   significant(first.load()) + " keys per bucket"},
                                  width));
    addReportLine(out, "");
    addReportLines(out, summaryTable(spreads).lines(width));
    addReportLines(out, paragraph(summaryNotes(spreads), width));
    addReportLine(out, "");
    for (const Spread& s : spreads) addReportLines(out, paragraph({verdict(s)}, width, 2));
    for (const Spread& s : spreads) {
        if (s.negative > 0) {
            addReportLines(out,
                           paragraph({std::string(hashName(s.hash)) + " gave " + counted(s.negative, "key", "keys") +
                                          " a negative index, which no table could hold:",
                                      "they are left out of the buckets, the chains and the uniformity."},
                                     width));
        }
    }
    addReportLine(out, "");
    writeChainLengths(out, spreads, width);
    addReportLine(out, "");
    writeFullest(out, spreads, fullest, width);
}

#include "report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "io.h"

namespace {

constexpr std::size_t uniformityWidth = 11;

std::string fixed(double x, int decimals) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals).ptr;
    return {text, end};
}

// At least six significant digits, never an exponent.
std::string significant(double x) {
    const int magnitude = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    return fixed(x, std::max(0, 5 - magnitude));
}

std::string padLeft(std::string text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(std::string text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string bar(double fraction, std::size_t width) {
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    return std::string(static_cast<std::size_t>(std::lround(clamped * static_cast<double>(width))), '#');
}

std::string uniformityText(const std::optional<double>& uniformity) {
    return uniformity ? fixed(*uniformity, 4) : "-";
}

void putLine(OutputSink& out, std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.put(line);
    out.put("\n");
    out.flushIfFull();
}

void putKeysLine(OutputSink& out, std::uint64_t words, std::uint64_t keys, std::string_view rest) {
    putLine(out, std::to_string(keys) + " keys (distinct words) of " + std::to_string(words) + " words read" +
                     std::string(rest));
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
    std::size_t labelWidth = 6;
    for (const LengthRange& range : ranges) labelWidth = std::max(labelWidth, rangeLabel(range).size());
    const std::size_t countWidth = std::max<std::size_t>(7, std::to_string(first.size).size());
    const std::size_t panelText = 2 + countWidth + 1 + 6 + 1;
    const std::size_t used = labelWidth + 2 * panelText;
    const std::size_t barWidth = width > used ? (width - used) / 2 : 0;
    const std::size_t panelWidth = panelText + barWidth;

    putLine(out, "Chain lengths: how many buckets hold that many keys, and their share");
    putLine(out, padRight("length", labelWidth) + padRight("  " + std::string(hashName(first.hash)), panelWidth) +
                     "  " + std::string(hashName(second.hash)));
    const double n = first.size;
    for (const LengthRange& range : ranges) {
        const std::uint64_t a = bucketsIn(first, range), b = bucketsIn(second, range);
        if (range.first != range.last && a == 0 && b == 0) {
            continue;
        }
        std::string line = padLeft(rangeLabel(range), labelWidth);
        for (const std::uint64_t buckets : {a, b}) {
            const double share = static_cast<double>(buckets) / n;
            line += "  " + padLeft(std::to_string(buckets), countWidth) + " " + padLeft(fixed(100 * share, 1) + "%", 6) +
                    " " + padRight(bar(share, barWidth), barWidth);
        }
        putLine(out, line);
    }
}

std::string tableRow(std::string_view label, const std::string& a, const std::string& b, const std::string& random) {
    return padRight(std::string(label), 16) + padLeft(a, 12) + padLeft(b, 13) + padLeft(random, 17);
}

}  // namespace

void writeCsvHeader(OutputSink& out) {
    putLine(out, "size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative");
}

void writeCsvRow(OutputSink& out, const Spread& s) {
    const std::optional<double> uniformity = s.uniformity();
    putLine(out, std::to_string(s.size) + "," + std::string(hashName(s.hash)) + "," + std::to_string(s.words) + "," +
                     std::to_string(s.keys) + "," + significant(s.load()) + "," + std::to_string(s.used) + "," +
                     std::to_string(s.empty()) + "," + significant(s.expectedEmpty()) + "," +
                     std::to_string(s.longest) + "," + (uniformity ? significant(*uniformity) : "") + "," +
                     std::to_string(s.negative));
}

void writeSizeReport(OutputSink& out, const Spread& first, const Spread& second, std::size_t width) {
    putKeysLine(out, first.words, first.keys, "");
    putLine(out, std::to_string(first.size) + " buckets: load " + significant(first.load()) + " keys per bucket");
    putLine(out, "");
    const double expectedEmpty = first.expectedEmpty();
    putLine(out, tableRow("", std::string(hashName(first.hash)), std::string(hashName(second.hash)), "uniform random"));
    putLine(out, tableRow("used buckets", std::to_string(first.used), std::to_string(second.used),
                          fixed(first.size - expectedEmpty, 1)));
    putLine(out, tableRow("empty buckets", std::to_string(first.empty()), std::to_string(second.empty()),
                          fixed(expectedEmpty, 1)));
    putLine(out, tableRow("longest chain", std::to_string(first.longest), std::to_string(second.longest), ""));
    putLine(out, tableRow("uniformity", uniformityText(first.uniformity()), uniformityText(second.uniformity()),
                          "1.0000"));
    putLine(out, tableRow("negative index", std::to_string(first.negative), std::to_string(second.negative), "0"));
    for (const Spread* s : {&first, &second}) {
        if (s->negative > 0) {
            putLine(out, std::string(hashName(s->hash)) + " gave " + std::to_string(s->negative) +
                             (s->negative == 1 ? " key" : " keys") + " a negative index, which no table could hold:");
            putLine(out, "they are left out of the buckets, the chains and the uniformity.");
        }
    }
    putLine(out, "");
    writeChainLengths(out, first, second, width);
}

namespace {

// The line naming the size where the hash's uniformity, at rows' column h,
// is lowest and the one where it is highest; ties go to the first.
void writeBestAndWorst(OutputSink& out, const std::vector<SweepRow>& rows, Hash hash, int h) {
    const SweepRow* best = nullptr;
    const SweepRow* worst = nullptr;
    for (const SweepRow& row : rows) {
        if (!row.uniformity[h]) continue;
        if (!best || *row.uniformity[h] < *best->uniformity[h]) best = &row;
        if (!worst || *row.uniformity[h] > *worst->uniformity[h]) worst = &row;
    }
    const std::string name(hashName(hash));
    if (!best) {
        putLine(out, name + ": no key lands in any table");
        return;
    }
    putLine(out, name + ": best size " + std::to_string(best->size) + " (uniformity " +
                     uniformityText(best->uniformity[h]) + "), worst " + std::to_string(worst->size) +
                     " (uniformity " + uniformityText(worst->uniformity[h]) + ")");
}

}  // namespace

SweepRow sweepRow(const Spread& first, const Spread& second) {
    return {first.size, {first.uniformity(), second.uniformity()}, second.negative};
}

void writeSweepReport(OutputSink& out, std::uint64_t words, std::uint64_t keys, const std::vector<SweepRow>& rows,
                      std::size_t width) {
    double worstOfAll = 2;
    std::size_t sizeWidth = 4;
    for (const SweepRow& row : rows) {
        for (const auto& u : row.uniformity) worstOfAll = std::max(worstOfAll, u.value_or(1));
        sizeWidth = std::max(sizeWidth, std::to_string(row.size).size());
    }
    const std::size_t panelText = 2 + uniformityWidth + 2;
    const std::size_t used = sizeWidth + 2 * panelText;
    const std::size_t barWidth = width > used ? (width - used) / 2 : 0;
    const bool anyNegative = std::any_of(rows.begin(), rows.end(), [](const SweepRow& r) { return r.negative > 0; });

    putKeysLine(out, words, keys, ", " + std::to_string(rows.size()) + " table sizes");
    putLine(out, "Uniformity at each size: 1 is as good as a uniform random hash, larger is");
    putLine(out, "worse. The bars grow with its logarithm and are full at " + fixed(worstOfAll, 4) + ".");
    if (anyNegative) {
        putLine(out, "* myHash2 gave keys a negative index, which no table could hold; they are");
        putLine(out, "  left out of its uniformity there.");
    }
    putLine(out, "");
    putLine(out, padLeft("size", sizeWidth) + padRight("  " + padLeft("myHash", uniformityWidth), panelText + barWidth) +
                     "  " + padLeft("myHash2", uniformityWidth));
    for (const SweepRow& row : rows) {
        std::string line = padLeft(std::to_string(row.size), sizeWidth);
        for (int h = 0; h < 2; ++h) {
            const std::optional<double>& u = row.uniformity[h];
            const bool marked = h == 1 && row.negative > 0;
            line += "  " + padLeft(uniformityText(u), uniformityWidth) + (marked ? "* " : "  ") +
                    padRight(bar(u ? std::log(*u) / std::log(worstOfAll) : 0, barWidth), barWidth);
        }
        putLine(out, line);
    }
    putLine(out, "");
    writeBestAndWorst(out, rows, Hash::myHash, 0);
    writeBestAndWorst(out, rows, Hash::myHash2, 1);
}

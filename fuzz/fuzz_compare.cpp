// libFuzzer target for hashchain-compare: the size-list parser against a
// plain model of the list, the key scan and the spread measures against a
// direct count with myHash and myHash2, and the fullest buckets against a
// direct grouping of the keys. Then the CSV and the report for people must
// agree on every figure they share, and every report fit its width.
//
// Input: the size list up to the first newline, one control byte, and the
// text, cut into up to three files at places the control byte picks, so that
// words meet file ends anywhere.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "compare/csv.h"
#include "compare/fullest.h"
#include "compare/keyset.h"
#include "compare/measure.h"
#include "compare/size_report.h"
#include "compare/sweep.h"
#include "compare/sweep_report.h"
#include "core/hashing.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/sizes.h"
#include "core/wordscan.h"
#include "reference/spread_reference.h"
#include "reference/word_reference.h"

namespace {

constexpr std::size_t maxMeasuredSizes = 4;  // keeps each input fast; the program has no such cap

// The list as its definition reads: items split at commas, each digits or
// digits-digits, every number from 1 to 2147483647, ranges ascending, at
// most maxSizes sizes. Returns the count of sizes and the first few.
std::optional<std::pair<std::uint64_t, std::vector<std::int64_t>>> modelSizeList(std::string_view list) {
    std::uint64_t count = 0;
    std::vector<std::int64_t> first;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = list.substr(start, comma - start);
        std::vector<std::int64_t> numbers(1, 0);
        bool digits = false;
        for (const char c : item) {
            if (c == '-' && digits && numbers.size() == 1) {
                numbers.push_back(0);
                digits = false;
            } else if (c >= '0' && c <= '9') {
                numbers.back() = std::min<std::int64_t>(numbers.back() * 10 + (c - '0'), std::int64_t{1} << 40);
                digits = true;
            } else {
                return std::nullopt;
            }
        }
        if (!digits) return std::nullopt;
        const std::int64_t a = numbers.front(), b = numbers.back();
        if (a < 1 || b > 2147483647 || b < a) return std::nullopt;
        count += static_cast<std::uint64_t>(b - a + 1);
        if (count > maxSizes) return std::nullopt;
        for (std::int64_t n = a; n <= b && first.size() < maxMeasuredSizes; ++n) first.push_back(n);
        if (comma == list.size()) break;
        start = comma + 1;
    }
    return std::make_pair(count, first);
}

void modelWords(std::string_view text, std::set<std::string>& keys, std::vector<std::string>& inOrder,
                std::uint64_t& words) {
    for (std::string& word : wordsByDefinition(text)) {
        if (keys.insert(word).second) inOrder.push_back(std::move(word));
        ++words;
    }
}

void checkAgainstDirectCount(const Spread& spread, const std::set<std::string>& keys) {
    const DirectSpread direct = countDirectly(keys, spread.hash, spread.size);
    check(spread.keys == keys.size() && spread.negative == direct.negative && spread.used == direct.used);
    check(spread.longest == direct.longest && spread.pairs == direct.pairs && spread.wrapped == direct.wrapped);
    check(spread.used + spread.empty() == static_cast<std::uint64_t>(spread.size));
    check(spread.chainLengths.size() == direct.longest + 1);
    for (std::size_t k = 0; k < spread.chainLengths.size(); ++k) {
        const auto counted = direct.chainLengths.find(k);
        check(spread.chainLengths[k] == (counted == direct.chainLengths.end() ? 0 : counted->second));
    }
}

std::vector<std::string> split(const std::string& line, char by) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == by) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The figures in the report row that starts with label: one per hash.
std::vector<std::string> reportRow(const std::string& report, const std::string& label) {
    const std::size_t at = report.find("\n" + label + " ");
    check(at != std::string::npos);
    const std::size_t end = report.find('\n', at + 1);
    std::vector<std::string> figures;
    for (const std::string& field : split(report.substr(at + 1 + label.size(), end - at - 1 - label.size()), ' ')) {
        if (!field.empty()) figures.push_back(field);
    }
    check(figures.size() >= 2);
    return figures;
}

bool sameFigure(const std::string& csv, const std::string& human) {
    if (csv.empty() || human == "-") return csv.empty() && human == "-";
    const double a = std::strtod(csv.c_str(), nullptr), b = std::strtod(human.c_str(), nullptr);
    return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(a));
}

void checkLinesFit(const std::string& report, std::size_t width) {
    for (const std::string& line : split(report, '\n')) check(displayWidth(line) <= width);
}

// No bar runs into the figure after it: the reach column stands apart.
void checkBarsApart(const std::string& report) {
    for (std::size_t at = report.find('#'); at != std::string::npos; at = report.find('#', at + 1)) {
        check(at + 1 == report.size() || !std::isdigit(static_cast<unsigned char>(report[at + 1])));
    }
}

// The fullest buckets of a hash as a direct grouping of the keys, taken in the
// order they were first read: every bucket with its keys, fullest first and
// ties to the lower bucket.
std::vector<std::pair<std::int32_t, std::vector<std::string>>> groupDirectly(
    const std::vector<std::string>& keysInOrder, Hash hash, std::int32_t n) {
    std::map<std::int32_t, std::vector<std::string>> buckets;
    for (const std::string& key : keysInOrder) {
        const std::int32_t bucket = bucketOf(hash, key, n);
        if (bucket >= 0) buckets[bucket].push_back(key);
    }
    std::vector<std::pair<std::int32_t, std::vector<std::string>>> grouped(buckets.begin(), buckets.end());
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    return grouped;
}

void checkFullest(const KeySet& keys, const KeyValues& values, const std::vector<std::string>& keysInOrder,
                  std::int32_t n, SpreadScratch& scratch) {
    constexpr std::uint64_t asked = 3;
    std::vector<std::vector<BucketKeys>> buckets;
    buckets.reserve(everyHash.size());
    for (const Hash hash : everyHash) {
        FullestKept kept(asked);
        measureSpread(values, hash, n, scratch, &kept);
        buckets.push_back(std::move(kept).fullestFirst());
    }
    const std::vector<std::vector<FullBucket>> fullest = withWords(keys, values, n, everyHash, buckets);
    for (std::size_t h = 0; h < everyHash.size(); ++h) {
        const auto direct = groupDirectly(keysInOrder, everyHash[h], n);
        check(fullest[h].size() == std::min<std::size_t>(asked, direct.size()));
        for (std::size_t i = 0; i < fullest[h].size(); ++i) {
            check(static_cast<std::int32_t>(fullest[h][i].bucket) == direct[i].first);
            check(fullest[h][i].keys == direct[i].second.size());
            check(std::equal(fullest[h][i].words.begin(), fullest[h][i].words.end(), direct[i].second.begin(),
                             direct[i].second.end()));
        }
    }
}

// The CSV and the report agree on each hash of spreads, and the report fits.
void checkReportsAgree(const std::vector<Spread>& spreads, std::size_t width) {
    std::string csv, human;
    OutputSink csvOut = OutputSink::toMemory(csv), humanOut = OutputSink::toMemory(human);
    writeCsvHeader(csvOut);
    for (const Spread& s : spreads) writeCsvRow(csvOut, s);
    csvOut.flush();
    const FullestShown noBuckets{.buckets = std::vector<std::vector<FullBucket>>(spreads.size())};
    writeSizeReport(humanOut, spreads, noBuckets, 1000);  // side by side
    humanOut.flush();
    const std::vector<std::string> lines = split(csv, '\n');
    check(lines.size() == spreads.size() + 2 && lines.back().empty());
    const std::vector<std::string> header = split(lines[0], ',');
    std::vector<std::vector<std::string>> rows;
    rows.reserve(spreads.size());
    for (std::size_t h = 0; h < spreads.size(); ++h) rows.push_back(split(lines[h + 1], ','));
    const std::map<std::string, std::string> labels = {
        {"used", "used buckets"},     {"empty", "empty buckets"},         {"longest", "longest chain"},
        {"uniformity", "uniformity"}, {"lookup_cost", "keys per lookup"}, {"distinct_values", "distinct values"},
        {"reachable", "reachable"},   {"negative", "negative index"},     {"wrapped", "wrapped square"}};
    for (std::size_t column = 0; column < header.size(); ++column) {
        const auto label = labels.find(header[column]);
        if (label == labels.end()) continue;
        const std::vector<std::string> figures = reportRow(human, label->second);
        for (std::size_t h = 0; h < spreads.size(); ++h) check(sameFigure(rows[h][column], figures[h]));
    }
    checkLinesFit(human, 1000);
    std::string narrow;
    OutputSink narrowOut = OutputSink::toMemory(narrow);
    writeSizeReport(narrowOut, spreads, noBuckets, width);
    narrowOut.flush();
    checkLinesFit(narrow, width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos || newline + 1 >= input.size()) {
        return 0;
    }
    const std::string_view list = input.substr(0, newline);
    std::string why;
    const std::optional<std::vector<std::int32_t>> sizes = parseSizeList(list, why);
    const auto model = modelSizeList(list);
    check(sizes.has_value() == model.has_value());
    check(sizes.has_value() == why.empty());
    if (!sizes) {
        return 0;
    }
    check(sizes->size() == model->first);
    check(std::equal(model->second.begin(), model->second.end(), sizes->begin()));

    const auto control = static_cast<unsigned char>(input[newline + 1]);
    const std::string_view text = input.substr(newline + 2);
    std::size_t cuts[2] = {(control & 0x0F) * text.size() / 15, (control >> 4) * text.size() / 15};
    std::sort(cuts, cuts + 2);
    const std::string_view files[3] = {text.substr(0, cuts[0]), text.substr(cuts[0], cuts[1] - cuts[0]),
                                       text.substr(cuts[1])};
    KeySet keys;
    std::set<std::string> modelKeys;
    std::vector<std::string> keysInOrder;
    std::uint64_t modelWordCount = 0;
    for (const std::string_view file : files) {
        InputSource in = InputSource::fromBytes(file);
        check(forEachWordBatch(in, [&](std::span<const std::string_view> words) { keys.addAll(words); }) ==
              InputSource::Status::End);
        modelWords(file, modelKeys, keysInOrder, modelWordCount);
    }
    check(keys.words() == modelWordCount && keys.keys() == modelKeys.size());
    if (modelKeys.empty()) {
        return 0;
    }
    const KeyValues values = keyValues(keys, everyHash, true);
    SpreadScratch scratch;
    const std::span<const std::int32_t> measuredSizes(sizes->data(), std::min(sizes->size(), maxMeasuredSizes));
    const std::vector<std::vector<Spread>> listed = Sweep(values, everyHash, measuredSizes).measure(1);
    // Every report fits any width from 40 up.
    const std::size_t width = 40 + text.size() % 61;
    std::vector<SweepRow> rows;
    for (std::size_t i = 0; i < measuredSizes.size(); ++i) {
        std::vector<Spread> atSize;
        atSize.reserve(listed.size());
        for (const std::vector<Spread>& hashSpreads : listed) atSize.push_back(hashSpreads[i]);
        rows.push_back(sweepRow(atSize));
    }
    std::string sweep;
    OutputSink sweepOut = OutputSink::toMemory(sweep);
    writeSweepReport(sweepOut, values.words, values.keys, everyHash, rows, width);
    sweepOut.flush();
    checkLinesFit(sweep, width);
    checkBarsApart(sweep);
    for (std::size_t i = 0; i < measuredSizes.size(); ++i) {
        std::vector<Spread> spreads;
        spreads.reserve(everyHash.size());
        for (const Hash hash : everyHash) {
            spreads.push_back(measureSpread(values, hash, measuredSizes[i], scratch));
            checkAgainstDirectCount(spreads.back(), modelKeys);
        }
        checkReportsAgree(spreads, width);
        checkFullest(keys, values, keysInOrder, measuredSizes[i], scratch);
        // A list of sizes gives the same spreads, but for the chain lengths.
        for (std::size_t h = 0; h < spreads.size(); ++h) {
            spreads[h].chainLengths.clear();
            check(listed[h][i] == spreads[h]);
        }
    }
    return 0;
}

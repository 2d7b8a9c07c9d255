/*
 * Turns a comma-separated list of sizes and ranges into a flat vector of numbers, and such a
 * vector back into compact list items. Parsing goes in two passes: every item is first checked and
 * kept as a range while the total is counted, and the ranges are expanded only once the whole list
 * has passed. The first failure puts its reason in a caller's string and returns nothing; the flag
 * helpers below wrap that reason in a message for the command line.
 */
#include "core/sizes.h"

#include <algorithm>
#include <limits>

#include "core/cli.h"
#include "core/format.h"

namespace {

constexpr std::size_t shownListBytes = 60;

// Both ends are included, so a single size has first equal to last.
struct Range {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// A run of digits as a number, saturated just above the largest size so that
// any longer run still reads as too large.
std::int64_t digitsValue(std::string_view digits) {
    std::int64_t value = 0;
    for (const char digit : digits) {
        // Clamping at each digit keeps the product from overflowing however long the run is, and a
        // clamped value stays clamped whatever digits follow. The characters must already be known
        // to be digits.
        value = std::min(value * 10 + (digit - '0'), std::int64_t{largestTableSize} + 1);
    }
    return value;
}

// One item of the list, "A" or "A-B"; nothing, with why set, when it is bad.
std::optional<Range> parseItem(std::string_view item, std::string& why) {
    if (item.empty()) {
        why = "empty item";
        return std::nullopt;
    }
    // The search starts at the second character so that a leading minus is not taken for the dash
    // of a range: "-5" stays whole and reaches the test for negatives below.
    const std::size_t dash = item.find('-', 1);
    const std::string_view first = item.substr(0, dash);
    const std::string_view last = dash == std::string_view::npos ? first : item.substr(dash + 1);
    if (item.front() == '-' && cli::isWholeNumber(item.substr(1))) {
        why = cli::quoted(item) + " is negative: sizes are " + tableSizeRange();
        return std::nullopt;
    }
    if (!cli::isWholeNumber(first) || !cli::isWholeNumber(last)) {
        why = cli::quoted(item) + " is not a whole number nor a range A-B";
        return std::nullopt;
    }
    const Range range{digitsValue(first), digitsValue(last)};
    for (const std::int64_t end : {range.first, range.last}) {
        if (!isTableSize(end)) {
            why = cli::quoted(end == range.first ? first : last) + " is not a size " + tableSizeRange();
            return std::nullopt;
        }
    }
    if (range.last < range.first) {
        why = "range " + cli::quoted(item) + " ends below its start";
        return std::nullopt;
    }
    return range;
}

}  // namespace

std::string tableSizeRange() {
    return "from 1 to " + decimal(largestTableSize);
}

std::optional<std::vector<std::int32_t>> parseSizeList(std::string_view list, std::string& why) {
    std::vector<Range> ranges;
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        // For the last item comma is npos, and substr cuts the oversized length down to what
        // remains. An empty list or a trailing comma thus yields an empty item, which is refused.
        const std::size_t comma = list.find(',', start);
        const std::optional<Range> range = parseItem(list.substr(start, comma - start), why);
        if (!range) {
            return std::nullopt;
        }
        // "1-3,8" counts 3 and then 1. Repeated sizes count each time, and the limit is tested
        // before anything is expanded, so a huge range costs no memory.
        count += static_cast<std::size_t>(range->last - range->first + 1);
        if (count > maxSizes) {
            why = "more than " + decimal(maxSizes) + " sizes";
            return std::nullopt;
        }
        ranges.push_back(*range);
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    std::vector<std::int32_t> sizes;
    sizes.reserve(count);
    for (const Range& range : ranges) {
        for (std::int64_t size = range.first; size <= range.last; ++size) {
            sizes.push_back(static_cast<std::int32_t>(size));
        }
    }
    return sizes;
}

// Runs rising by one become "A-B" from three sizes up, shorter ones are listed singly: 1, 2, 3, 5,
// 6 gives "1-3", "5", "6". Order and duplicates are kept, as an equal or lower neighbour ends the
// run.
std::vector<std::string> sizeListItems(std::span<const std::int32_t> sizes) {
    constexpr std::size_t shortestRange = 3;
    std::vector<std::string> items;
    for (std::size_t first = 0, last = 0; first < sizes.size(); first = last + 1) {
        last = first;
        while (last + 1 < sizes.size() && std::int64_t{sizes[last + 1]} == std::int64_t{sizes[last]} + 1) ++last;
        if (last - first + 1 < shortestRange) {
            for (std::size_t i = first; i <= last; ++i) items.push_back(decimal(sizes[i]));
        } else {
            items.push_back(decimal(sizes[first]) + "-" + decimal(sizes[last]));
        }
    }
    return items;
}

std::string invalidSizeList(std::string_view list, std::string_view why) {
    std::string message = "invalid size list " + cli::quoted(list.substr(0, shownListBytes));
    if (list.size() > shownListBytes) {
        message += "...";
    }
    return message.append(": ").append(why);
}

// The help text takes its limits from the same constants the parser checks, so the two can't drift
// apart.
cli::Flag sizesFlag(int id, std::string_view what, std::string_view byDefault) {
    return {.id = id,
            .name = "sizes",
            .letter = 'n',
            .argument = "LIST",
            .help = std::string(what) + " tables of these sizes: whole numbers " + tableSizeRange() +
                    " and ranges A-B, separated by commas, at most " + decimal(maxSizes) + " sizes " +
                    cli::keptOnALine("(default: " + std::string(byDefault) + ")")};
}

std::optional<std::vector<std::int32_t>> sizesArgument(std::string_view program, std::string_view list) {
    std::string why;
    std::optional<std::vector<std::int32_t>> sizes = parseSizeList(list, why);
    if (!sizes) {
        cli::usageError(program, invalidSizeList(list, why));
    }
    return sizes;
}

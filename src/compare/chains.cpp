/*
 * Turns the chain-length counts of several spreads into the rows of one table, with a column per
 * spread and the expectation for random hashing beside them. The lengths worth showing are
 * collected first, from the spreads and from the random model, then grouped into rows, and only
 * the rows finally chosen are filled with counts. One row per length is preferred; when that takes
 * too many rows, equal widths compete with widths that double.
 */
#include "compare/chains.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "compare/random.h"
#include "core/format.h"

namespace {

// Lengths in groups: which group a length falls in, and each group's first
// and last length. Groups are numbered in the order of their lengths.
struct Grouping {
    // The two functions must fit each other: bounds gives the inclusive range of exactly the
    // lengths that groupOf sends to that group. Group numbers may not skip, since a gap row asks
    // for the bounds of groups that hold no listed length.
    std::function<std::uint64_t(std::uint64_t)> groupOf;
    std::function<std::pair<std::uint64_t, std::uint64_t>(std::uint64_t)> bounds;
};

Grouping singles() {
    return {[](std::uint64_t k) { return k; }, [](std::uint64_t g) { return std::pair{g, g}; }};
}

// With width 4, length 10 falls in group 2, which covers 8 to 11.
Grouping equalWidth(std::uint64_t width) {
    return {[width](std::uint64_t k) { return k / width; },
            [width](std::uint64_t g) {
                return std::pair{g * width, g * width + width - 1};
            }};
}

// Alone up to 15, then 16-31, 32-63 and on.
Grouping doubling() {
    constexpr std::uint64_t alone = 16;
    // Length 40 has bit width 6 against 5 for 16, so it falls in group 17, whose bounds are 16 <<
    // 1 = 32 and 63.
    return {[](std::uint64_t k) { return k < alone ? k : alone + std::bit_width(k) - std::bit_width(alone); },
            [](std::uint64_t g) {
                if (g < alone) return std::pair{g, g};
                const std::uint64_t first = alone << (g - alone);
                return std::pair{first, 2 * first - 1};
            }};
}

// The lengths where some column has a bucket, ascending.
class LengthsPresent {
public:
    // Needs at least one spread, and takes the key count and size of the first for the random
    // model. The span is kept, not copied, so the spreads must outlive this object.
    explicit LengthsPresent(std::span<const Spread> spreads)
        : spreads_(spreads), random_(spreads[0].keys, spreads[0].size) {
        for (const Spread& spread : spreads) {
            for (std::uint64_t k = 0; k < spread.chainLengths.size(); ++k) {
                if (spread.chainLengths[static_cast<std::size_t>(k)] > 0) lengths_.push_back(k);
            }
        }
        addRandomLengths();
        // rows() compares a length only with the group before it, so the lengths must be
        // ascending.
        std::sort(lengths_.begin(), lengths_.end());
        lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
    }

    const std::vector<std::uint64_t>& lengths() const { return lengths_; }

    // The rows of a grouping: the groups that hold a content length, and a
    // gap row between two that are not next to each other.
    std::vector<ChainRow> rows(const Grouping& grouping) const {
        std::vector<ChainRow> rows;
        std::uint64_t last = 0;
        for (const std::uint64_t k : lengths_) {
            const std::uint64_t g = grouping.groupOf(k);
            // The test for emptiness matters because last starts at 0, itself a valid group:
            // without it, length 0 would get no row.
            if (!rows.empty() && g == last) continue;
            if (!rows.empty() && g > last + 1) {
                rows.push_back({.gap = true,
                                .first = grouping.bounds(last + 1).first,
                                .last = grouping.bounds(g - 1).second,
                                .buckets = {},
                                .keys = {}});
            }
            const auto [a, b] = grouping.bounds(g);
            rows.push_back({.gap = false, .first = a, .last = b, .buckets = {}, .keys = {}});
            last = g;
        }
        return rows;
    }

    void fill(std::vector<ChainRow>& rows) const {
        for (ChainRow& row : rows) {
            row.buckets.assign(spreads_.size(), 0);
            row.keys.assign(spreads_.size(), 0);
            row.expected = random_.buckets(row.first, row.last);
            if (row.gap) continue;  // no bucket of any hash, but what random hashing leaves there
            for (std::size_t h = 0; h < spreads_.size(); ++h) {
                const std::vector<std::uint64_t>& lengths = spreads_[h].chainLengths;
                // A group may reach past the longest chain of one hash, so the loop also stops at
                // the end of that hash's counts.
                for (std::uint64_t k = row.first; k <= row.last && k < lengths.size(); ++k) {
                    const std::uint64_t buckets = lengths[static_cast<std::size_t>(k)];
                    row.buckets[h] += buckets;
                    row.keys[h] += k * buckets;
                }
            }
        }
    }

private:
    // The lengths where a uniform random hash expects a bucket that shows:
    // an interval around the mean, the chance being unimodal.
    void addRandomLengths() {
        const std::uint64_t m = spreads_[0].keys;
        const std::int32_t n = spreads_[0].size;
        const auto shows = [&](std::uint64_t k) { return random_.buckets(k, k) >= shownExpectation; };
        // The mean rounded down: 10 keys in 4 buckets start the search at length 2. From there it
        // widens both ways while the expectation still shows, within 0 and the key count, the
        // longest chain possible.
        const auto mode = static_cast<std::uint64_t>(static_cast<double>(m) / n);
        if (!shows(mode)) return;
        std::uint64_t low = mode, high = mode;
        while (low > 0 && shows(low - 1)) --low;
        while (high < m && shows(high + 1)) ++high;
        for (std::uint64_t k = low; k <= high; ++k) lengths_.push_back(k);
    }

    std::span<const Spread> spreads_;
    RandomChainLengths random_;
    std::vector<std::uint64_t> lengths_;
};

std::size_t filledRows(const std::vector<ChainRow>& rows) {
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const ChainRow& r) { return !r.gap; }));
}

}  // namespace

std::string rowLabel(const ChainRow& row) {
    if (row.gap) {
        return "...";
    }
    return row.first == row.last ? decimal(row.first) : decimal(row.first) + "-" + decimal(row.last);
}

std::vector<ChainRow> chainRows(std::span<const Spread> spreads) {
    const LengthsPresent content(spreads);
    std::vector<ChainRow> rows = content.rows(singles());
    if (rows.size() > maxChainRows) {
        std::vector<ChainRow> equal;
        // Widths run 2, 4, 8 and on; once the width exceeds the greatest length, everything shares
        // one row.
        for (std::uint64_t width = 2;; width *= 2) {
            equal = content.rows(equalWidth(width));
            if (equal.size() <= maxChainRows) break;
        }
        std::vector<ChainRow> doubled = content.rows(doubling());
        // Gap rows don't count as detail, and a tie keeps equal widths. For lengths 0 to 10 and
        // 1000, width 64 fills two rows, while doubling fills twelve.
        rows = filledRows(doubled) > filledRows(equal) ? std::move(doubled) : std::move(equal);
    }
    content.fill(rows);
    return rows;
}

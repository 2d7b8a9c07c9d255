#include "compare/measure.h"

#include <algorithm>
#include <cassert>

#include "compare/fullest.h"
#include "compare/random.h"
#include "core/squares.h"

namespace {

// Sizes up to this many buckets per distinct value, or small anyway, get one
// counter per bucket; larger ones sort the buckets hit instead.
constexpr std::uint64_t countersPerValue = 2;
constexpr std::uint64_t alwaysCounted = 1024;

// Adds one bucket holding b keys to the measures, to its chain lengths too
// when they are kept: a sweep keeps none, and at small sizes, where chains
// are long, they would take most of its time in zeroing and copying.
template <bool keepChainLengths>
void addBucket(Spread& spread, std::uint64_t b) {
    if constexpr (keepChainLengths) {
        if (b >= spread.chainLengths.size()) {
            spread.chainLengths.resize(static_cast<std::size_t>(b) + 1);
        }
        ++spread.chainLengths[static_cast<std::size_t>(b)];
    }
    spread.used += b > 0;
    spread.longest = std::max(spread.longest, b);
    spread.pairs += b * (b + 1) / 2;
}

// Calls onHit(bucket, keys) for every value that lands in a bucket; returns
// the keys of the others, whose index is negative.
// The loop of the unsigned hashes apart from myHash2's, the hot one of a
// sweep: with no test of the sign, which their remainder never has.
template <typename OnHit>
std::uint64_t forEachHit(const KeyValues& values, Hash hash, std::int32_t n, OnHit&& onHit) {
    const Reduction reduction(hash, n);
    if (!reducesSigned(hash)) {
        forEachValue(values.of(hash), [&](std::uint32_t value, std::uint32_t keys) {
            onHit(static_cast<std::uint32_t>(reduction.ofUnsigned(value)), keys);
        });
        return 0;
    }
    std::uint64_t negative = 0;
    forEachValue(values.of(hash), [&](std::uint32_t value, std::uint32_t keys) {
        const std::int32_t index = reduction.ofSigned(value);
        if (index < 0) {
            negative += keys;
        } else {
            onHit(static_cast<std::uint32_t>(index), keys);
        }
    });
    return negative;
}

// Calls onBucket(bucket, keys) for every bucket a value lands in, in bucket
// order, by sorting the values' buckets in hits: memory follows the values,
// not n. Returns the keys of negative indexes.
template <typename OnBucket>
std::uint64_t forEachBucketBySorting(const KeyValues& values, Hash hash, std::int32_t n,
                                     std::vector<std::pair<std::uint32_t, std::uint32_t>>& hits, OnBucket&& onBucket) {
    hits.clear();
    const std::uint64_t negative =
        forEachHit(values, hash, n, [&](std::uint32_t bucket, std::uint32_t keys) { hits.emplace_back(bucket, keys); });
    std::sort(hits.begin(), hits.end());
    for (std::size_t i = 0; i < hits.size();) {
        const std::uint32_t bucket = hits[i].first;
        std::uint64_t keys = 0;
        for (; i < hits.size() && hits[i].first == bucket; ++i) keys += hits[i].second;
        onBucket(bucket, keys);
    }
    return negative;
}

}  // namespace

namespace measuring {

Spread emptySpread(const KeyValues& values, Hash hash, std::int32_t n) {
    return {.hash = hash,
            .size = n,
            .words = values.words,
            .keys = values.keys,
            .negative = 0,
            .used = 0,
            .longest = 0,
            .pairs = 0,
            .distinctValues = values.of(hash).size(),
            .reachable = reachesOnlySquares(hash) ? reachableSquares(n) : static_cast<std::uint64_t>(n),
            .wrapped = reachesOnlySquares(hash) ? values.wrapped : 0,
            .chainLengths = {}};
}

bool withCounters(const KeyValues& values, Hash hash, std::int32_t n) {
    const auto buckets = static_cast<std::uint64_t>(n);
    return buckets <= alwaysCounted || buckets <= countersPerValue * values.of(hash).size();
}

std::uint64_t fillCounters(const KeyValues& values, Hash hash, std::int32_t n, std::vector<std::uint32_t>& counters) {
    counters.assign(static_cast<std::size_t>(n), 0);
    return forEachHit(values, hash, n, [&](std::uint32_t bucket, std::uint32_t keys) { counters[bucket] += keys; });
}

void addCounters(Spread& spread, const std::vector<std::uint32_t>& counters) {
    for (const std::uint32_t b : counters) {
        addBucket<false>(spread, b);
    }
}

}  // namespace measuring

namespace {

template <bool keepChainLengths>
Spread measureBuckets(const KeyValues& values, Hash hash, std::int32_t n, SpreadScratch& scratch,
                      FullestKept* fullest) {
    assert(n >= 1);
    Spread spread = measuring::emptySpread(values, hash, n);
    if (measuring::withCounters(values, hash, n)) {
        spread.negative = measuring::fillCounters(values, hash, n, scratch.counters);
        for (std::size_t b = 0; b < scratch.counters.size(); ++b) {
            addBucket<keepChainLengths>(spread, scratch.counters[b]);
            if (fullest != nullptr) fullest->offer({static_cast<std::uint32_t>(b), scratch.counters[b]});
        }
        return spread;
    }
    spread.negative =
        forEachBucketBySorting(values, hash, n, scratch.hits, [&](std::uint32_t bucket, std::uint64_t keys) {
            addBucket<keepChainLengths>(spread, keys);
            if (fullest != nullptr) fullest->offer({bucket, keys});
        });
    if constexpr (keepChainLengths) {
        if (spread.chainLengths.empty()) spread.chainLengths.resize(1);
        spread.chainLengths[0] = static_cast<std::uint64_t>(n) - spread.used;
    }
    return spread;
}

}  // namespace

Spread measureSpread(const KeyValues& values, Hash hash, std::int32_t n, SpreadScratch& scratch, FullestKept* fullest) {
    return measureBuckets<true>(values, hash, n, scratch, fullest);
}

Spread measuring::measureFigures(const KeyValues& values, Hash hash, std::int32_t n, SpreadScratch& scratch) {
    return measureBuckets<false>(values, hash, n, scratch, nullptr);
}

double Spread::expectedEmpty() const {
    return ::expectedEmpty(keys, size);
}

std::optional<double> Spread::uniformity() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    const double m = static_cast<double>(inTable()), n = size;
    return static_cast<double>(pairs) / ((m / (2 * n)) * (m + 2 * n - 1));
}

std::optional<double> Spread::uniformitySd() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    return ::uniformitySd(inTable(), size);
}

std::optional<double> Spread::deviationsFromRandom() const {
    const std::optional<double> u = uniformity(), sd = uniformitySd();
    if (!u || !sd) {
        return std::nullopt;
    }
    return *sd > 0 ? (*u - 1) / *sd : 0.0;
}

std::optional<double> Spread::lookupCost() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    return static_cast<double>(pairs) / static_cast<double>(inTable());
}

std::optional<double> Spread::expectedLookupCost() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    return ::expectedLookupCost(inTable(), size);
}

double Spread::expectedDistinct() const {
    return ::expectedDistinct(keys);
}

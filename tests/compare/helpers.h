// What the unit tests of hashchain-compare build their cases from.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "compare/fullest.h"
#include "compare/keyset.h"
#include "compare/measure.h"
#include "compare/values.h"

// The values under every hash of distinct as read words times over: the keys
// in turn, again and again.
inline KeyValues valuesOf(const std::set<std::string>& distinct, std::uint64_t words) {
    KeySet keys;
    auto next = distinct.begin();
    for (std::uint64_t i = 0; i < words; ++i) {
        keys.add(*next);
        if (++next == distinct.end()) next = distinct.begin();
    }
    return keyValues(keys, everyHash);
}

// A spread of m keys in n buckets, for the figures that depend on those alone.
inline Spread spreadOf(std::uint64_t m, std::int32_t n) {
    return {.hash = Hash::myHash,
            .size = n,
            .words = m,
            .keys = m,
            .negative = 0,
            .used = 0,
            .longest = 0,
            .pairs = 0,
            .distinctValues = 0,
            .reachable = static_cast<std::uint64_t>(n),
            .wrapped = 0,
            .chainLengths = {}};
}

// The count fullest buckets of hash at n, as a one-size run keeps them.
inline std::vector<BucketKeys> fullestOf(const KeyValues& values, Hash hash, std::int32_t n, std::uint64_t count) {
    SpreadScratch scratch;
    FullestKept kept(count);
    measureSpread(values, hash, n, scratch, &kept);
    return std::move(kept).fullestFirst();
}

// The bucket figures of a spread counted directly, key by key, with the
// hashing unit's own myHash and myHash2: the oracle that the spread unit's
// counting by distinct values, by counters, by sorting and by folding is
// checked against, by the tests and by the fuzzer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "compare/measure.h"
#include "core/hashing.h"

struct DirectSpread {
    std::uint64_t used = 0, longest = 0, pairs = 0, negative = 0;
    std::uint64_t wrapped = 0;  // myHash2's keys whose (sum + 3)^2, taken exactly, passes 2147483647
    std::map<std::uint64_t, std::uint64_t> chainLengths;  // keys in a bucket -> buckets, 0 included
};

inline DirectSpread countDirectly(const std::set<std::string>& keys, Hash hash, std::int32_t n) {
    std::map<std::int32_t, std::uint64_t> buckets;  // negative indexes under the index they got
    DirectSpread direct;
    for (const std::string& key : keys) {
        ++buckets[bucketOf(hash, key, n)];
        std::uint32_t sum = 0;  // the bytes sign-extended, wrapping as myHash2 adds them
        for (const char c : key) {
            sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        }
        const std::int64_t root = std::int64_t{static_cast<std::int32_t>(sum)} + 3;
        direct.wrapped += hash == Hash::myHash2 && root * root > 2147483647;
    }
    for (const auto& [index, b] : buckets) {
        if (index < 0) {
            direct.negative += b;
            continue;
        }
        ++direct.used;
        ++direct.chainLengths[b];
        direct.longest = std::max(direct.longest, b);
        direct.pairs += b * (b + 1) / 2;
    }
    direct.chainLengths[0] = static_cast<std::uint64_t>(n) - direct.used;
    return direct;
}

// What every size is measured from: each hash's distinct values over the
// keys, with how many keys share each. Many keys share a value, so a size
// costs one reduction per value, not per key.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/hashing.h"

class KeySet;

// A value a hash reduces modulo n, shared by some number of keys: what
// hashValue gives for each of them.
struct ValueCount {
    std::uint32_t value;
    std::uint32_t keys;
};

// One hash's distinct values over the keys, ascending: those that a single
// key has apart, since nearly every value is, and a sweep streams them once
// per size.
struct HashValues {
    std::vector<std::uint32_t> single;
    std::vector<ValueCount> shared;

    std::size_t size() const { return single.size() + shared.size(); }
};

// The values of the hashes asked for; those of any other hash are empty.
struct KeyValues {
    std::uint64_t words = 0;
    std::uint64_t keys = 0;
    std::array<HashValues, everyHash.size()> byHash;  // at hashIndex; myHash2's the signed dividends' bits
    std::uint64_t wrapped = 0;                        // the keys whose square wraps, when myHash2 is asked for
    // Each key's value in the order the keys first came, kept only when
    // asked for: they let a pass over the keys find each key's bucket
    // without hashing it again.
    std::array<std::vector<std::uint32_t>, everyHash.size()> eachKey;

    const HashValues& of(Hash hash) const { return byHash[hashIndex(hash)]; }
    const std::vector<std::uint32_t>& ofEachKey(Hash hash) const { return eachKey[hashIndex(hash)]; }
};

// The values of the keys under each of hashes; with each key's own too,
// when keepEachKey.
KeyValues keyValues(const KeySet& keys, std::span<const Hash> hashes, bool keepEachKey = false);

// Calls onValue(value, keys) for every distinct value of one hash. The
// single values, the loop a sweep spends its time in, go sixteen at a time:
// a WebAssembly engine unrolls no loop itself, and checks at every turn of
// one whether it is to be interrupted (a sweep of the dictionary at 1,000
// sizes under Node, its words held: 233 ms a value at a time, 214 four at a
// time, 195 sixteen; natively, at 1-1000 sizes, 0.15 s against 0.19).
template <typename OnValue>
void forEachValue(const HashValues& values, OnValue&& onValue) {
    constexpr std::size_t unrolled = 16;
    const auto unrolledValues = [&]<std::size_t... i>(const std::uint32_t* at, std::index_sequence<i...>) {
        (onValue(at[i], 1), ...);
    };
    const std::uint32_t* value = values.single.data();
    const std::uint32_t* const end = value + values.single.size();
    for (; static_cast<std::size_t>(end - value) >= unrolled; value += unrolled) {
        unrolledValues(value, std::make_index_sequence<unrolled>());
    }
    for (; value != end; ++value) {
        onValue(*value, 1);
    }
    for (const ValueCount& v : values.shared) {
        onValue(v.value, v.keys);
    }
}

// What every size is measured from: each hash's distinct values over the
// keys, with how many keys share each. Many keys share a value, so a size
// costs one reduction per value, not per key.
#pragma once

#include <cstdint>
#include <vector>

#include "core/hashing.h"

class KeySet;

// A value a hash reduces modulo n, shared by some number of keys: fold(s)
// for myHash, squareOfSum(s) for myHash2.
struct ValueCount {
    std::uint32_t value;
    std::uint32_t keys;
};

// One hash's distinct values over the keys, ascending: those that a single
// key has apart, since nearly every fold is, and a sweep streams them once
// per size.
struct HashValues {
    std::vector<std::uint32_t> single;
    std::vector<ValueCount> shared;

    std::size_t size() const { return single.size() + shared.size(); }
};

struct KeyValues {
    std::uint64_t words = 0;
    std::uint64_t keys = 0;
    HashValues folds;
    HashValues squares;         // the signed dividends, stored as their bits
    std::uint64_t wrapped = 0;  // the keys whose square wraps
    // Each key's fold and dividend in the order the keys first came, kept
    // only when asked for: they let a pass over the keys find each key's
    // bucket without hashing it again.
    std::vector<std::uint32_t> keyFolds, keySquares;

    const HashValues& of(Hash hash) const { return hash == Hash::myHash ? folds : squares; }
    const std::vector<std::uint32_t>& ofEachKey(Hash hash) const {
        return hash == Hash::myHash ? keyFolds : keySquares;
    }
};

// The values of the keys; with each key's own too, when keepEachKey.
KeyValues keyValues(const KeySet& keys, bool keepEachKey = false);

// Calls onValue(value, keys) for every distinct value of one hash.
template <typename OnValue>
void forEachValue(const HashValues& values, OnValue&& onValue) {
    for (const std::uint32_t value : values.single) {
        onValue(value, 1);
    }
    for (const ValueCount& v : values.shared) {
        onValue(v.value, v.keys);
    }
}

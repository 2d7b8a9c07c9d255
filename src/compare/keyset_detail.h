// The internals of the key set: how a word becomes the two numbers a slot
// holds, and the set's own hash of them. See keyset.h for the design.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/uint128.h"

namespace keyset_detail {

inline std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// wyhash's "mum" mixing (Wang Yi, wyhash): the 128-bit product of a and b,
// its halves folded together with xor.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const Uint128 product = multiplyWide(a, b);
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// The tags in a slot's top byte (keyset.h says why).
constexpr std::size_t shortLength = 15;
constexpr std::uint64_t shortMark = std::uint64_t{0x10} << 56;
constexpr std::uint64_t longMark = std::uint64_t{0xFF} << 56;

// masks[k]: the first k bytes of a 16-byte load, for k from 0 to 15, and
// the top byte of a key of k bytes; one entry, so one address.
struct ShortMask {
    std::uint64_t low, high, top;
};
struct ShortMasks {
    ShortMask masks[shortLength + 1];
    constexpr ShortMasks() : masks() {
        for (std::size_t k = 0; k <= shortLength; ++k) {
            const std::size_t inLow = k < 8 ? k : 8, inHigh = k - inLow;
            masks[k].low = inLow == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * inLow)) - 1;
            masks[k].high = (std::uint64_t{1} << (8 * inHigh)) - 1;
            masks[k].top = shortMark + (std::uint64_t{k} << 56);
        }
    }
};
inline constexpr ShortMasks shortMasks;

// What a lookup needs of a word: the hash that picks its first slot, and
// its two numbers as a slot holds them; for a long word, high is longMark
// alone, its number being known only once it is found.
struct Probe {
    std::uint64_t hash, low, high;
};

// The mixing constants: wyhash's first two published secrets, and 2^64
// divided by the golden ratio, the multiplier of Knuth's multiplicative
// hashing (as splitmix64 uses it), to start from.
constexpr std::uint64_t wyhashSecret0 = 0xA0761D6478BD642Fu;
constexpr std::uint64_t wyhashSecret1 = 0xE7037ED1A0B428DBu;
constexpr std::uint64_t goldenRatio64 = 0x9E3779B97F4A7C15u;

// Words longer than 15 bytes: 8 bytes at a time, the last 8 loaded ending at
// the word's end.
inline std::uint64_t hashLong(std::string_view word) {
    const char* p = word.data();
    std::uint64_t hash = goldenRatio64 ^ word.size();
    for (std::size_t left = word.size(); left > 8; left -= 8, p += 8) {
        hash = mix(hash ^ load64(p), wyhashSecret0);
    }
    return mix(hash ^ load64(word.data() + word.size() - 8), wyhashSecret1);
}

inline std::uint64_t hashShort(std::uint64_t low, std::uint64_t high) {
    return mix(low ^ goldenRatio64, high ^ wyhashSecret1);
}

// The probe of a word; padded: it can be read 16 bytes past its start. The
// hash serves the set alone: hashing words for tables is hashing.h's business.
template <bool padded>
inline Probe probeOf(std::string_view word) {
    const std::size_t length = word.size();
    if (length > shortLength) {
        return {hashLong(word), load64(word.data()), longMark};
    }
    std::uint64_t low, high;
    if constexpr (padded) {
        low = load64(word.data());
        high = load64(word.data() + 8);
    } else {
        char copy[16] = {};
        std::memcpy(copy, word.data(), length);
        low = load64(copy);
        high = load64(copy + 8);
    }
    const ShortMask& mask = shortMasks.masks[length];
    low &= mask.low;
    high = (high & mask.high) | mask.top;
    return {hashShort(low, high), low, high};
}

// The length an arena key is stored behind.
inline std::uint64_t lengthOf(const char* key) {
    std::uint64_t length;
    std::memcpy(&length, key - sizeof length, sizeof length);
    return length;
}

}  // namespace keyset_detail

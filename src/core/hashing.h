// Word hashing: pure functions from a word and a table size to a bucket index.
//
// Every byte of a word is taken as a signed 8-bit value and sign-extended to
// 32 bits before any arithmetic, so 0xC3 counts as 0xFFFFFFC3. Words are passed
// by value as views: each function reads its own view and changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/uint128.h"

// Adds the bytes of s into four byte lanes: byte i, sign-extended, is shifted
// left by 8 * (i mod 4) bits and added, all modulo 2^32.
std::uint32_t fold(std::string_view s);

// The bucket of s in a table of n buckets: fold(s) modulo n, as an unsigned
// 32-bit division. Requires n >= 1; the result then lies in [0, n).
std::int32_t myHash(std::string_view s, std::int32_t n);

// The wrapping signed 32-bit sum of the bytes of s, as myHash2 adds them.
std::int32_t byteSum(std::string_view s);

// (sum + 3) squared, wrapping in signed 32-bit: myHash2's dividend for a
// word whose bytes add up to sum.
std::int32_t squareOfByteSum(std::int32_t sum);

// The dividend of myHash2: squareOfByteSum(byteSum(s)). Callers that reduce
// one word for many table sizes compute it once.
std::int32_t squareOfSum(std::string_view s);

// The largest |sum + 3| whose square stays within 2147483647. Beyond it the
// square wraps: its dividend is no longer a square, and may be negative.
constexpr std::int64_t largestUnwrappedRoot = 46340;

// Whether (sum + 3)^2 passes 2147483647 and wraps.
constexpr bool squareWraps(std::int32_t sum) {
    const std::int64_t root = std::int64_t{sum} + 3;
    return root > largestUnwrappedRoot || root < -largestUnwrappedRoot;
}

// An order-blind alternative to myHash: squareOfSum(s) % n, that is
// (sum * (sum + 6) + 9) % n wrapping at each step, with the remainder
// truncated toward zero. Once |sum + 3| >= 46341 the square
// wraps and the result may be negative, down to -(n - 1). Requires n != 0.
std::int32_t myHash2(std::string_view s, std::int32_t n);

// One byte's step of the ×31 polynomial and of FNV-1a, and FNV-1a's start
// (its offset basis): the definitions below, which explaining them takes
// a byte at a time too.
constexpr std::uint32_t poly31Step(std::uint32_t h, std::uint32_t byte) {
    return 31 * h + byte;
}
constexpr std::uint32_t fnv1aStart = 2166136261u;
constexpr std::uint32_t fnv1aStep(std::uint32_t h, std::uint32_t byte) {
    return (h ^ byte) * 16777619u;  // the 32-bit FNV prime
}

// The ×31 polynomial of Java's String.hashCode, over the bytes taken
// unsigned: h = 31 h + b from h = 0, in unsigned 32-bit arithmetic. Two bytes
// c d and c+1 d-31 add the same, so "Aa" and "BB" always collide.
std::uint32_t poly31Value(std::string_view s);

// poly31Value(s) modulo n, unsigned. Requires n >= 1.
std::int32_t poly31(std::string_view s, std::int32_t n);

// FNV-1a, 32 bits (Fowler, Noll and Vo): h = 2166136261, then for each byte
// h = (h xor b) * 16777619, in unsigned 32-bit arithmetic.
std::uint32_t fnv1aValue(std::string_view s);

// fnv1aValue(s) modulo n, unsigned. Requires n >= 1.
std::int32_t fnv1a(std::string_view s, std::int32_t n);

// The hashes, for programs that let the user choose or measure them: the
// program's two, and two that people use.
enum class Hash { myHash, myHash2, poly31, fnv1a };

// Every hash, in the order above, and where a hash stands in it: for arrays
// indexed by hash.
constexpr std::array<Hash, 4> everyHash = {Hash::myHash, Hash::myHash2, Hash::poly31, Hash::fnv1a};
constexpr std::size_t hashIndex(Hash hash) {
    return static_cast<std::size_t>(hash);
}

// "myHash", "myHash2", "poly31" or "fnv1a".
std::string_view hashName(Hash hash);

// The hash of that name, or nothing; names are case-sensitive.
std::optional<Hash> hashNamed(std::string_view name);

// "myHash, myHash2, poly31 or fnv1a", for messages.
constexpr std::string_view hashNames = "myHash, myHash2, poly31 or fnv1a";

// What hash reduces to a bucket: fold(s) for myHash, the bits of
// squareOfSum(s) for myHash2, poly31Value(s) or fnv1aValue(s). Programs that
// reduce one word at many sizes keep it.
std::uint32_t hashValue(Hash hash, std::string_view s);

// The one reduction of a hash's value to a bucket of n (n >= 1), which
// every program makes through here: the value modulo n as unsigned 32-bit
// numbers, in [0, n); but for myHash2 the value read as a signed 32-bit
// number, its remainder truncated toward zero, so below 0 when the value is
// negative, down to -(n - 1).
std::int32_t reduce(Hash hash, std::uint32_t value, std::int32_t n);

// x % d for every 32-bit x and 1 <= d <= widest, by two 64-bit products and
// no 128-bit one: Lemire, Kaser and Kurz's theorem 1 ("Faster remainder by
// direct computation", 2019) with F = 32 + L bits, where 2^L >= d. Then
// c = ceil(2^F / d), and x % d is ((c * x mod 2^F) * d) >> F, whose last
// product stays below 2^(F + L) <= 2^64 while d <= 2^16.
class NarrowRemainder {
public:
    static constexpr std::uint32_t widest = std::uint32_t{1} << 16;

    explicit NarrowRemainder(std::uint32_t d);

    std::uint32_t operator()(std::uint32_t x) const {
        return static_cast<std::uint32_t>((((multiplier_ * x) & mask_) * divisor_) >> shift_);
    }

private:
    std::uint64_t multiplier_;  // c
    std::uint64_t mask_;        // 2^F - 1
    std::uint64_t divisor_;
    std::uint64_t shift_;  // F, as wide as the rest, so that no write to a counter can be taken to change it
};

// reduce(hash, value, n) for one hash and size and many values. For the
// unsigned hashes it takes two multiplications in place of a division
// (Lemire, Kaser and Kurz, as above, with F = 64: for every 32-bit x and
// d >= 1, x % d is the high 64 bits of ((2^64 / d + 1) * x mod 2^64) * d).
// WebAssembly has no 128-bit product, and the three 64-bit ones that would
// stand in for it take longer than its remainder instruction; there it
// takes NarrowRemainder's two where d allows, as a sweep's sizes up to 65536
// do, and the remainder instruction above (a sweep of the dictionary at
// 1,000 sizes under Node: 716 ms with the remainder, 462 with the products).
class Reduction {
public:
    Reduction(Hash hash, std::int32_t n);

    std::int32_t operator()(std::uint32_t value) const {
        return hash_ == Hash::myHash2 ? ofSigned(value) : ofUnsigned(value);
    }

    // The same for a value of an unsigned hash (all but myHash2), or of
    // myHash2, with no test of which: for a loop over many values of one hash.
    std::int32_t ofUnsigned(std::uint32_t value) const {
#if defined(__wasm__)
        const auto d = static_cast<std::uint32_t>(divisor_);
        return static_cast<std::int32_t>(d <= NarrowRemainder::widest ? narrow_(value) : value % d);
#else
        return static_cast<std::int32_t>((static_cast<Uint128>(multiplier_ * value) * divisor_) >> 64);
#endif
    }
    std::int32_t ofSigned(std::uint32_t value) const {
        return static_cast<std::int32_t>(value) % n_;
    }

private:
    Hash hash_;
    std::int32_t n_;
    std::uint64_t divisor_;
    [[maybe_unused]] std::uint64_t multiplier_;  // not in WebAssembly
    [[maybe_unused]] NarrowRemainder narrow_;    // in WebAssembly alone: of divisor_, when it is narrow enough
};

// reduce(hash, hashValue(hash, s), n): myHash(s, n) or myHash2(s, n).
std::int32_t bucketOf(Hash hash, std::string_view s, std::int32_t n);

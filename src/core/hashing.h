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
#include <string>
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

// Whether a bucket index names a bucket: a hash that reducesSigned
// (myHash2) gives a negative index to a word whose value is negative, and
// no table has such a bucket.
constexpr bool hasBucket(std::int64_t index) {
    return index >= 0;
}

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

// Each hash's definition, one byte at a time: a value from its start, a
// step for each byte in order, and, for myHash2, the square at the end. The
// functions below compute the same, several bytes at a time where they can;
// tests hold them to these, and explaining a hash takes them a byte at a
// time too. Every step takes the value so far, the byte's position and the
// byte, and takes the byte as its hash does. The page shows them beside a
// filing's steps, each taken by the line marked with its name.

// A byte as fold and myHash2 take it: signed, sign-extended to 32 bits.
constexpr std::uint32_t signExtended(char byte) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(byte)));
}

// fold's step: the byte at position, sign-extended, shifted into its lane
// (the position mod 4) and added, modulo 2^32.
// | sum = sum + (byte, signed) shifted 8 × (position mod 4)  @fold
constexpr std::uint32_t foldStep(std::uint32_t sum, std::size_t position, char byte) {
    return sum + (signExtended(byte) << (8 * (position % 4)));  // step: fold
}

// myHash2's step: the byte, sign-extended, added, wrapping at 32 bits.
// | sum = sum + (byte, signed)  @byteSum
constexpr std::uint32_t byteSumStep(std::uint32_t sum, std::size_t /*position*/, char byte) {
    return sum + signExtended(byte);  // step: byteSum
}

// myHash2's last step: (sum + 3) squared as sum * (sum + 6) + 9, wrapping
// at each step; read as a signed number, its dividend.
// | value = (sum + 3)², wrapping past 32 bits  @square
constexpr std::uint32_t squareStep(std::uint32_t sum) {
    return sum * (sum + 6u) + 9u;  // step: square
}

// sum's step: the byte, taken unsigned from 0 to 255, added modulo 2^32.
// | sum = sum + (byte, unsigned)  @sum
constexpr std::uint32_t sumStep(std::uint32_t sum, std::size_t /*position*/, char byte) {
    return sum + static_cast<unsigned char>(byte);  // step: sum
}

// One byte's step of the ×31 polynomial and of FNV-1a, each over the byte
// taken unsigned, and FNV-1a's start (its offset basis) and prime.
constexpr std::uint32_t poly31Multiplier = 31;
// | h = 31 × h + byte  @poly31
constexpr std::uint32_t poly31Step(std::uint32_t h, std::size_t /*position*/, char byte) {
    return poly31Multiplier * h + static_cast<unsigned char>(byte);  // step: poly31
}
constexpr std::uint32_t fnv1aStart = 2166136261u;
constexpr std::uint32_t fnv1aPrime = 16777619u;
// | h = (h xor byte) × 16777619  @fnv1a
constexpr std::uint32_t fnv1aStep(std::uint32_t h, std::size_t /*position*/, char byte) {
    return (h ^ static_cast<unsigned char>(byte)) * fnv1aPrime;  // by the prime 16777619; step: fnv1a
}

// The bytes of s taken unsigned and added, modulo 2^32: the sum a student
// works out by hand from a table of codes. Order-blind, so anagrams always
// collide, and at most 255 times the length, so that at a size above that
// a word's bucket is its sum itself.
std::uint32_t sumValue(std::string_view s);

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

// The bits of squareOfSum(s): what myHash2 reduces.
std::uint32_t myHash2Value(std::string_view s);

// The hashes, for programs that let the user choose or measure them: the
// program's two, then those that people use, from the one worked out by
// hand to the strongest.
enum class Hash { myHash, myHash2, sum, poly31, fnv1a };

// What sets each hash apart, written here once for every program to ask.
struct HashTraits {
    Hash hash;
    std::string_view name;     // as --hash names it, case and all
    std::string_view summary;  // what it is, in one line
    // What people know it by, in a few words, beside its name in
    // hashchain's help; empty for the program's own two.
    std::string_view knownAs;
    // What it reduces to a bucket: fold, myHash2Value, sumValue, poly31Value
    // or fnv1aValue.
    std::uint32_t (*value)(std::string_view s);
    // Its definition a byte at a time, as the explanations, the page's
    // steps and the slips take it: from start, step for each byte in
    // order, then finish when it has one (myHash2's square), gives value(s).
    std::uint32_t start;
    std::uint32_t (*step)(std::uint32_t h, std::size_t position, char byte);
    std::uint32_t (*finish)(std::uint32_t h);  // nullptr: the value so far is the value
    // The names that mark the lines of step and finish in the sources
    // ("// step: NAME"), by which the page's code view shows the line of a
    // filing's step; the step's name also names the value in a formula,
    // "fold(W) = ...", for a hash with no finish.
    std::string_view stepName;
    std::string_view finishName;
    // One of the program's own two, which its tools measure and explain
    // unless other hashes are named.
    bool own;
    // Its value is read as a signed number and its remainder keeps the
    // sign, so a negative value gives a negative index, which no table
    // has. Every other hash reduces its value as unsigned, into [0, n).
    bool reducesSigned;
    // Its value is (sum + 3) squared, so while the square does not wrap it
    // reaches only the squares modulo the size (core/squares.h); every
    // other hash can reach every bucket.
    bool reachesOnlySquares;
    // What its value cannot tell apart, so that two such words collide at
    // every size (tutor/collide.h makes them):
    // - orderBlind: the order of the bytes; every anagram has the value;
    // - laneBlind: the order of the bytes within a lane (the positions of
    //   equal index mod 4); an order-blind hash is lane-blind too;
    // - sumAlone: anything but the bytes' sum, a word of the same sum has
    //   the value (myHash2's signed sum, sum's unsigned: either changes
    //   alike while each byte stays on its side of 0x80);
    // - pairTrade: two neighbouring bytes c d for c+1 d-pairTrade, which a
    //   hash of h = pairTrade h + b counts alike (poly31's Aa and BB); 0
    //   for a hash with no such trade.
    bool orderBlind;
    bool laneBlind;
    bool sumAlone;
    std::uint32_t pairTrade;
    // Its series in the pictures: in colour in hashchain-compare's SVG
    // (matplotlib's default cycle), and on the page, which draws the same
    // SVG, in pageColour, of 3:1 or more against white, with a dash
    // pattern of its own (SVG's stroke-dasharray; empty: a solid line), so
    // that no series is told from another by its colour alone.
    std::string_view colour;
    std::string_view pageColour;
    std::string_view dashes;
};

// Every hash, in the order of Hash: for arrays indexed by hash, and lists of
// them in the order every report has them. A sixth hash is a row here, its
// value's function and its step above, and its teaching (its paragraphs of
// the explanation, the page's sentences of its steps, its slips) in a
// section of explain/teaching.cpp and its row there, without which the
// build stops.
inline constexpr std::array<HashTraits, 5> hashTraits = {{
    {.hash = Hash::myHash,
     .name = "myHash",
     .summary = "the signed bytes added in four byte lanes, modulo the size",
     .knownAs = "",
     .value = fold,
     .start = 0,
     .step = foldStep,
     .finish = nullptr,
     .stepName = "fold",
     .finishName = "",
     .own = true,
     .reducesSigned = false,
     .reachesOnlySquares = false,
     .orderBlind = false,
     .laneBlind = true,
     .sumAlone = false,
     .pairTrade = 0,
     .colour = "#1f77b4",
     .pageColour = "#1f77b4",
     .dashes = ""},
    {.hash = Hash::myHash2,
     .name = "myHash2",
     .summary = "the square of the signed bytes' sum plus 3, its remainder keeping the sign",
     .knownAs = "",
     .value = myHash2Value,
     .start = 0,
     .step = byteSumStep,
     .finish = squareStep,
     .stepName = "byteSum",
     .finishName = "square",
     .own = true,
     .reducesSigned = true,
     .reachesOnlySquares = true,
     .orderBlind = true,
     .laneBlind = true,
     .sumAlone = true,
     .pairTrade = 0,
     .colour = "#d62728",
     .pageColour = "#d62728",
     .dashes = "7 3"},
    {.hash = Hash::sum,
     .name = "sum",
     .summary = "the unsigned bytes added, modulo the size",
     .knownAs = "the bytes added, as by hand",
     .value = sumValue,
     .start = 0,
     .step = sumStep,
     .finish = nullptr,
     .stepName = "sum",
     .finishName = "",
     .own = false,
     .reducesSigned = false,
     .reachesOnlySquares = false,
     .orderBlind = true,
     .laneBlind = true,
     .sumAlone = true,
     .pairTrade = 0,
     .colour = "#8c564b",
     .pageColour = "#8c564b",
     .dashes = "6 2 1 2 1 2"},
    {.hash = Hash::poly31,
     .name = "poly31",
     .summary = "Java's x31 polynomial over the unsigned bytes, modulo the size",
     .knownAs = "Java's x31 polynomial",
     .value = poly31Value,
     .start = 0,
     .step = poly31Step,
     .finish = nullptr,
     .stepName = "poly31",
     .finishName = "",
     .own = false,
     .reducesSigned = false,
     .reachesOnlySquares = false,
     .orderBlind = false,
     .laneBlind = false,
     .sumAlone = false,
     .pairTrade = poly31Multiplier,
     .colour = "#2ca02c",
     .pageColour = "#2ca02c",
     .dashes = "2 2"},
    {.hash = Hash::fnv1a,
     .name = "fnv1a",
     .summary = "FNV-1a of 32 bits, modulo the size",
     .knownAs = "FNV-1a, 32 bits",
     .value = fnv1aValue,
     .start = fnv1aStart,
     .step = fnv1aStep,
     .finish = nullptr,
     .stepName = "fnv1a",
     .finishName = "",
     .own = false,
     .reducesSigned = false,
     .reachesOnlySquares = false,
     .orderBlind = false,
     .laneBlind = false,
     .sumAlone = false,
     .pairTrade = 0,
     .colour = "#ff7f0e",
     .pageColour = "#c55a00",  // the orange darkened to 4.3:1 against white
     .dashes = "9 3 2 3"},
}};

constexpr std::size_t hashIndex(Hash hash) {
    return static_cast<std::size_t>(hash);
}

constexpr const HashTraits& traitsOf(Hash hash) {
    return hashTraits[hashIndex(hash)];
}

// Whether hash's value is reduced as a signed number, and may give a
// negative index: myHash2's alone.
constexpr bool reducesSigned(Hash hash) {
    return traitsOf(hash).reducesSigned;
}

// Whether hash reaches only the squares modulo the size: myHash2's alone.
constexpr bool reachesOnlySquares(Hash hash) {
    return traitsOf(hash).reachesOnlySquares;
}

// Every hash, in the order above.
inline constexpr std::array<Hash, hashTraits.size()> everyHash = [] {
    std::array<Hash, hashTraits.size()> hashes{};
    for (std::size_t h = 0; h < hashes.size(); ++h) hashes[h] = hashTraits[h].hash;
    return hashes;
}();

// The program's own hashes, in order: measured and explained unless others
// are named.
inline constexpr std::size_t ownHashCount = [] {
    std::size_t count = 0;
    for (const HashTraits& traits : hashTraits) count += traits.own ? 1 : 0;
    return count;
}();
inline constexpr std::array<Hash, ownHashCount> ownHashes = [] {
    std::array<Hash, ownHashCount> hashes{};
    std::size_t next = 0;
    for (const HashTraits& traits : hashTraits) {
        if (traits.own) hashes[next++] = traits.hash;
    }
    return hashes;
}();

// "myHash", "myHash2", "sum", "poly31" or "fnv1a".
constexpr std::string_view hashName(Hash hash) {
    return traitsOf(hash).name;
}

// The hash of that name, or nothing; names are case-sensitive.
std::optional<Hash> hashNamed(std::string_view name);

// "myHash, myHash2, sum, poly31 or fnv1a", for messages; with last " and ",
// "... poly31 and fnv1a".
std::string hashNames(std::string_view last = " or ");

// What hash reduces to a bucket; programs that reduce one word at many
// sizes keep it.
inline std::uint32_t hashValue(Hash hash, std::string_view s) {
    return traitsOf(hash).value(s);
}

// The one reduction of a hash's value to a bucket of n (n >= 1), which
// every program makes through here: the value modulo n as unsigned 32-bit
// numbers, in [0, n); but for a hash that reducesSigned (myHash2) the value
// read as a signed 32-bit number, its remainder truncated toward zero, so
// below 0 when the value is negative, down to -(n - 1).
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

    std::int32_t operator()(std::uint32_t value) const { return signed_ ? ofSigned(value) : ofUnsigned(value); }

    // The same for a value of a hash that reduces unsigned, or of one that
    // reducesSigned, with no test of which: for a loop over many values of
    // one hash.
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
    bool signed_;
    std::int32_t n_;
    std::uint64_t divisor_;
    [[maybe_unused]] std::uint64_t multiplier_;  // not in WebAssembly
    [[maybe_unused]] NarrowRemainder narrow_;    // in WebAssembly alone: of divisor_, when it is narrow enough
};

// reduce(hash, hashValue(hash, s), n): the bucket of s under hash, such as
// myHash(s, n) or myHash2(s, n).
std::int32_t bucketOf(Hash hash, std::string_view s, std::int32_t n);

// The steps by which each hash turns one word into a bucket, worked out in
// one pass over its bytes, so that a word of any length, a 64 MiB one
// included, is explained in the same few steps. The numbers are computed
// here, by each hash's own byte step (core/hashing.h), and explained in
// words elsewhere (each hash's in explain/teaching.cpp): by
// hashchain-explain, and by the page as it plays a filing a step at a
// time. The formulas both state are written here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"

// Each hash's value so far, at hashIndex: from its start, by its step
// (core/hashing.h), before its finish.
using RunningValues = std::array<std::uint32_t, everyHash.size()>;

// One byte of the word as each hash takes it in, and each hash's running
// value once it is in.
struct ByteStep {
    std::size_t position;
    unsigned char byte;
    std::int32_t value;     // as a signed byte
    int lane;               // position mod 4
    std::uint32_t adds;     // value sign-extended and shifted into its lane, modulo 2^32
    RunningValues running;  // fold's sum, myHash2's sum, poly31's value ... so far

    std::uint32_t runningOf(Hash hash) const { return running[hashIndex(hash)]; }
};

// All the bytes of one lane together.
struct LaneStep {
    std::uint64_t bytes = 0;  // how many
    std::int64_t sum = 0;     // of their signed values
    std::uint32_t adds = 0;   // the sum shifted into the lane, modulo 2^32
};

struct WordSteps {
    // Bytes are shown one by one up to this length; beyond it, the first and
    // the last shownAtEachEnd of them, and fold lane by lane.
    static constexpr std::size_t bytesShown = 16;
    static constexpr std::size_t shownAtEachEnd = 8;

    std::size_t length = 0;
    // Every byte, for a word of up to bytesShown bytes; else the first and
    // the last shownAtEachEnd, the bytes between them left out.
    std::vector<ByteStep> bytes;
    LaneStep lanes[4];
    std::uint64_t termsAdded = 0;  // what the bytes add before the wrap at 2^32
    std::uint32_t fold = 0;
    std::uint32_t unsignedFold = 0;  // what fold would be, were the bytes taken unsigned
    std::uint64_t highBytes = 0;     // the bytes of 0x80 or above, whose sign extension sets bits
    // The first of them outside lane 3, where those bits change what it adds:
    // in lane 3 they fall above bit 31 and are lost.
    std::optional<ByteStep> firstExtended;

    std::int64_t byteSum = 0;   // the signed bytes, added exactly
    std::int32_t sum = 0;       // the same in signed 32-bit, as myHash2 adds them
    std::uint64_t square = 0;   // (sum + 3) squared, exactly
    std::int32_t dividend = 0;  // the square in signed 32-bit: what myHash2 divides

    RunningValues running{};  // each hash's value once every byte is in, before its finish

    bool foldWraps() const { return termsAdded > UINT32_MAX; }
    bool sumWraps() const { return byteSum != sum; }
    bool squareWraps() const { return square > INT32_MAX; }
    // Whether every byte is in bytes, none left out.
    bool everyByteShown() const { return length <= bytesShown; }
    // How many bytes bytes leaves out, between its two ends.
    std::size_t bytesLeftOut() const { return length - bytes.size(); }

    // What hash reduces to a bucket, hashValue(hash, word): its running
    // value, finished.
    std::uint32_t valueOf(Hash hash) const;
    // The bucket the steps lead to at n, by the hashing unit's own reduction.
    std::int32_t bucketAt(Hash hash, std::int32_t n) const { return reduce(hash, valueOf(hash), n); }
};

WordSteps stepsOf(std::string_view word);

// myHash's bucket: fold mod n. And, at a size that is a power of two up to
// 256, where only the bytes of lane 0 decide the bucket, their signed sum
// modulo n, which is the same bucket.
bool onlyLaneZeroDecides(std::int32_t n);
std::int64_t laneZeroModulo(const WordSteps& steps, std::int32_t n);

// What a hash reduces, by name: its finish's (myHash2's "square") when it
// has one, else its step's ("fold", "sum", "poly31", "fnv1a").
std::string_view valueName(Hash hash);

// The value a hash with no finish reduces, as a formula of the word as
// shown, named by its step: "fold(W) = 0xHHHHHHHH = D", or "poly31(W) = ...".
std::string valueFormula(Hash hash, const WordSteps& steps, std::string_view shown);

// myHash2's square of its sum plus 3, exactly: "(S + 3)^2 = Q".
std::string squareFormula(const WordSteps& steps);

// A hash's reduction at n: "D mod N = R", or "Q rem N = R" for a hash that
// reducesSigned, with R the bucket, below 0 when the remainder is.
std::string reductionFormula(Hash hash, const WordSteps& steps, std::int32_t n);

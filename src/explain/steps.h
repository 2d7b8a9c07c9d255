// The steps by which fold, myHash and myHash2 turn one word into a bucket,
// worked out in one pass over its bytes, so that a word of any length, a
// 64 MiB one included, is explained in the same few steps. The numbers are
// computed here and explained in words elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// One byte of the word as fold takes it.
struct ByteStep {
    std::size_t position;
    unsigned char byte;
    std::int32_t value;  // as a signed byte
    int lane;            // position mod 4
    std::uint32_t adds;  // value sign-extended and shifted into its lane, modulo 2^32
};

// All the bytes of one lane together.
struct LaneStep {
    std::uint64_t bytes = 0;  // how many
    std::int64_t sum = 0;     // of their signed values
    std::uint32_t adds = 0;   // the sum shifted into the lane, modulo 2^32
};

struct WordSteps {
    // Bytes are shown one by one up to this length, lane by lane beyond.
    static constexpr std::size_t bytesShown = 16;

    std::size_t length = 0;
    std::vector<ByteStep> bytes;  // every byte, for a word of up to bytesShown bytes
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

    bool foldWraps() const { return termsAdded > UINT32_MAX; }
    bool sumWraps() const { return byteSum != sum; }
    bool squareWraps() const { return square > INT32_MAX; }
};

WordSteps stepsOf(std::string_view word);

// myHash's bucket: fold mod n. And, at a size that is a power of two up to
// 256, where only the bytes of lane 0 decide the bucket, their signed sum
// modulo n, which is the same bucket.
bool onlyLaneZeroDecides(std::int32_t n);
std::int64_t laneZeroModulo(const WordSteps& steps, std::int32_t n);

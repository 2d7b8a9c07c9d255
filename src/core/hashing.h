// Word hashing: pure functions from a word and a table size to a bucket index.
//
// Every byte of a word is taken as a signed 8-bit value and sign-extended to
// 32 bits before any arithmetic, so 0xC3 counts as 0xFFFFFFC3. Words are passed
// by value as views: each function reads its own view and changes nothing.
#pragma once

#include <cstdint>
#include <string_view>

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

// The two hashes, for programs that let the user choose or measure both.
enum class Hash { myHash, myHash2 };

// "myHash" or "myHash2".
std::string_view hashName(Hash hash);

// myHash(s, n) or myHash2(s, n).
std::int32_t bucketOf(Hash hash, std::string_view s, std::int32_t n);

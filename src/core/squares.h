// How many buckets of a table myHash2 can reach: the squares modulo n.
//
// myHash2 reduces (sum + 3) squared, so while that square does not wrap
// (|sum + 3| up to 46340, which every word of up to 362 bytes keeps) its
// bucket is the square of a number from 0 to 46340 modulo n, and no such
// word can reach any other bucket.
// A square that wraps past 2147483647 leaves the squares behind: it may land
// anywhere, or below 0.
#pragma once

#include <cstdint>
#include <vector>

// The count of x^2 mod n for x from 0 to n-1, for n >= 1. Counted from the
// factors of n, never by walking n values: the count is multiplicative, and
// modulo p^e there are floor(p^(e+1) / (2p + 2)) + 1 squares for an odd prime
// p and floor(2^e / 6) + 2 for p = 2 (Stangl, "Counting Squares in Z_n",
// Mathematics Magazine 69, 1996).
std::uint64_t squaresModulo(std::int32_t n);

// The buckets myHash2 can reach at n with a square that does not wrap: the
// count of t^2 mod n for t from 0 to 46340. Up to 92681 buckets that is
// squaresModulo(n), since x and n - x have one square and one of them is at
// most 46340; beyond, fewer, down to 46341 distinct values once n passes
// 46340^2 and no square is reduced at all. Between, they are counted, in a
// bitmap of n bits for a small n and a set of 2^17 values for a large one.
std::uint64_t reachableSquares(std::int32_t n);

// Those buckets, ascending: t^2 mod n for t from 0 to 46340, each once.
std::vector<std::uint32_t> reachableBuckets(std::int32_t n);

// How many buckets of a table myHash2 can reach: the squares modulo n.
//
// myHash2 reduces (sum + 3) squared, so while that square does not wrap
// (|sum + 3| up to 46340, which every word of up to 360 bytes or so keeps)
// its bucket is a square modulo n, and no word can reach any other bucket.
// A square that wraps past 2147483647 leaves the squares behind: it may land
// anywhere, or below 0.
#pragma once

#include <cstdint>

// The count of x^2 mod n for x from 0 to n-1, for n >= 1. Counted from the
// factors of n, never by walking n values: the count is multiplicative, and
// modulo p^e there are floor(p^(e+1) / (2p + 2)) + 1 squares for an odd prime
// p and floor(2^e / 6) + 2 for p = 2 (Stangl, "Counting Squares in Z_n",
// Mathematics Magazine 69, 1996).
std::uint64_t squaresModulo(std::int32_t n);

// What a uniform random hash would give: the yardstick every measure of a
// real hash is set against, each figure the expectation (or the spread) for
// m keys thrown into n buckets independently and uniformly.
#pragma once

#include <cstdint>

// n (1 - 1/n)^m: the empty buckets.
double expectedEmpty(std::uint64_t m, std::int32_t n);

// The standard deviation of the empty buckets: their variance is
// n q1^m + n(n-1) q2^m - n^2 q1^2m, with q1 = 1 - 1/n and q2 = 1 - 2/n,
// taken as n q1^m - n q2^m + n^2 q1^2m (r^m - 1), r = q2 / q1^2 =
// 1 - 1/(n-1)^2, so that the last two terms, nearly equal for a large
// table, are never subtracted.
double emptySd(std::uint64_t m, std::int32_t n);

// The standard deviation of the uniformity. The colliding pairs C are a sum
// of P = m(m-1)/2 pairwise independent indicators of chance p = 1/n, and the
// uniformity is (m + C) / (m + P p), so the deviation is
// sqrt(P p (1 - p)) / (m + P p). Requires m >= 1.
double uniformitySd(std::uint64_t m, std::int32_t n);

// The keys compared, on average, to find a key: 1 + (m - 1) / (2n).
// Requires m >= 1.
double expectedLookupCost(std::uint64_t m, std::int32_t n);

// 2^32 (1 - (1 - 2^-32)^m): the distinct values of a random 32-bit hash.
double expectedDistinct(std::uint64_t m);

// n times the binomial chance that a bucket holds from a to b of m keys.
double expectedBuckets(std::uint64_t m, std::int32_t n, std::uint64_t a, std::uint64_t b);

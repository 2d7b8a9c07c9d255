// What a uniform random hash would give: the yardstick every measure of a
// real hash is set against, each figure the expectation (or the spread) for
// m keys thrown into n buckets independently and uniformly.
//
// Every figure is worked out from IEEE-754's basic operations and the
// functions of core/mathfn.h, so that natively and in the page it is the
// same double.
#pragma once

#include <cstdint>
#include <vector>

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

// The buckets that hold each number of keys: n times the binomial chance
// that a bucket holds k of m keys, kept for every k within 40 standard
// deviations and 10 lengths of the mean, beyond which it is below any figure
// shown. Each chance is its neighbour's times their ratio, (m - k) / ((k + 1)
// (n - 1)) going up, from the likeliest length outwards, and all are divided
// by their sum: basic operations alone, the same bits everywhere, and good to
// 10^-13 where the logarithms of factorials (lgamma) leave 10^-9 at a million
// keys.
class RandomChainLengths {
public:
    RandomChainLengths(std::uint64_t m, std::int32_t n);

    // The buckets expected to hold from a to b keys.
    double buckets(std::uint64_t a, std::uint64_t b) const;

private:
    double buckets_;
    std::uint64_t first_;          // the shortest length kept
    std::vector<double> weights_;  // each length's chance from first_ on, the likeliest's 1
    double total_;                 // their sum
};

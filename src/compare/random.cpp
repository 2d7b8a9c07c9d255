#include "compare/random.h"

#include <algorithm>
#include <cmath>

namespace {

// The log of the binomial chance of k of m keys in a bucket of chance p.
double logChance(double m, double p, double k) {
    return std::lgamma(m + 1) - std::lgamma(k + 1) - std::lgamma(m - k + 1) + k * std::log(p) +
           (m - k) * std::log1p(-p);
}

}  // namespace

double expectedEmpty(std::uint64_t m, std::int32_t n) {
    const double buckets = n;
    if (m == 0) {
        return buckets;
    }
    return buckets * std::exp(static_cast<double>(m) * std::log1p(-1.0 / buckets));
}

double emptySd(std::uint64_t m, std::int32_t n) {
    if (n == 1 || m == 0) return 0;  // one bucket is never empty after a key; no key leaves all empty
    const double buckets = n, keys = static_cast<double>(m);
    const double q1m = std::exp(keys * std::log1p(-1 / buckets));
    const double q2m = std::exp(keys * std::log1p(-2 / buckets));
    const double r = std::expm1(keys * std::log1p(-1 / ((buckets - 1) * (buckets - 1))));
    const double variance = buckets * q1m - buckets * q2m + buckets * buckets * q1m * q1m * r;
    return std::sqrt(std::max(variance, 0.0));
}

double uniformitySd(std::uint64_t m, std::int32_t n) {
    const double keys = static_cast<double>(m), p = 1.0 / n;
    const double pairsOfKeys = keys * (keys - 1) / 2;
    return std::sqrt(pairsOfKeys * p * (1 - p)) / (keys + pairsOfKeys * p);
}

double expectedLookupCost(std::uint64_t m, std::int32_t n) {
    return 1 + (static_cast<double>(m) - 1) / (2.0 * n);
}

double expectedDistinct(std::uint64_t m) {
    constexpr double values = 4294967296.0;
    return -values * std::expm1(static_cast<double>(m) * std::log1p(-1 / values));
}

double expectedBuckets(std::uint64_t m, std::int32_t n, std::uint64_t a, std::uint64_t b) {
    b = std::min(b, m);
    if (a > b) {
        return 0;
    }
    if (n == 1) {
        return a <= m && m <= b ? 1 : 0;  // every key in the one bucket
    }
    const double keys = static_cast<double>(m), p = 1.0 / n;
    const double mean = keys * p, sd = std::sqrt(keys * p * (1 - p));
    // Beyond 40 standard deviations and a few lengths, the chance is below any figure shown.
    const auto low = static_cast<std::uint64_t>(std::max(0.0, std::floor(mean - 40 * sd - 10)));
    const auto high = static_cast<std::uint64_t>(std::ceil(mean + 40 * sd + 10));
    double sum = 0;
    for (std::uint64_t k = std::max(a, low); k <= std::min(b, high); ++k) {
        sum += std::exp(logChance(keys, p, static_cast<double>(k)));
    }
    return n * sum;
}

/*
 * Computes what independent, uniform hashing of m keys into n buckets would give. The single
 * figures are stateless functions, while the distribution of chain lengths is tabulated once by a
 * constructor, so that its range queries only sum stored weights. Differences of nearly equal
 * powers go through mathfn's less-one form, as a plain subtraction would cancel their leading
 * digits.
 */
#include "compare/random.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/mathfn.h"

double expectedEmpty(std::uint64_t m, std::int32_t n) {
    const double buckets = n;
    return mathfn::scaledComplementPower(buckets, 1, buckets, m);
}

double emptySd(std::uint64_t m, std::int32_t n) {
    // With one bucket the divisor (n - 1)^2 below would also be zero.
    if (n == 1 || m == 0) return 0;  // one bucket is never empty after a key; no key leaves all empty
    const double buckets = n;
    const double q1m = mathfn::scaledComplementPower(1, 1, buckets, m);
    const double q2m = mathfn::scaledComplementPower(1, 2, buckets, m);
    const double r = mathfn::scaledComplementPowerLessOne(1, 1, (buckets - 1) * (buckets - 1), m);
    const double variance = buckets * q1m - buckets * q2m + buckets * buckets * q1m * q1m * r;
    // Rounding can take a variance near zero just below it, where sqrt would give NaN.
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
    return mathfn::scaledComplementPowerLessOne(-values, 1, values, m);
}

RandomChainLengths::RandomChainLengths(std::uint64_t m, std::int32_t n)
    : buckets_(n), first_(m), weights_{1}, total_(1) {
    // The initial weights already make length m certain, and others would be a zero divisor below.
    if (n == 1) return;  // every key in the one bucket
    const double keys = static_cast<double>(m), p = 1.0 / n;
    const double mean = keys * p, sd = std::sqrt(keys * p * (1 - p));
    first_ = static_cast<std::uint64_t>(std::max(0.0, std::floor(mean - 40 * sd - 10)));
    const std::uint64_t last = std::min(m, static_cast<std::uint64_t>(std::ceil(mean + 40 * sd + 10)));
    // The binomial's mode: 10 keys in 4 buckets give 11 / 4 = 2, and from its weight of 1 follow
    // 8/9 for length 3 and 2/3 for length 1. Starting from the chance of length 0 could underflow
    // to zero and make every later product zero.
    const std::uint64_t likeliest = std::clamp((m + 1) / static_cast<std::uint64_t>(n), first_, last);
    weights_.assign(static_cast<std::size_t>(last - first_ + 1), 0);
    const auto weight = [this](std::uint64_t k) -> double& { return weights_[static_cast<std::size_t>(k - first_)]; };
    const double others = n - 1;  // (1 - p) / p
    weight(likeliest) = 1;
    for (std::uint64_t k = likeliest; k < last; ++k) {
        weight(k + 1) = weight(k) * (static_cast<double>(m - k) / (static_cast<double>(k + 1) * others));
    }
    for (std::uint64_t k = likeliest; k > first_; --k) {
        weight(k - 1) = weight(k) * (static_cast<double>(k) * others / static_cast<double>(m - k + 1));
    }
    total_ = std::accumulate(weights_.begin(), weights_.end(), 0.0);
}

double RandomChainLengths::buckets(std::uint64_t a, std::uint64_t b) const {
    const std::uint64_t last = first_ + weights_.size() - 1;
    // Clamping to the lengths kept lets b be arbitrarily large, for "a or more", and keeps both
    // offsets inside weights_.
    a = std::max(a, first_);
    b = std::min(b, last);
    if (a > b) return 0;
    const auto begin = weights_.begin() + static_cast<std::ptrdiff_t>(a - first_);
    const double sum = std::accumulate(begin, begin + static_cast<std::ptrdiff_t>(b - a + 1), 0.0);
    return buckets_ * sum / total_;
}

#include "compare/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compare/helpers.h"
#include "compare/keyset.h"
#include "compare/measure.h"

namespace {

// The standard deviation of the uniformity of random hashing against a
// simulation of it: many trials of m keys thrown into n buckets at random.
TEST(random, uniformityDeviationIsWhatRandomHashingShows) {
    std::mt19937_64 random(16);
    for (const auto& [m, n] :
         std::vector<std::pair<std::uint64_t, std::int32_t>>{{50, 10}, {200, 100}, {1000, 1000}, {30, 3}}) {
        SCOPED_TRACE("m=" + std::to_string(m) + " n=" + std::to_string(n));
        constexpr int trials = 20000;
        std::uniform_int_distribution<std::int32_t> bucket(0, n - 1);
        std::vector<std::uint64_t> counts(static_cast<std::size_t>(n));
        double sum = 0, sumOfSquares = 0;
        for (int trial = 0; trial < trials; ++trial) {
            std::fill(counts.begin(), counts.end(), 0);
            for (std::uint64_t key = 0; key < m; ++key) ++counts[static_cast<std::size_t>(bucket(random))];
            Spread spread = spreadOf(m, n);
            // A bucket of b keys adds 1 + 2 + ... + b, so 3 keys add 6. The sum starts from a new
            // spread in each trial, since pairs is only added to.
            for (const std::uint64_t b : counts) spread.pairs += b * (b + 1) / 2;
            const double u = *spread.uniformity();
            sum += u;
            sumOfSquares += u * u;
        }
        const double mean = sum / trials, sd = std::sqrt(sumOfSquares / trials - mean * mean);
        const double expected = *spreadOf(m, n).uniformitySd();
        EXPECT_NEAR(sd, expected, 0.03 * expected);
        // The mean of the trials strays by about the deviation over the square root of their
        // number, so four of those leave room for chance.
        EXPECT_NEAR(mean, 1.0, 4 * expected / std::sqrt(trials));
    }
}

// The standard deviation of the empty buckets against a simulation.
TEST(random, emptyDeviationIsWhatRandomHashingShows) {
    std::mt19937_64 random(17);
    for (const auto& [m, n] : std::vector<std::pair<std::uint64_t, std::int32_t>>{{5, 10}, {100, 100}, {10, 5}}) {
        SCOPED_TRACE("m=" + std::to_string(m) + " n=" + std::to_string(n));
        constexpr int trials = 20000;
        std::uniform_int_distribution<std::int32_t> bucket(0, n - 1);
        std::vector<bool> used(static_cast<std::size_t>(n));
        double sum = 0, sumOfSquares = 0;
        for (int trial = 0; trial < trials; ++trial) {
            std::fill(used.begin(), used.end(), false);
            // A second key in a bucket changes nothing here: only whether it was hit counts.
            for (std::uint64_t key = 0; key < m; ++key) used[static_cast<std::size_t>(bucket(random))] = true;
            const auto empty = static_cast<double>(std::count(used.begin(), used.end(), false));
            sum += empty;
            sumOfSquares += empty * empty;
        }
        const double mean = sum / trials, sd = std::sqrt(sumOfSquares / trials - mean * mean);
        EXPECT_NEAR(sd, emptySd(m, n), 0.03 * emptySd(m, n));
        EXPECT_NEAR(mean, expectedEmpty(m, n), 4 * emptySd(m, n) / std::sqrt(trials));
    }
    // With one bucket and ten keys none is ever empty, and with no keys all ten always are, so
    // neither count can vary.
    EXPECT_EQ(emptySd(10, 1), 0.0);
    EXPECT_EQ(emptySd(0, 10), 0.0);
    // A large table: m keys in n buckets leave nearly m used, with a spread near m^2 / 2n's square root.
    EXPECT_NEAR(emptySd(1000, 2147483647), std::sqrt(1000.0 * 999 / 2 / 2147483647), 1e-4);
}

TEST(random, uniformityDeviationIsExactWhereChanceHasNoRoom) {
    EXPECT_EQ(*spreadOf(1000, 1).uniformitySd(), 0.0);  // one bucket: every pair collides
    EXPECT_EQ(*spreadOf(1, 1000).uniformitySd(), 0.0);  // one key: no pair at all
    EXPECT_FALSE(spreadOf(0, 10).uniformitySd());
    EXPECT_DOUBLE_EQ(*spreadOf(2, 2).uniformitySd(), 0.5 / 2.5);  // one pair, even odds: 0.8 or 1.2
    // A lookup costs the key itself plus, on average, half of the other m - 1 keys' share of its
    // bucket: 1 + (m - 1) / 2n.
    EXPECT_DOUBLE_EQ(*spreadOf(663473, 663473).expectedLookupCost(), 1 + 663472 / (2.0 * 663473));
}

TEST(random, expectedEmptyIsWhatAUniformHashLeaves) {
    KeySet keys;
    for (const char* word : {"a", "b", "c"}) keys.add(word);
    SpreadScratch scratch;
    const KeyValues values = keyValues(keys, everyHash);
    EXPECT_DOUBLE_EQ(measureSpread(values, Hash::myHash, 2, scratch).expectedEmpty(), 2 * 0.125);
    EXPECT_DOUBLE_EQ(measureSpread(values, Hash::myHash, 1, scratch).expectedEmpty(), 0);
    // Three keys in so many buckets hardly ever meet, so about n - 3 stay empty.
    EXPECT_NEAR(measureSpread(values, Hash::myHash, 2147483647, scratch).expectedEmpty(), 2147483644.0, 1e-3);
}

TEST(random, chainLengthsAreTheBinomial) {
    const RandomChainLengths three(3, 2);
    EXPECT_DOUBLE_EQ(three.buckets(0, 0), 2 * 0.125);
    EXPECT_DOUBLE_EQ(three.buckets(1, 2), 2 * 0.75);
    EXPECT_DOUBLE_EQ(three.buckets(0, 1000), 2.0);  // every bucket holds some number of keys
    EXPECT_EQ(three.buckets(2, 1), 0.0);
    EXPECT_EQ(RandomChainLengths(5, 1).buckets(5, 5), 1.0);
    EXPECT_EQ(RandomChainLengths(5, 1).buckets(0, 4), 0.0);
    EXPECT_EQ(RandomChainLengths(0, 7).buckets(0, 0), 7.0);  // no key leaves every bucket empty
    EXPECT_NEAR(RandomChainLengths(663473, 663473).buckets(0, 0), 663473 * std::exp(-1.0), 1.0);
}

// At a million keys the chances keep their digits: each against the
// binomial worked out in long double from its logarithm, which the
// factorials' size leaves good to 10^-13 or so, at a load of 1 (where the
// report shows lengths 0 to 11) and at a load of 333333 (within 4 standard
// deviations of the mean).
TEST(random, chainLengthsKeepTheirDigitsAtAMillionKeys) {
    for (const auto& [m, n] : std::vector<std::pair<std::uint64_t, std::int32_t>>{{1000000, 1000000}, {1000000, 3}}) {
        SCOPED_TRACE("n=" + std::to_string(n));
        const RandomChainLengths lengths(m, n);
        const long double keys = m, p = 1.0L / n;
        const long double mean = keys * p, sd = std::sqrt(keys * p * (1 - p));
        for (long double k = std::max(0.0L, std::floor(mean - 4 * sd)); k <= mean + 4 * sd + 11; ++k) {
            const long double chance = std::exp(std::lgamma(keys + 1) - std::lgamma(k + 1) - std::lgamma(keys - k + 1) +
                                                k * std::log(p) + (keys - k) * std::log1p(-p));
            const auto length = static_cast<std::uint64_t>(k);
            EXPECT_NEAR(static_cast<double>(lengths.buckets(length, length) / (n * chance)), 1.0, 1e-11)
                << "k=" << length;
        }
    }
}

}  // namespace

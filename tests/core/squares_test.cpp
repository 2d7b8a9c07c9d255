/*
 * Checks counts of squares modulo n against slower counts made here by brute force, and against
 * known values where walking would take too long. One group concerns every residue's square, the
 * other only squares of 0 to 46340, whose results fit in 31 bits. The last test fixes where the
 * square of a byte sum plus 3 stops fitting.
 */
#include "core/squares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/hashing.h"

namespace {

// The squares modulo n, counted by walking every residue.
std::uint64_t squaresByWalking(std::uint64_t n) {
    std::vector<bool> square(n, false);
    // The product is taken in 64 bits before it is reduced, so it cannot overflow for the n used
    // here.
    for (std::uint64_t x = 0; x < n; ++x) square[x * x % n] = true;
    return static_cast<std::uint64_t>(std::count(square.begin(), square.end(), true));
}

TEST(squares, countedFromTheFactorsAsWalkingCountsThem) {
    for (std::int32_t n = 1; n <= 5000; ++n) {
        // Stops at the first n that differs, in place of reporting thousands.
        ASSERT_EQ(squaresModulo(n), squaresByWalking(static_cast<std::uint64_t>(n))) << "n = " << n;
    }
    // Counts multiply over coprime factors: 1000 = 8 * 125 has 3 * 53 = 159 squares, and 10 = 2 *
    // 5 has 2 * 3 = 6.
    const std::vector<std::pair<std::int32_t, std::uint64_t>> large = {
        {10, 6},
        {1000, 159},
        {1024, 172},
        {65536, 10924},            // 2^16 / 6 + 2
        {1073741824, 178956972},   // 2^30 / 6 + 2
        {1000003, 500002},         // a prime p: (p + 1) / 2
        {2147483647, 1073741824},  // the prime 2^31 - 1
        // 2 * 3^2 * 7 * 11 * 31 * 151 * 331, whose factors have 2, 4, 4, 6, 16, 76 and 166 squares
        {2147483646, std::uint64_t{2} * 4 * 4 * 6 * 16 * 76 * 166},
    };
    for (const auto& [n, count] : large) {
        EXPECT_EQ(squaresModulo(n), count) << "n = " << n;
    }
    // Joins an odd prime to a high power of two: 2 * 174764 = 349528 squares.
    EXPECT_EQ(squaresModulo(3 << 20), squaresByWalking(std::uint64_t{3} << 20));
    EXPECT_EQ(squaresModulo(9999991), squaresByWalking(9999991));  // a prime
}

// The squares of 0 to 46340 modulo n, each computed and kept in a set.
std::uint64_t unwrappedSquaresDirectly(std::uint64_t n) {
    std::set<std::uint64_t> squares;
    // 46340 is the last root whose square fits: 46341^2 = 2147488281 is past 2147483647.
    for (std::uint64_t t = 0; t <= 46340; ++t) squares.insert(t * t % n);
    return squares.size();
}

TEST(squares, myHash2ReachesTheSquaresOfWhatDoesNotWrap) {
    // Below 92682 every square; beyond it the bitmap, then the set, then no
    // reduction at all past 46340^2 = 2147395600.
    for (const std::int32_t n : {1, 10, 1000, 92680, 92681, 92682, 100000, 663473, 1000000, 2097152, 2097153, 16777216,
                                 2147395600, 2147395601, 2147483646}) {
        EXPECT_EQ(reachableSquares(n), unwrappedSquaresDirectly(static_cast<std::uint64_t>(n))) << "n = " << n;
        const std::vector<std::uint32_t> buckets = reachableBuckets(n);
        EXPECT_EQ(buckets.size(), reachableSquares(n)) << "n = " << n;
        // Sorted order alone would let a bucket repeat; the size check above catches that.
        EXPECT_TRUE(std::is_sorted(buckets.begin(), buckets.end())) << "n = " << n;
    }
    EXPECT_EQ(reachableBuckets(10), (std::vector<std::uint32_t>{0, 1, 4, 5, 6, 9}));
    const std::vector<std::pair<std::int32_t, std::uint64_t>> known = {
        {92681, 46341}, {663473, 43208}, {1000000, 37154}, {2147483647, 46341}};
    for (const auto& [n, count] : known) EXPECT_EQ(reachableSquares(n), count) << "n = " << n;
}

TEST(squares, aSquareWrapsPast46340EitherSide) {
    // The bytes add up to sum; (sum + 3)^2 stays within 2147483647 while |sum + 3| <= 46340.
    for (const auto& [sum, wraps] : std::vector<std::pair<std::int32_t, bool>>{{0, false},
                                                                               {46337, false},
                                                                               {46338, true},
                                                                               {-46343, false},
                                                                               {-46344, true},
                                                                               {INT32_MAX, true},
                                                                               {INT32_MIN, true}}) {
        EXPECT_EQ(squareWraps(sum), wraps) << "sum = " << sum;
        if (!wraps) {
            // Reached only when the square fits, so sum + 3 cannot overflow here, as it would for
            // INT32_MAX.
            EXPECT_EQ(squareOfByteSum(sum), (std::int64_t{sum} + 3) * (sum + 3));
        }
    }
    EXPECT_TRUE(squareWraps(byteSum(std::string(400, 'z'))));   // 48800
    // The limit holds for words of any bytes, not z alone: 363 z's make 44286, which still fits.
    // With bytes of -128, 362 make -46336, within -46343, but 363 make -46464.
    EXPECT_FALSE(squareWraps(byteSum(std::string(362, 'z'))));  // 44164, the longest word that never wraps
}

}  // namespace

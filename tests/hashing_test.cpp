/*
 * Checks fold, myHash and myHash2 against fixed values and a byte-by-byte definition, and the
 * counts of squares against direct enumeration. The two belong together because myHash2 squares
 * the byte sum plus 3 before reducing it, so its possible results are squares modulo the table
 * size. Small sizes are counted in full, large ones are held to known formulas, and the limit
 * where the square no longer fits 32 bits is tested on both sides.
 */
#include "hashing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fold_reference.h"
#include "squares.h"

namespace {

struct Reference {
    std::string word;
    std::uint32_t fold;
    std::int32_t myHash3, myHash7, myHash10;
    std::int32_t myHash2of3, myHash2of7, myHash2of10;
};

// In abcde the fifth byte returns to the lowest lane: 0x61 + 0x65 = 0xC6, which is why swapping a
// and e keeps the fold. The empty word gives myHash2 a square of 3 * 3 = 9, hence 0, 2 and 9 at
// sizes 3, 7 and 10. For 400 z's the root is 400 * 122 + 3 = 48803; its square 2381732809 wraps to
// -1913234487, and the remainder by 10 keeps the sign as -7.
const std::vector<Reference> references = {
    {"", 0x0, 0, 0, 0, 0, 2, 9},
    {"a", 0x61, 1, 6, 7, 1, 4, 0},
    {"abc", 0x636261, 0, 1, 9, 0, 2, 9},
    {"abcd", 0x64636261, 1, 3, 9, 1, 4, 9},
    {"abcde", 0x646362C6, 0, 6, 0, 0, 1, 4},
    {"ebcda", 0x646362C6, 0, 6, 0, 0, 1, 4},  // positions 0 and 4 share a lane
    {"cat", 0x746163, 0, 5, 7, 0, 0, 5},
    {"act", 0x746361, 0, 4, 7, 0, 0, 5},
    {"tac", 0x636174, 0, 2, 2, 0, 0, 5},
    {"dog", 0x676F64, 2, 1, 4, 1, 4, 9},
    {"\xC3\xA9", 0xFFFFA8C3, 0, 1, 3, 1, 4, 5},               // sign-extended bytes
    {std::string(8, 'z'), 0xF4F4F4F4, 1, 6, 6, 1, 1, 1},      // the sum wraps
    {std::string(400, 'z'), 0xD7D7D7A8, 0, 0, 8, 0, -3, -7},  // the square wraps negative
};

TEST(hashing, referenceValues) {
    for (const Reference& r : references) {
        SCOPED_TRACE("word of " + std::to_string(r.word.size()) + " bytes: " + r.word.substr(0, 8));
        EXPECT_EQ(fold(r.word), r.fold);
        EXPECT_EQ(myHash(r.word, 3), r.myHash3);
        EXPECT_EQ(myHash(r.word, 7), r.myHash7);
        EXPECT_EQ(myHash(r.word, 10), r.myHash10);
        EXPECT_EQ(myHash(r.word, 1), 0);
        EXPECT_EQ(myHash2(r.word, 3), r.myHash2of3);
        EXPECT_EQ(myHash2(r.word, 7), r.myHash2of7);
        EXPECT_EQ(myHash2(r.word, 10), r.myHash2of10);
        EXPECT_EQ(myHash2(r.word, 1), 0);
    }
}

TEST(hashing, myHashUsesTheWholeUnsignedRange) {
    // 0xFFFFA8C3 read as signed would be negative; the division is unsigned.
    EXPECT_EQ(myHash("\xC3\xA9", 2147483647), static_cast<std::int32_t>(0xFFFFA8C3u % 2147483647u));
    // This fold is 1684234849, below the divisor, so it comes back unchanged.
    EXPECT_EQ(myHash("abcd", 2147483647), static_cast<std::int32_t>(0x64636261u % 2147483647u));
}

TEST(hashing, foldMatchesTheByteByByteDefinition) {
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> byte(0, 255);
    // Room for the longest word at the last offset: 15 + 64 = 79 bytes of the 80.
    std::string bytes(64 + 16, '\0');
    for (int round = 0; round < 200; ++round) {
        std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(byte(random)); });
        // Sixteen neighbouring starts and lengths from 0 to 64 cover words that begin off a
        // machine word's boundary and those that end partway through one.
        for (std::size_t offset = 0; offset < 16; ++offset) {
            for (std::size_t length = 0; length <= 64; ++length) {
                const std::string_view word(bytes.data() + offset, length);
                ASSERT_EQ(fold(word), foldByteByByte(word)) << "offset " << offset << " length " << length;
            }
        }
    }
}

TEST(hashing, myHash2IgnoresByteOrder) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t length : {1u, 2u, 5u, 17u, 400u}) {
        std::string word(length, '\0');
        std::generate(word.begin(), word.end(), [&] { return static_cast<char>(byte(random)); });
        // myHash2 depends on the sum of the bytes alone, so the value taken before shuffling must
        // hold for each later order.
        const std::int32_t expected = myHash2(word, 10);
        for (int shuffle = 0; shuffle < 20; ++shuffle) {
            std::shuffle(word.begin(), word.end(), random);
            EXPECT_EQ(myHash2(word, 10), expected);
        }
    }
}

// The squares modulo n, counted by walking every residue.
std::uint64_t squaresByWalking(std::uint64_t n) {
    std::vector<bool> square(n, false);
    // For n = 10 this marks 0, 1, 4, 5, 6 and 9, so the count is 6. The product is taken in 64
    // bits, which the largest n walked here, 9999991, does not overflow.
    for (std::uint64_t x = 0; x < n; ++x) square[x * x % n] = true;
    return static_cast<std::uint64_t>(std::count(square.begin(), square.end(), true));
}

TEST(squares, countedFromTheFactorsAsWalkingCountsThem) {
    for (std::int32_t n = 1; n <= 5000; ++n) {
        ASSERT_EQ(squaresModulo(n), squaresByWalking(static_cast<std::uint64_t>(n))) << "n = " << n;
    }
    // Mostly sizes too large to walk in a test. In the last row the factors share no divisor, so
    // the counts for the single factors multiply.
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
    EXPECT_EQ(squaresModulo(3 << 20), squaresByWalking(std::uint64_t{3} << 20));
    EXPECT_EQ(squaresModulo(9999991), squaresByWalking(9999991));  // a prime
}

// The squares of 0 to 46340 modulo n, each computed and kept in a set.
std::uint64_t unwrappedSquaresDirectly(std::uint64_t n) {
    std::set<std::uint64_t> squares;
    // 46340 is the largest root whose square, 2147395600, still fits a signed 32-bit integer.
    // Negative roots add nothing, since -t and t have the same square.
    for (std::uint64_t t = 0; t <= 46340; ++t) squares.insert(t * t % n);
    return squares.size();
}

TEST(squares, myHash2ReachesTheSquaresOfWhatDoesNotWrap) {
    // Below 92682 every square; beyond it the bitmap, then the set, then no
    // reduction at all past 46340^2 = 2147395600.
    for (const std::int32_t n : {1, 10, 1000, 92680, 92681, 92682, 100000, 663473, 1000000, 2097152, 2097153, 16777216,
                                 2147395600, 2147395601, 2147483646}) {
        // Roots t and n - t have equal squares, so those up to n / 2 reach each square there is.
        // At 92681 that half is 46340, just within the limit; 92682 would need 46341.
        EXPECT_EQ(reachableSquares(n), unwrappedSquaresDirectly(static_cast<std::uint64_t>(n))) << "n = " << n;
    }
    // At 2147483647 none of the 46341 squares is reduced, so they stay distinct.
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
        // Adding 3 shifts the limits: 46337 gives a root of 46340 and -46343 gives -46340, the
        // last ones that fit on each side.
        EXPECT_EQ(squareWraps(sum), wraps) << "sum = " << sum;
        if (!wraps) {
            // Kept to sums that do not wrap, because sum + 3 in the second factor is 32-bit
            // arithmetic and would overflow for INT32_MAX.
            EXPECT_EQ(squareOfByteSum(sum), (std::int64_t{sum} + 3) * (sum + 3));
        }
    }
    EXPECT_TRUE(squareWraps(byteSum(std::string(400, 'z'))));   // 48800
    // The extreme byte value is -128: 362 of them add up to -46336, still within the limit, and
    // 363 to -46464, which is past it.
    EXPECT_FALSE(squareWraps(byteSum(std::string(362, 'z'))));  // 44164, the longest word that never wraps
}

}  // namespace

#include "compare/measure.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "compare/helpers.h"
#include "compare/keyset.h"
#include "reference/spread_reference.h"

namespace {

void expectAgreesWithDirectCount(const std::set<std::string>& distinct, const KeyValues& values, std::int32_t n) {
    SpreadScratch scratch;
    for (const Hash hash : everyHash) {
        SCOPED_TRACE(std::string(hashName(hash)) + " n=" + std::to_string(n));
        const Spread spread = measureSpread(values, hash, n, scratch);
        DirectSpread direct = countDirectly(distinct, hash, n);
        EXPECT_EQ(spread.keys, distinct.size());
        EXPECT_EQ(spread.used, direct.used);
        EXPECT_EQ(spread.used + spread.empty(), static_cast<std::uint64_t>(n));
        EXPECT_EQ(spread.longest, direct.longest);
        EXPECT_EQ(spread.pairs, direct.pairs);
        EXPECT_EQ(spread.negative, direct.negative);
        EXPECT_EQ(spread.wrapped, direct.wrapped);
        EXPECT_EQ(spread.inTable() + spread.negative, spread.keys);
        ASSERT_EQ(spread.chainLengths.size(), direct.longest + 1);
        for (std::uint64_t k = 0; k <= direct.longest; ++k) {
            EXPECT_EQ(spread.chainLengths[k], direct.chainLengths[k]) << "length " << k;
        }
    }
}

TEST(spread, handCheckedMeasures) {
    struct Case {
        std::vector<std::string> words;
        Hash hash;
        std::int32_t n;
        std::uint64_t used, longest, pairs, negative;
        std::optional<double> uniformity, lookupCost;
        std::uint64_t distinctValues, reachable, wrapped;
    };
    const std::string zs(400, 'z');  // myHash2: a square that wraps to a negative dividend
    const std::vector<std::string> example = {"cat", "dog", "act", "tac", "cat", "cat"};
    const std::vector<std::string> nuls = {std::string("\0", 1), std::string("\0\0", 2), "\xC3\xA9"};
    // clang-format off
    const std::vector<Case> cases = {
        // cat, dog, act, tac: myHash buckets 3, 0, 1, 0 of 4; myHash2 puts all in bucket 1, anagrams on one value.
        {example, Hash::myHash, 4, 3, 2, 5, 0, 5 / 5.5, 5 / 4.0, 4, 4, 0},
        {example, Hash::myHash2, 4, 1, 4, 10, 0, 10 / 5.5, 10 / 4.0, 2, 2, 0},  // squares mod 4: 0 and 1
        {{"cat", "dog", "act", "tac"}, Hash::myHash, 1, 1, 4, 10, 0, 1.0, 10 / 4.0, 4, 1, 0},
        {{zs, "a"}, Hash::myHash2, 10, 1, 1, 1, 1, 1 / ((1 / 20.0) * 20), 1.0, 2, 6, 1},  // z^400 gets -7
        {{zs}, Hash::myHash2, 7, 0, 0, 0, 1, std::nullopt, std::nullopt, 1, 4, 1},      // -3: no key in any bucket
        {{zs}, Hash::myHash2, 1, 1, 1, 1, 0, 1.0, 1.0, 1, 1, 1},                        // a remainder of 0 is no negative
        {{zs}, Hash::myHash, 10, 1, 1, 1, 0, 1.0, 1.0, 1, 10, 0},                       // only myHash2 squares
        {nuls, Hash::myHash, 10, 2, 2, 4, 0, 4 / ((3 / 20.0) * 22), 4 / 3.0, 2, 10, 0},  // two words fold to 0
        {{"Aa", "BB"}, Hash::poly31, 10, 1, 2, 3, 0, 3 / ((2 / 20.0) * 21), 1.5, 1, 10, 0},  // 31 * 65 + 97 = 31 * 66 + 66
        {{"a", "foobar"}, Hash::fnv1a, 16, 2, 1, 2, 0, 2 / ((2 / 32.0) * 33), 1.0, 2, 16, 0},  // 0x...2C and 0x...68
        // Above 92681 buckets, only the squares of 0 to 46340, not every square modulo the size.
        // Anagrams share 315^2 and dog has 317^2, both within the size.
        {example, Hash::myHash2, 663473, 2, 3, 7, 0, 7 / (4 / (2 * 663473.0) * (4 + 2 * 663473 - 1)), 7 / 4.0,
         2, 43208, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(hashName(c.hash)) + " n=" + std::to_string(c.n) + " first word of " +
                     std::to_string(c.words[0].size()) + " bytes");
        KeySet keys;
        for (const std::string& word : c.words) keys.add(word);
        SpreadScratch scratch;
        const Spread spread = measureSpread(keyValues(keys, everyHash), c.hash, c.n, scratch);
        EXPECT_EQ(spread.words, c.words.size());
        EXPECT_EQ(spread.used, c.used);
        EXPECT_EQ(spread.longest, c.longest);
        EXPECT_EQ(spread.pairs, c.pairs);
        EXPECT_EQ(spread.negative, c.negative);
        EXPECT_EQ(spread.distinctValues, c.distinctValues);
        EXPECT_EQ(spread.reachable, c.reachable);
        EXPECT_EQ(spread.wrapped, c.wrapped);
        ASSERT_EQ(spread.uniformity().has_value(), c.uniformity.has_value());
        ASSERT_EQ(spread.lookupCost().has_value(), c.lookupCost.has_value());
        if (c.uniformity) {
            EXPECT_DOUBLE_EQ(*spread.uniformity(), *c.uniformity);
            EXPECT_DOUBLE_EQ(*spread.lookupCost(), *c.lookupCost);
        }
    }
}

// The property the whole program rests on: for random words and sizes, small
// ones counted bucket by bucket and large ones by sorting, every measure
// equals a direct count with the hashing unit's own functions.
TEST(spread, agreesWithADirectCountForRandomKeysAndSizes) {
    std::mt19937 random(8);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 12);
    for (int round = 0; round < 20; ++round) {
        std::set<std::string> distinct;
        const int count = 1 + round * 37;
        while (static_cast<int>(distinct.size()) < count) {
            std::string word(static_cast<std::size_t>(length(random)), '\0');
            for (char& c : word) c = static_cast<char>(byte(random));
            if (round % 4 == 0) word += std::string(400, 'z');  // squares that wrap, to negative dividends too
            if (round % 4 == 1) word += std::string(360, 'z');  // near the wrap, either side
            distinct.insert(word);
        }
        const KeyValues values = valuesOf(distinct, 3 * distinct.size());
        EXPECT_EQ(values.words, 3 * distinct.size());
        for (const std::int32_t n : {1, 2, 3, 7, 10, 64, 97, 1024, 4099, 65536, 1000003, 2147483647}) {
            expectAgreesWithDirectCount(distinct, values, n);
        }
    }
}

}  // namespace

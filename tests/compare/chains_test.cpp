#include "compare/chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "compare/helpers.h"
#include "compare/random.h"

namespace {

// What every chain table must hold, whatever its rows: every bucket and every
// key counted once, rows in order, and no gap row at an end or beside another.
void expectSoundChainRows(const std::vector<ChainRow>& rows, const Spread& first, const Spread& second) {
    ASSERT_FALSE(rows.empty());
    EXPECT_FALSE(rows.front().gap);
    EXPECT_FALSE(rows.back().gap);
    std::uint64_t buckets[2] = {}, keys[2] = {};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChainRow& row = rows[i];
        if (row.gap) {
            EXPECT_FALSE(rows[i - 1].gap);
            continue;
        }
        EXPECT_LE(row.first, row.last);
        if (i > 0 && !rows[i - 1].gap) {
            EXPECT_EQ(row.first, rows[i - 1].last + 1);
        }
        if (i > 1 && rows[i - 1].gap) {
            EXPECT_GT(row.first, rows[i - 2].last + 1);
        }
        EXPECT_TRUE(row.buckets[0] > 0 || row.buckets[1] > 0 || row.expected >= shownExpectation) << row.first;
        for (std::size_t h = 0; h < 2; ++h) {
            buckets[h] += row.buckets[h];
            keys[h] += row.keys[h];
        }
    }
    EXPECT_EQ(buckets[0], static_cast<std::uint64_t>(first.size));
    EXPECT_EQ(buckets[1], static_cast<std::uint64_t>(second.size));
    EXPECT_EQ(keys[0], first.inTable());
    EXPECT_EQ(keys[1], second.inTable());
}

TEST(chains, aHighLoadIsShownInGroupsOfOneWidthAroundIt) {
    // 1000 buckets at a load of about 1000: each hash has 10 buckets of each
    // length from 950 to 1049, and a random hash's chains spread about as far.
    Spread first = spreadOf(0, 1000);
    for (std::uint64_t k = 950; k < 1050; ++k) first.keys += 10 * k;
    first.words = first.keys;
    first.chainLengths.assign(1050, 0);
    std::fill(first.chainLengths.begin() + 950, first.chainLengths.end(), 10);
    Spread second = first;
    second.hash = Hash::myHash2;
    const std::vector<ChainRow> rows = chainRows(std::vector<Spread>{first, second});
    expectSoundChainRows(rows, first, second);
    EXPECT_LE(rows.size(), maxChainRows);
    EXPECT_GT(rows.front().first, 800u);  // nothing shown for lengths far below the load
    const std::uint64_t width = rows.front().last - rows.front().first + 1;
    EXPECT_GT(width, 1u);
    for (const ChainRow& row : rows) {
        EXPECT_FALSE(row.gap);
        EXPECT_EQ(row.last - row.first + 1, width) << row.first;
    }
}

TEST(chains, lengthsNoColumnHasAreOneGapRow) {
    // 40 anagrams: one myHash2 bucket of 40 keys, far above the short chains of
    // myHash and of a random hash in 100 buckets.
    std::set<std::string> anagrams;
    std::string word = "abcdefgh";
    while (anagrams.size() < 40 && std::next_permutation(word.begin(), word.end())) anagrams.insert(word);
    const KeyValues values = valuesOf(anagrams, anagrams.size());
    SpreadScratch scratch;
    const Spread first = measureSpread(values, Hash::myHash, 100, scratch);
    const Spread second = measureSpread(values, Hash::myHash2, 100, scratch);
    const std::vector<ChainRow> rows = chainRows(std::vector<Spread>{first, second});
    expectSoundChainRows(rows, first, second);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.back().first, 40u);
    EXPECT_EQ(rows.back().buckets[1], 1u);
    const ChainRow& gap = rows[rows.size() - 2];
    EXPECT_TRUE(gap.gap);
    // The gap stands for the lengths between its neighbours, and random hashing's expectation there.
    EXPECT_EQ(gap.first, rows[rows.size() - 3].last + 1);
    EXPECT_EQ(gap.last, 39u);
    EXPECT_DOUBLE_EQ(gap.expected, RandomChainLengths(40, 100).buckets(gap.first, 39));
    EXPECT_EQ(rows.front().first, 0u);
    for (std::size_t i = 0; i + 2 < rows.size(); ++i) EXPECT_EQ(rows[i].first, rows[i].last);  // each length alone
}

}  // namespace

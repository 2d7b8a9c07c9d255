// The units of hashchain-compare: the size list, the key set, the spread
// measures against a direct count with myHash and myHash2, and the CSV.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <pty.h>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "compare/chains.h"
#include "compare/fullest.h"
#include "compare/keyset.h"
#include "compare/progress.h"
#include "compare/report.h"
#include "compare/spread.h"
#include "core/hashing.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/sizes.h"
#include "core/wordscan.h"
#include "reference/spread_reference.h"

namespace {

// Views of words laid end to end in one buffer with slack after the last, as
// the input's batches are: each view can be read KeySet::slack bytes on.
class PaddedWords {
public:
    explicit PaddedWords(const std::vector<std::string>& words) {
        for (const std::string& word : words) bytes += word;
        bytes.append(KeySet::slack, '\0');
        std::size_t at = 0;
        for (const std::string& word : words) {
            views.emplace_back(bytes.data() + at, word.size());
            at += word.size();
        }
    }
    std::span<const std::string_view> all() const { return views; }

private:
    std::string bytes;
    std::vector<std::string_view> views;
};

std::vector<std::string> keysOf(const KeySet& keys) {
    std::vector<std::string> all;
    keys.forEachKey([&](std::string_view key) { all.emplace_back(key); });
    return all;
}

TEST(keySet, keepsEachDistinctWordOnceInOrderOfFirstSight) {
    const std::vector<std::string> words = {
        "cat",
        "Cat",
        "cat",
        std::string("a\0b", 3),
        std::string("a\0c", 3),
        "",
        "\xC3\xA9",
        "\xC3\xA9",
        std::string(17, 'q'),
        std::string(16, 'q') + "r",
        std::string(9, 'q'),
        std::string(9, 'q'),
        "ab",
        std::string("ab\0", 3),
        std::string(15, 'q'),
        std::string(16, 'q'),
        std::string(16, 'q'),
    };
    KeySet one, batched;
    for (const std::string& word : words) one.add(word);
    const PaddedWords padded(words);
    batched.addAll(padded.all());
    const std::vector<std::string> expected = {
        "cat",
        "Cat",
        std::string("a\0b", 3),
        std::string("a\0c", 3),
        "",
        "\xC3\xA9",
        std::string(17, 'q'),
        std::string(16, 'q') + "r",
        std::string(9, 'q'),
        "ab",
        std::string("ab\0", 3),
        std::string(15, 'q'),
        std::string(16, 'q'),
    };
    for (const KeySet* keys : {&one, &batched}) {
        EXPECT_EQ(keys->words(), words.size());
        EXPECT_EQ(keys->keys(), expected.size());
        EXPECT_EQ(keysOf(*keys), expected);
    }
}

TEST(keySet, growsPastTheCachesAndKeepsLargeWords) {
    // Enough keys that the set outgrows its first slots many times over and
    // its batches fetch ahead; each word comes twice, in two batches.
    std::vector<std::string> words;
    words.reserve(200001);
    for (int i = 0; i < 200000; ++i) {
        words.push_back(std::to_string(i * 7919).insert(0, static_cast<std::size_t>(1 + i % 23), 'w'));
    }
    words.push_back(std::string(3 << 20, 'x'));  // larger than an arena block
    const PaddedWords padded(words);
    const std::span<const std::string_view> views = padded.all();
    KeySet keys;
    for (std::size_t i = 0; i < views.size(); i += 1000) {
        keys.addAll(views.subspan(i, std::min<std::size_t>(1000, views.size() - i)));
    }
    for (const std::string& word : words) keys.add(word);  // without slack: the same hashes, the same keys
    EXPECT_EQ(keys.words(), 2 * words.size());
    EXPECT_EQ(keysOf(keys), words);
}

TEST(keySet, takesA64MiBWordFromAFileLikeAnyOther) {
    const std::string huge(64 << 20, '\xE9');
    std::FILE* file = std::tmpfile();
    const std::string between("\n\0x\n", 4);  // a word of a NUL and x between two copies
    std::fwrite(huge.data(), 1, huge.size(), file);
    std::fwrite(between.data(), 1, between.size(), file);
    std::fwrite(huge.data(), 1, huge.size(), file);
    std::fflush(file);
    ::lseek(fileno(file), 0, SEEK_SET);
    InputSource in = InputSource::fromFd(fileno(file), std::size_t{256} * 1024);
    KeySet keys;
    EXPECT_EQ(forEachWordBatch(in, [&](std::span<const std::string_view> words) { keys.addAll(words); }),
              InputSource::Status::End);
    std::fclose(file);
    EXPECT_EQ(keys.words(), 3u);
    std::vector<std::size_t> lengths;
    keys.forEachKey([&](std::string_view key) { lengths.push_back(key.size()); });
    EXPECT_EQ(lengths, (std::vector<std::size_t>{huge.size(), 2}));
}

void expectAgreesWithDirectCount(const std::set<std::string>& distinct, const KeyValues& values, std::int32_t n) {
    SpreadScratch scratch;
    for (const Hash hash : {Hash::myHash, Hash::myHash2}) {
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

// The values of distinct as read words times over: the keys in turn, again and again.
KeyValues valuesOf(const std::set<std::string>& distinct, std::uint64_t words) {
    KeySet keys;
    auto next = distinct.begin();
    for (std::uint64_t i = 0; i < words; ++i) {
        keys.add(*next);
        if (++next == distinct.end()) next = distinct.begin();
    }
    return keyValues(keys);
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
        const Spread spread = measureSpread(keyValues(keys), c.hash, c.n, scratch);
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

// A spread of m keys in n buckets, for the figures that depend on those alone.
Spread spreadOf(std::uint64_t m, std::int32_t n) {
    return {.hash = Hash::myHash,
            .size = n,
            .words = m,
            .keys = m,
            .negative = 0,
            .used = 0,
            .longest = 0,
            .pairs = 0,
            .distinctValues = 0,
            .reachable = static_cast<std::uint64_t>(n),
            .wrapped = 0,
            .chainLengths = {}};
}

// The standard deviation of the uniformity of random hashing against a
// simulation of it: many trials of m keys thrown into n buckets at random.
TEST(spread, uniformityDeviationIsWhatRandomHashingShows) {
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
            for (const std::uint64_t b : counts) spread.pairs += b * (b + 1) / 2;
            const double u = *spread.uniformity();
            sum += u;
            sumOfSquares += u * u;
        }
        const double mean = sum / trials, sd = std::sqrt(sumOfSquares / trials - mean * mean);
        const double expected = *spreadOf(m, n).uniformitySd();
        EXPECT_NEAR(sd, expected, 0.03 * expected);
        EXPECT_NEAR(mean, 1.0, 4 * expected / std::sqrt(trials));
    }
}

TEST(spread, uniformityDeviationIsExactWhereChanceHasNoRoom) {
    EXPECT_EQ(*spreadOf(1000, 1).uniformitySd(), 0.0);  // one bucket: every pair collides
    EXPECT_EQ(*spreadOf(1, 1000).uniformitySd(), 0.0);  // one key: no pair at all
    EXPECT_FALSE(spreadOf(0, 10).uniformitySd());
    EXPECT_DOUBLE_EQ(*spreadOf(2, 2).uniformitySd(), 0.5 / 2.5);  // one pair, even odds: 0.8 or 1.2
    EXPECT_DOUBLE_EQ(*spreadOf(663473, 663473).expectedLookupCost(), 1 + 663472 / (2.0 * 663473));
}

TEST(spread, expectedEmptyIsWhatAUniformHashLeaves) {
    KeySet keys;
    for (const char* word : {"a", "b", "c"}) keys.add(word);
    SpreadScratch scratch;
    const KeyValues values = keyValues(keys);
    EXPECT_DOUBLE_EQ(measureSpread(values, Hash::myHash, 2, scratch).expectedEmpty(), 2 * 0.125);
    EXPECT_DOUBLE_EQ(measureSpread(values, Hash::myHash, 1, scratch).expectedEmpty(), 0);
    EXPECT_NEAR(measureSpread(values, Hash::myHash, 2147483647, scratch).expectedEmpty(), 2147483644.0, 1e-3);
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

// A list of sizes counts a size that divides a larger one from the larger
// one's counters; each must come out as when it is measured alone.
TEST(spread, aListOfSizesMeasuresEachSizeAsItAloneWouldBe) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 9);
    std::set<std::string> distinct;
    while (distinct.size() < 3000) {
        std::string word(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : word) c = static_cast<char>(byte(random));
        if (distinct.size() % 3 == 0) word += std::string(400, 'z');
        distinct.insert(word);
    }
    const KeyValues values = valuesOf(distinct, distinct.size());
    // Divisors and multiples in any order, a repeat, a prime, sizes past the
    // values (counted by sorting) and one past the folding limit.
    const std::vector<std::int32_t> sizes = {1,   60, 12,      7, 60, 30,   5,    2147483647,
                                             120, 4,  1000003, 3, 2,  2999, 6000, 2000};
    SpreadScratch scratch;
    for (const Hash hash : {Hash::myHash, Hash::myHash2}) {
        for (const unsigned threads : {1u, 2u, 8u}) {
            SizesMeasured measured{0};
            const std::vector<Spread> listed = measureSpreads(values, hash, sizes, threads, &measured);
            ASSERT_EQ(listed.size(), sizes.size());
            EXPECT_EQ(measured.load(), sizes.size() - 1);  // 60 stands twice
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                SCOPED_TRACE(std::string(hashName(hash)) + " n=" + std::to_string(sizes[i]) + " on " +
                             std::to_string(threads) + " threads");
                Spread alone = measureSpread(values, hash, sizes[i], scratch);
                EXPECT_GT(alone.chainLengths.size(), 0u);
                alone.chainLengths.clear();
                EXPECT_EQ(listed[i], alone);
            }
        }
    }
}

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
        for (int h = 0; h < 2; ++h) {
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
    const std::vector<ChainRow> rows = chainRows(first, second);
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
    const std::vector<ChainRow> rows = chainRows(first, second);
    expectSoundChainRows(rows, first, second);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.back().first, 40u);
    EXPECT_EQ(rows.back().buckets[1], 1u);
    const ChainRow& gap = rows[rows.size() - 2];
    EXPECT_TRUE(gap.gap);
    // The gap stands for the lengths between its neighbours, and random hashing's expectation there.
    EXPECT_EQ(gap.first, rows[rows.size() - 3].last + 1);
    EXPECT_EQ(gap.last, 39u);
    EXPECT_DOUBLE_EQ(gap.expected, expectedBuckets(40, 100, gap.first, 39));
    EXPECT_EQ(rows.front().first, 0u);
    for (std::size_t i = 0; i + 2 < rows.size(); ++i) EXPECT_EQ(rows[i].first, rows[i].last);  // each length alone
}

TEST(chains, randomExpectationIsTheBinomial) {
    EXPECT_DOUBLE_EQ(expectedBuckets(3, 2, 0, 0), 2 * 0.125);
    EXPECT_DOUBLE_EQ(expectedBuckets(3, 2, 1, 2), 2 * 0.75);
    EXPECT_DOUBLE_EQ(expectedBuckets(3, 2, 0, 1000), 2.0);  // every bucket holds some number of keys
    EXPECT_EQ(expectedBuckets(5, 1, 5, 5), 1.0);
    EXPECT_EQ(expectedBuckets(5, 1, 0, 4), 0.0);
    EXPECT_NEAR(expectedBuckets(663473, 663473, 0, 0), 663473 * std::exp(-1.0), 1.0);
}

TEST(fullest, fullestFirstTiesToTheLowerBucketWithTheirWordsInTheOrderRead) {
    KeySet keys;
    for (const char* word : {"cat", "dog", "act", "tac", "cat", "cat"}) keys.add(word);
    const KeyValues values = keyValues(keys, true);
    SpreadScratch scratch;
    // myHash at 4: dog and tac in bucket 0, act in 1, cat in 3.
    EXPECT_EQ(fullestBuckets(values, Hash::myHash, 4, 2, scratch), (std::vector<BucketKeys>{{0, 2}, {1, 1}}));
    const std::vector<BucketKeys> all = fullestBuckets(values, Hash::myHash, 4, 10, scratch);
    EXPECT_EQ(all, (std::vector<BucketKeys>{{0, 2}, {1, 1}, {3, 1}}));
    // Counted by sorting, at a size far above the keys: the anagrams' one bucket first.
    const std::vector<BucketKeys> large = fullestBuckets(values, Hash::myHash2, 2147483647, 5, scratch);
    EXPECT_EQ(large, (std::vector<BucketKeys>{{99225, 3}, {100489, 1}}));
    std::array<std::vector<FullBucket>, 2> atFour = {
        withoutWords(all), withoutWords(fullestBuckets(values, Hash::myHash2, 4, 1, scratch))};
    addWords(keys, values, 4, atFour);
    ASSERT_EQ(atFour[0].size(), 3u);
    EXPECT_EQ(atFour[0][0].words, (std::vector<std::string_view>{"dog", "tac"}));
    EXPECT_EQ(atFour[0][2].words, (std::vector<std::string_view>{"cat"}));
    EXPECT_EQ(atFour[1][0].words, (std::vector<std::string_view>{"cat", "dog", "act", "tac"}));
    std::array<std::vector<FullBucket>, 2> atLargest = {std::vector<FullBucket>{}, withoutWords(large)};
    addWords(keys, values, 2147483647, atLargest);
    EXPECT_EQ(atLargest[1][0].words, (std::vector<std::string_view>{"cat", "act", "tac"}));
}

// The CSV and the sweep report of sizes measured on threads threads.
std::string reportsOn(unsigned threads, const KeyValues& values, const std::vector<std::int32_t>& sizes) {
    const std::vector<Spread> first = measureSpreads(values, Hash::myHash, sizes, threads);
    const std::vector<Spread> second = measureSpreads(values, Hash::myHash2, sizes, threads);
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    writeCsvHeader(out);
    std::vector<SweepRow> rows;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        writeCsvRow(out, first[i]);
        writeCsvRow(out, second[i]);
        rows.push_back(sweepRow(first[i], second[i]));
    }
    writeSweepReport(out, values.words, values.keys, rows, 80);
    out.flush();
    return text;
}

TEST(threads, theSameBytesOnAnyNumberOfThreads) {
    // Enough keys and sizes that a list is worth eight threads: divisors and
    // multiples, primes, a repeat, and sizes above the keys, counted by sorting.
    std::mt19937 random(18);
    std::set<std::string> distinct;
    while (distinct.size() < 40000) distinct.insert(std::to_string(random()).append("k"));
    const KeyValues values = valuesOf(distinct, distinct.size());
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 1; n <= 240; ++n) sizes.push_back(n);
    for (const std::int32_t n : {480, 997, 1009, 7919, 240, 65536, 100003, 2147483647, 131072, 32768}) {
        sizes.push_back(n);
    }
    const std::string alone = reportsOn(1, values, sizes);
    EXPECT_EQ(reportsOn(2, values, sizes), alone);
    EXPECT_EQ(reportsOn(8, values, sizes), alone);
}

TEST(threads, whatAThreadThrowsStopsTheOthersAndIsThrownToTheCaller) {
    for (const unsigned failing : {0u, 2u}) {
        SCOPED_TRACE(failing);
        std::atomic<bool> abandoned{false};
        std::atomic<unsigned> returned{0};
        const auto work = [&](unsigned t) {
            if (t == failing) throw std::bad_alloc();
            while (!abandoned) std::this_thread::yield();
            ++returned;
        };
        EXPECT_THROW(runOnThreads(4, work, [&] { abandoned = true; }), std::bad_alloc);
        EXPECT_EQ(returned, 3u);
    }
}

TEST(progress, nothingOnAFileEvenWhenItIsLong) {
    std::FILE* file = std::tmpfile();
    {
        Progress progress(fileno(file), true, 80, std::chrono::milliseconds(0));
        progress.reading(123);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        progress.finish();
    }
    EXPECT_EQ(std::ftell(file), 0);
    EXPECT_EQ(::lseek(fileno(file), 0, SEEK_END), 0);
    std::fclose(file);
}

TEST(progress, aLineAtATerminalRewrittenInPlaceAndClearedAtTheEnd) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    {
        Progress progress(slave, true, 40, std::chrono::milliseconds(0));
        progress.reading(123);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SizesMeasured& measured = progress.measuring(5, 10);
        measured += 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        progress.finish();
    }
    ::close(slave);
    std::string shown;
    char chunk[4096];
    ssize_t got;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    while ((got = ::read(master, chunk, sizeof chunk)) > 0) shown.append(chunk, static_cast<std::size_t>(got));
    ::close(master);
    EXPECT_NE(shown.find("\rhashchain-compare: reading, 123 keys so\x1b[K"), std::string::npos) << shown;  // cut to 39
    EXPECT_NE(shown.find("\rhashchain-compare: measuring 5 sizes, 4"), std::string::npos) << shown;        // cut to 39
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
}

// 1000 keys in 1000 buckets with 1545 colliding pairs lie 2.037 standard
// deviations above random: past 2, so never shown as 2.0.
TEST(report, aVerdictPastTwoNeverReadsTwo) {
    Spread first = spreadOf(1000, 1000);
    first.pairs = 1545;
    first.used = 1000;
    first.chainLengths = {0, 1000};
    Spread second = first;
    second.hash = Hash::myHash2;
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    writeSizeReport(out, first, second, FullestShown{}, 80);
    out.flush();
    EXPECT_NE(text.find("myHash: uniformity 2.04 standard deviations above"), std::string::npos) << text;
}

TEST(report, csvFiguresAreShortestRoundTrips) {
    KeySet keys;
    for (const char* word : {"cat", "dog", "act", "tac", "cat", "cat"}) keys.add(word);
    const KeyValues values = keyValues(keys);
    SpreadScratch scratch;
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    writeCsvHeader(out);
    writeCsvRow(out, measureSpread(values, Hash::myHash, 3, scratch));
    writeCsvRow(out, measureSpread(values, Hash::myHash2, 2147483647, scratch));
    out.flush();
    // At 3 buckets myHash puts cat, act and tac in bucket 0 and dog in 2: 7
    // pairs, uniformity 7/6, deviation sqrt(4/3)/6, 7/4 keys per lookup. At
    // 2147483647, myHash2 has two values, and reaches 46341 buckets, one for
    // each square short of wrapping, none of which it reduces.
    EXPECT_EQ(text,
              "size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative,uniformity_sd,"
              "lookup_cost,distinct_values,expected_distinct,reachable,wrapped\n"
              "3,myHash,6,4,1.3333333333333333,2,1,0.5925925925925926,3,1.1666666666666667,0,0.1924500897298753,1.75,"
              "4,3.999999998603016,3,0\n"
              "2147483647,myHash2,6,4,1.8626451500983188e-09,2,2147483645,2147483643,3,1.7499999987776391,0,"
              "1.3214498949882916e-05,1.75,2,3.999999998603016,46341,0\n");
}

}  // namespace

// The units of hashchain-compare: the size list, the key set, the spread
// measures against a direct count with myHash and myHash2, and the CSV.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "compare/keyset.h"
#include "compare/report.h"
#include "compare/spread.h"
#include "hashing.h"
#include "io.h"
#include "layout.h"
#include "sizes.h"
#include "spread_reference.h"
#include "wordscan.h"

namespace {

// One list and what must come of it. An empty why marks a list to be accepted, so a rejected one
// needs its full message here; count and first are then not looked at.
struct SizeListCase {
    std::string list;
    std::size_t count;                // of sizes, when accepted
    std::vector<std::int32_t> first;  // the first sizes, when accepted
    std::string why;                  // when rejected
};

// Counts include repeats and both ends of a range: 97,100,128-131 is 1 + 1 + 4 = 6 sizes, and
// 99990-100000,7 is 11 + 1 = 12. The cap is on the whole list, so two ranges of 50000 leave no
// room for one more size.
const std::vector<SizeListCase> sizeListCases = {
    {"10", 1, {10}, ""},
    {"97,100,128-131", 6, {97, 100, 128, 129, 130, 131}, ""},
    {"5-5,3,3", 3, {5, 3, 3}, ""},
    {"007", 1, {7}, ""},
    {"2147483646-2147483647", 2, {2147483646, 2147483647}, ""},
    {"1-100000", 100000, {1, 2, 3}, ""},  // exactly the cap
    {"99990-100000,7", 12, {99990, 99991}, ""},
    {"", 0, {}, "empty item"},
    {"1,,2", 0, {}, "empty item"},
    {"4,", 0, {}, "empty item"},
    {"0", 0, {}, "'0' is not a size from 1 to 2147483647"},
    {"0-3", 0, {}, "'0' is not a size from 1 to 2147483647"},
    {"-5", 0, {}, "'-5' is negative: sizes are from 1 to 2147483647"},
    {"2147483648", 0, {}, "'2147483648' is not a size from 1 to 2147483647"},
    {"1-99999999999999999999", 0, {}, "'99999999999999999999' is not a size from 1 to 2147483647"},
    {"abc", 0, {}, "'abc' is not a whole number nor a range A-B"},
    {"+5", 0, {}, "'+5' is not a whole number nor a range A-B"},
    {" 5", 0, {}, "' 5' is not a whole number nor a range A-B"},
    {"1.5", 0, {}, "'1.5' is not a whole number nor a range A-B"},
    {"5-", 0, {}, "'5-' is not a whole number nor a range A-B"},
    {"1-2-3", 0, {}, "'1-2-3' is not a whole number nor a range A-B"},
    {"9-3", 0, {}, "range '9-3' ends below its start"},
    {"1-100001", 0, {}, "more than 100000 sizes"},
    {"1-50000,50001-100000,7", 0, {}, "more than 100000 sizes"},
    {"1-2147483647", 0, {}, "more than 100000 sizes"},
};

TEST(sizeList, acceptsWholeNumbersAndRangesRejectsTheRest) {
    for (const SizeListCase& c : sizeListCases) {
        SCOPED_TRACE("'" + c.list + "'");
        std::string why;
        const auto sizes = parseSizeList(c.list, why);
        if (!c.why.empty()) {
            EXPECT_FALSE(sizes);
            EXPECT_EQ(why, c.why);
            continue;
        }
        ASSERT_TRUE(sizes) << why;
        EXPECT_EQ(sizes->size(), c.count);
        // Compares as many sizes as first holds, so a row may name just the start of a long range
        // but never more than count sizes.
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), sizes->begin()));
    }
}

TEST(sizeList, messageShowsAtMost60BytesOfTheList) {
    // Exactly 60 bytes are shown whole; the 61st is dropped, and the dots that tell of it stand
    // after the closing quote.
    const std::string sixty(60, '7');
    EXPECT_EQ(invalidSizeList("ten", "why"), "invalid size list 'ten': why");
    EXPECT_EQ(invalidSizeList(sixty, "why"), "invalid size list '" + sixty + "': why");
    EXPECT_EQ(invalidSizeList(sixty + "9", "why"), "invalid size list '" + sixty + "'...: why");
}

// Views of words laid end to end in one buffer with slack after the last, as
// the input's batches are: each view can be read KeySet::slack bytes on.
class PaddedWords {
public:
    // The buffer is built in full, slack included, before a view is taken: growing it later could
    // move the bytes and leave the views pointing at freed memory. An empty word still gets a
    // view, of length 0, at the place it would have stood.
    explicit PaddedWords(const std::vector<std::string>& words) {
        for (const std::string& word : words) bytes += word;
        bytes.append(KeySet::slack, '\0');
        std::size_t at = 0;
        for (const std::string& word : words) {
            views.emplace_back(bytes.data() + at, word.size());
            at += word.size();
        }
    }
    // The span and its views point into this object, so it must outlive their use.
    std::span<const std::string_view> all() const { return views; }

private:
    std::string bytes;
    std::vector<std::string_view> views;
};

// Copies the keys in the order forEachKey gives them, so comparing the result checks order as well
// as content.
std::vector<std::string> keysOf(const KeySet& keys) {
    std::vector<std::string> all;
    keys.forEachKey([&](std::string_view key) { all.emplace_back(key); });
    return all;
}

TEST(keySet, keepsEachDistinctWordOnceInOrderOfFirstSight) {
    // Pairs that a careless comparison would merge: words that differ only in case, only after a
    // NUL, only in their last byte (17 q against 16 q and an r) or only by a NUL at the end. The
    // lengths given with the NULs are needed, as a plain literal would stop at the first one. Of
    // the 17 words, cat, the two-byte letter and the runs of 9 and 16 q come twice, which leaves
    // 13 keys.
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
    // The same words go in one at a time and as a single batch; both ways must give the same
    // counts, keys and order.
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
    // The numbers keep the words distinct, while 1 to 23 leading w vary their length: i = 0 gives
    // w0, and the longest have 33 bytes. The largest product, 199999 * 7919 = 1583792081, still
    // fits an int.
    for (int i = 0; i < 200000; ++i) words.push_back(std::to_string(i * 7919).insert(0, 1 + i % 23, 'w'));
    words.push_back(std::string(3 << 20, 'x'));  // larger than an arena block
    const PaddedWords padded(words);
    const std::span<const std::string_view> views = padded.all();
    KeySet keys;
    for (std::size_t i = 0; i < views.size(); i += 1000) {
        // The 200001 views make 200 full batches and a last one that holds only the 3 MiB word;
        // the min keeps that last subspan within the views.
        keys.addAll(views.subspan(i, std::min<std::size_t>(1000, views.size() - i)));
    }
    for (const std::string& word : words) keys.add(word);  // without slack: the same hashes, the same keys
    EXPECT_EQ(keys.words(), 2 * words.size());
    // Every word is distinct, so the keys are the words themselves in their first order; the
    // second round raises only the word count.
    EXPECT_EQ(keysOf(keys), words);
}

TEST(keySet, takesA64MiBWordFromAFileLikeAnyOther) {
    const std::string huge(64 << 20, '\xE9');
    std::FILE* file = std::tmpfile();
    // The first newline ends the first huge word and the last one ends the short word; the second
    // huge word is ended by the end of the file alone.
    const std::string between("\n\0x\n", 4);  // a word of a NUL and x between two copies
    std::fwrite(huge.data(), 1, huge.size(), file);
    std::fwrite(between.data(), 1, between.size(), file);
    std::fwrite(huge.data(), 1, huge.size(), file);
    // The source reads the descriptor and not the stream, so what stdio still buffers must reach
    // the file first, and the offset, left at the end by the writing, must go back to 0.
    std::fflush(file);
    ::lseek(fileno(file), 0, SEEK_SET);
    InputSource in = InputSource::fromFd(fileno(file), std::size_t{256} * 1024);
    KeySet keys;
    EXPECT_EQ(forEachWordBatch(in, [&](std::span<const std::string_view> words) { keys.addAll(words); }),
              InputSource::Status::End);
    std::fclose(file);
    // The second huge copy counts as a word but adds no key, hence 3 words and 2 lengths, in order
    // of first sight.
    EXPECT_EQ(keys.words(), 3u);
    std::vector<std::size_t> lengths;
    keys.forEachKey([&](std::string_view key) { lengths.push_back(key.size()); });
    EXPECT_EQ(lengths, (std::vector<std::size_t>{huge.size(), 2}));
}

// Measures both hashes at size n and compares each figure with a count made word by word from the
// same set. The values must have been made from exactly the keys in distinct.
void expectAgreesWithDirectCount(const std::set<std::string>& distinct, const KeyValues& values, std::int32_t n) {
    SpreadScratch scratch;
    for (const Hash hash : {Hash::myHash, Hash::myHash2}) {
        SCOPED_TRACE(std::string(hashName(hash)) + " n=" + std::to_string(n));
        const Spread spread = measureSpread(values, hash, n, scratch);
        DirectSpread direct = countDirectly(distinct, hash, n);
        EXPECT_EQ(spread.keys, distinct.size());
        EXPECT_EQ(spread.used, direct.used);
        // Holds even when some keys have a negative remainder: those keys lie in no bucket, but
        // the buckets still add up to n.
        EXPECT_EQ(spread.used + spread.empty(), static_cast<std::uint64_t>(n));
        EXPECT_EQ(spread.longest, direct.longest);
        EXPECT_EQ(spread.pairs, direct.pairs);
        EXPECT_EQ(spread.negative, direct.negative);
        EXPECT_EQ(spread.inTable() + spread.negative, spread.keys);
        // Entry k is the number of buckets with k keys, from 0 up to the longest, hence one entry
        // more than longest. A wrong size ends the check here, before the loop indexes by it.
        ASSERT_EQ(spread.chainLengths.size(), direct.longest + 1);
        for (std::uint64_t k = 0; k <= direct.longest; ++k) {
            EXPECT_EQ(spread.chainLengths[k], direct.chainLengths[k]) << "length " << k;
        }
    }
}

// Adds words words by going round the set in its order, so 3 * distinct.size() adds each one three
// times. The set must not be empty when words is above 0, as the index is taken modulo its size,
// and fewer words than the set holds would leave some out of the keys.
KeyValues valuesOf(const std::set<std::string>& distinct, std::uint64_t words) {
    KeySet keys;
    for (std::uint64_t i = 0; i < words; ++i) {
        keys.add(*std::next(distinct.begin(), static_cast<long>(i % distinct.size())));
    }
    return keyValues(keys);
}

TEST(spread, handCheckedMeasures) {
    struct Case {
        std::vector<std::string> words;
        Hash hash;
        std::int32_t n;
        // A bucket of b keys counts b(b + 1) / 2 pairs, so buckets of 2, 1 and 1 keys give 3 + 1 +
        // 1 = 5, and one of 4 gives 10. Keys with a negative remainder are counted in negative
        // alone.
        std::uint64_t used, longest, pairs, negative;
        // The pairs over what random hashing would give, (m / 2n)(m + 2n - 1) for m keys in the
        // table: 4 keys in 4 buckets expect 0.5 * 11 = 5.5. Empty when no key is in the table.
        std::optional<double> uniformity;
    };
    const std::string zs(400, 'z');  // myHash2: a square that wraps to a negative dividend
    const std::vector<Case> cases = {
        // cat, dog, act, tac: myHash buckets 3, 0, 1, 0 of 4; myHash2 puts all in bucket 1.
        {{"cat", "dog", "act", "tac", "cat", "cat"}, Hash::myHash, 4, 3, 2, 5, 0, 5 / 5.5},
        {{"cat", "dog", "act", "tac", "cat", "cat"}, Hash::myHash2, 4, 1, 4, 10, 0, 10 / 5.5},
        {{"cat", "dog", "act", "tac"}, Hash::myHash, 1, 1, 4, 10, 0, 1.0},
        {{zs, "a"}, Hash::myHash2, 10, 1, 1, 1, 1, 1 / ((1 / 20.0) * 20)},  // z^400 gets -7
        {{zs}, Hash::myHash2, 7, 0, 0, 0, 1, std::nullopt},                 // -3: no key in any bucket
        {{zs}, Hash::myHash2, 1, 1, 1, 1, 0, 1.0},                          // a remainder of 0 is no negative
        {{std::string("\0", 1), std::string("\0\0", 2), "\xC3\xA9"},
         Hash::myHash,
         10,
         2,
         2,
         4,
         0,
         4 / ((3 / 20.0) * 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(hashName(c.hash)) + " n=" + std::to_string(c.n) + " first word of " +
                     std::to_string(c.words[0].size()) + " bytes");
        KeySet keys;
        for (const std::string& word : c.words) keys.add(word);
        SpreadScratch scratch;
        const Spread spread = measureSpread(keyValues(keys), c.hash, c.n, scratch);
        // Repeats count here, six words for the four keys of the first case, but in none of the
        // measures below.
        EXPECT_EQ(spread.words, c.words.size());
        EXPECT_EQ(spread.used, c.used);
        EXPECT_EQ(spread.longest, c.longest);
        EXPECT_EQ(spread.pairs, c.pairs);
        EXPECT_EQ(spread.negative, c.negative);
        // Ends the test when only one side has a value, so that neither is read while empty below.
        ASSERT_EQ(spread.uniformity().has_value(), c.uniformity.has_value());
        if (c.uniformity) {
            EXPECT_DOUBLE_EQ(*spread.uniformity(), *c.uniformity);
        }
    }
}

TEST(spread, expectedEmptyIsWhatAUniformHashLeaves) {
    KeySet keys;
    for (const char* word : {"a", "b", "c"}) keys.add(word);
    SpreadScratch scratch;
    const KeyValues values = keyValues(keys);
    // A bucket is missed by all three keys with a chance of (1 - 1/n)^3: 1/8 for each of 2
    // buckets, and 0 for a single one.
    EXPECT_DOUBLE_EQ(measureSpread(values, Hash::myHash, 2, scratch).expectedEmpty(), 2 * 0.125);
    EXPECT_DOUBLE_EQ(measureSpread(values, Hash::myHash, 1, scratch).expectedEmpty(), 0);
    EXPECT_NEAR(measureSpread(values, Hash::myHash, 2147483647, scratch).expectedEmpty(), 2147483644.0, 1e-3);
}

// The property the whole program rests on: for random words and sizes, small
// ones counted bucket by bucket and large ones by sorting, every measure
// equals a direct count with the hashing unit's own functions.
TEST(spread, agreesWithADirectCountForRandomKeysAndSizes) {
    // The seed is fixed, so a round that fails comes back with the same words on the next run.
    std::mt19937 random(8);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 12);
    for (int round = 0; round < 20; ++round) {
        std::set<std::string> distinct;
        const int count = 1 + round * 37;
        // The set drops a word drawn twice, so the loop runs on the number of distinct words and
        // not on the draws. Rounds go from 1 key to 1 + 19 * 37 = 704.
        while (static_cast<int>(distinct.size()) < count) {
            std::string word(static_cast<std::size_t>(length(random)), '\0');
            for (char& c : word) c = static_cast<char>(byte(random));
            if (round % 4 == 0) word += std::string(400, 'z');  // negative dividends for myHash2
            distinct.insert(word);
        }
        // Each word goes in three times, so a measure that took words for keys would not agree.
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
        // Whenever the set holds a multiple of 3 words, the next one to enter gets the long tail,
        // which makes 1000 of the 3000.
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
        const std::vector<Spread> listed = measureSpreads(values, hash, sizes, scratch);
        ASSERT_EQ(listed.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            SCOPED_TRACE(std::string(hashName(hash)) + " n=" + std::to_string(sizes[i]));
            // Both ways share one scratch, in turn and for sizes of all kinds, so counts left over
            // from an earlier measure would show as a difference.
            Spread alone = measureSpread(values, hash, sizes[i], scratch);
            EXPECT_GT(alone.chainLengths.size(), 0u);
            // A list leaves the chain lengths empty while a single measure fills them, so they are
            // cleared before the whole spreads are compared.
            alone.chainLengths.clear();
            EXPECT_EQ(listed[i], alone);
        }
    }
}

TEST(layout, wrapBreaksBetweenChunksThenAtSpaces) {
    struct Case {
        std::vector<std::string> chunks;
        std::size_t width, indent;
        std::vector<std::string> lines;
    };
    // A chunk moves whole to the next line when it does not fit: "best one," and "worst two" would
    // take 9 + 1 + 9 = 19 of 12 columns. Only a chunk wider than a line breaks at its spaces, and
    // a word wider than that stands alone past the width. The indent applies from the second line
    // on and counts towards the width. No chunks give one empty line, not none.
    const std::vector<Case> cases = {
        {{"a b", "c"}, 10, 0, {"a b c"}},
        {{"best one,", "worst two"}, 12, 2, {"best one,", "  worst two"}},
        {{"x", "a chunk too wide for one line"}, 12, 2, {"x a chunk", "  too wide", "  for one", "  line"}},
        {{"short", std::string(20, 'w'), "end"}, 10, 0, {"short", std::string(20, 'w'), "end"}},  // never broken
        {{}, 10, 0, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrap(c.chunks, c.width, c.indent), c.lines) << c.lines.front();
    }
    const std::vector<std::string> given = {"one two three", "four"};
    // The first line is exactly 13 wide. At 12 it no longer fits, and the words of both lines are
    // filled anew as one text, which brings "three" and "four" together.
    EXPECT_EQ(paragraph(given, 13), given);  // kept as given while each line fits
    EXPECT_EQ(paragraph(given, 12), (std::vector<std::string>{"one two", "three four"}));
}

TEST(layout, panelsStandSideBySideWhileTheyFitElseOneUnderAnother) {
    PanelTable table("n", {"1", "2"});
    table.add({"  a", {"  10", "  20"}, {1.0, 0.5}});
    table.add({"  b", {"  30", "  40"}, {}});
    // The label column takes 1 and each panel 4, so 9 is the least width for both.
    EXPECT_TRUE(table.fitsSideBySide(9));
    // The 4 columns left over at 13 go to the bars: 1.0 fills all 4, and 0.5 fills 2 and is
    // padded, so that the next panel stays in line. The panel without shares gets no bar.
    EXPECT_EQ(table.lines(13), (std::vector<std::string>{"n  a       b", "1  10####  30", "2  20##    40"}));
    EXPECT_FALSE(table.fitsSideBySide(8));
    // Alone, the first panel takes 5 of 8 columns and has 3 for its bars, where 0.5 comes to 1.5
    // and shows as 2. An empty line parts the panels, and each repeats the labels.
    EXPECT_EQ(table.lines(8), (std::vector<std::string>{"n  a", "1  10###", "2  20##", "", "n  b", "1  30", "2  40"}));
}

TEST(report, csvRowsArePlainDecimal) {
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
    // Fractions have six significant digits and no exponent, even at 4 / 2147483647. In the first
    // row chains of 3 and 1 keys make 7 pairs where 6 are expected, hence 1.16667, and 3 * (2/3)^4
    // = 0.592593 buckets are expected empty.
    EXPECT_EQ(text,
              "size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative\n"
              "3,myHash,6,4,1.33333,2,1,0.592593,3,1.16667,0\n"
              "2147483647,myHash2,6,4,0.00000000186265,2,2147483645,2147483643,3,1.75000,0\n");
}

}  // namespace

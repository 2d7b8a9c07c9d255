#include "tutor/collide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tutor/labs.h"
#include "tutor/link.h"

namespace {

using tutor::Cause;

// Whether made holds word's bytes in another order: all of them, or, within
// lanes, each position's byte from a position of the same lane.
bool sameBytes(std::string_view word, std::string_view made, bool withinLanes) {
    if (word.size() != made.size()) return false;
    for (std::size_t lane = 0; lane < (withinLanes ? 4u : 1u); ++lane) {
        std::string a, b;
        for (std::size_t i = lane; i < word.size(); i += withinLanes ? 4 : 1) {
            a += word[i];
            b += made[i];
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) return false;
    }
    return true;
}

// What each cause's words must be of the word they collide with, whatever
// made them.
void expectOfItsCause(const tutor::CollidingWord& w, std::string_view word, Hash hash) {
    SCOPED_TRACE(w.word);
    switch (w.cause) {
    case Cause::bytes: EXPECT_TRUE(sameBytes(word, w.word, !traitsOf(hash).orderBlind)); break;
    case Cause::sum:
        EXPECT_EQ(byteSum(w.word), byteSum(word));
        EXPECT_EQ(sumValue(w.word), sumValue(word));
        EXPECT_FALSE(sameBytes(word, w.word, false));
        break;
    case Cause::pairs: EXPECT_EQ(poly31Value(w.word), poly31Value(word)); break;
    case Cause::search: EXPECT_NE(hashValue(hash, w.word), hashValue(hash, word)); break;
    }
    if (traitsOf(w.cause).keepsTheValue) {
        EXPECT_EQ(hashValue(hash, w.word), hashValue(hash, word));
    }
    EXPECT_EQ(w.word.find_first_of(" \t\n\v\f\r"), std::string::npos);
}

// Each cause on a word where it is known, under a hash it holds for: the
// known word among those listed, every word listed in the word's bucket
// and of its cause, none twice, the causes in order.
TEST(collide, eachCauseListsItsKnownWordInTheBucket) {
    struct Row {
        Hash hash;
        std::int32_t n;
        std::string word;
        Cause cause;
        std::string known;  // "" for a search, whose words are whatever lands there
    };
    const std::vector<Row> rows = {
        {Hash::myHash2, 10, "cat", Cause::bytes, "act"},    {Hash::myHash2, 10, "cat", Cause::sum, "das"},
        {Hash::sum, 1000, "cat", Cause::bytes, "tac"},      {Hash::sum, 1000, "cat", Cause::sum, "bau"},
        {Hash::myHash, 16, "abcde", Cause::bytes, "ebcda"}, {Hash::myHash, 2147483647, "abcde", Cause::bytes, "ebcda"},
        {Hash::poly31, 31, "Aa", Cause::pairs, "BB"},       {Hash::poly31, 1000003, "xAay", Cause::pairs, "xBBy"},
        {Hash::fnv1a, 1024, "cat", Cause::search, ""},      {Hash::myHash, 97, "dog", Cause::search, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(hashName(row.hash)) + " at " + std::to_string(row.n) + ": " + row.word);
        const tutor::Collisions found = tutor::collisionsWith(row.word, row.hash, row.n, tutor::madeUpCandidates());
        EXPECT_EQ(found.bucket, bucketOf(row.hash, row.word, row.n));
        EXPECT_LE(found.words.size(), tutor::mostListed);
        EXPECT_TRUE(std::is_sorted(found.words.begin(), found.words.end(),
                                   [](const auto& a, const auto& b) { return a.cause < b.cause; }));
        std::set<std::string> seen;
        std::size_t ofCause = 0;
        for (const tutor::CollidingWord& w : found.words) {
            EXPECT_TRUE(tutor::holds(w.cause, row.hash));
            EXPECT_EQ(bucketOf(row.hash, w.word, row.n), found.bucket) << w.word;
            EXPECT_NE(w.word, row.word);
            EXPECT_TRUE(seen.insert(w.word).second) << w.word << " twice";
            expectOfItsCause(w, row.word, row.hash);
            ofCause += w.cause == row.cause;
        }
        EXPECT_GT(ofCause, 0u);
        if (!row.known.empty()) {
            EXPECT_TRUE(std::any_of(found.words.begin(), found.words.end(), [&](const auto& w) {
                return w.word == row.known && w.cause == row.cause;
            })) << row.known;
        }
    }
}

// A cause holds for a hash by its traits: order-blind and lane-blind hashes
// reorder bytes, sum-alone hashes trade sums, poly31 trades pairs; every
// hash can be searched.
TEST(collide, causesHoldByTheHashesTraits) {
    const std::vector<std::pair<Cause, std::vector<Hash>>> rows = {
        {Cause::bytes, {Hash::myHash, Hash::myHash2, Hash::sum}},
        {Cause::sum, {Hash::myHash2, Hash::sum}},
        {Cause::pairs, {Hash::poly31}},
        {Cause::search, {Hash::myHash, Hash::myHash2, Hash::sum, Hash::poly31, Hash::fnv1a}},
    };
    for (const auto& [cause, hashes] : rows) {
        for (const Hash hash : everyHash) {
            EXPECT_EQ(tutor::holds(cause, hash), std::find(hashes.begin(), hashes.end(), hash) != hashes.end())
                << tutor::traitsOf(cause).name << " under " << hashName(hash);
        }
        EXPECT_FALSE(tutor::whyOf(cause, Hash::poly31).empty());
    }
    EXPECT_NE(tutor::whyOf(Cause::bytes, Hash::myHash).find("lane"), std::string::npos);
    EXPECT_NE(tutor::whyOf(Cause::pairs, Hash::poly31).find("c+1 d-31"), std::string::npos);
}

// The generators' words in full on small words: every order of cat's bytes
// but its own; abcde's within lanes, where only a and e share one; Aa's
// trades, each byte left visible.
TEST(collide, generatorsMakeEveryWordOfTheirCause) {
    const auto made = [](Cause cause, Hash hash, std::string_view word) {
        std::vector<std::string> words;
        tutor::makeWords(cause, hash, word, [&](const std::string& w) {
            words.push_back(w);
            return true;
        });
        return words;
    };
    EXPECT_EQ(made(Cause::bytes, Hash::myHash2, "cat"), (std::vector<std::string>{"act", "atc", "cta", "tac", "tca"}));
    EXPECT_EQ(made(Cause::bytes, Hash::myHash, "abcde"), (std::vector<std::string>{"ebcda"}));
    EXPECT_EQ(made(Cause::bytes, Hash::myHash, "cat"), (std::vector<std::string>{}));
    EXPECT_EQ(made(Cause::pairs, Hash::poly31, "Aa"), (std::vector<std::string>{"BB", "C#"}));
    // Bytes of 0x80 and above stay where they stand, so that UTF-8 stays UTF-8.
    for (const std::string& w : made(Cause::bytes, Hash::sum, "caf\xC3\xA9")) EXPECT_EQ(w.substr(3), "\xC3\xA9");
    // ac's sum is bb's, and ca, of the same sum, is an anagram; ab's sum is no other two letters'.
    EXPECT_EQ(made(Cause::sum, Hash::sum, "ac"), (std::vector<std::string>{"bb"}));
    EXPECT_EQ(made(Cause::sum, Hash::sum, "ab"), (std::vector<std::string>{}));
}

// A search tries candidates in order and counts them, up to its tries; a
// word with no bucket has none listed.
TEST(collide, searchCountsItsTriesAndAWordWithNoBucketHasNone) {
    const std::vector<std::string> list = {"cat", "dog", "bird", "fish", "act"};
    const tutor::Candidates fromList = [&](const std::function<bool(std::string_view)>& offer) {
        for (const std::string& w : list) {
            if (!offer(w)) return;
        }
    };
    const tutor::Collisions one = tutor::collisionsWith("cat", Hash::myHash, 1, fromList);
    EXPECT_EQ(one.tried, list.size());
    // At one bucket every value leaves the remainder 0: every other word lands with cat.
    ASSERT_EQ(one.words.size(), 4u);
    EXPECT_EQ(one.words[0].word, "dog");
    EXPECT_EQ(one.words[3].word, "act");
    const tutor::Collisions cut = tutor::collisionsWith("cat", Hash::fnv1a, 1024, tutor::madeUpCandidates(), 100);
    EXPECT_EQ(cut.tried, 100u);
    const std::string wrapped(400, 'z');  // its square wraps below 0 under myHash2
    const tutor::Collisions none = tutor::collisionsWith(wrapped, Hash::myHash2, 7, tutor::madeUpCandidates());
    EXPECT_LT(none.bucket, 0);
    EXPECT_TRUE(none.words.empty());
    EXPECT_EQ(none.tried, 0u);
}

// A flood's words are distinct and all in the seed's bucket: made from the
// seed where a cause keeps its value, found by search where none does, and
// where the search cannot find enough, as many as it found.
TEST(collide, floodsShareOneBucket) {
    struct Row {
        Hash hash;
        std::int32_t n;
        std::size_t count;
        std::uint64_t tries;
        bool complete;
    };
    const std::vector<Row> rows = {
        {Hash::myHash, 1024, 1000, 0, true},
        {Hash::myHash2, 2147483647, 100000, 0, true},
        {Hash::sum, 1024, 1000, 0, true},
        {Hash::poly31, 2147483647, 100000, 0, true},
        {Hash::fnv1a, 1024, 1000, 20'000'000, true},
        {Hash::fnv1a, 2147483647, 1000, 100'000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(hashName(row.hash)) + " at " + std::to_string(row.n));
        tutor::FloodWords flood(row.hash, row.n, row.count);
        flood.search(row.tries);
        EXPECT_EQ(flood.complete(), row.complete);
        EXPECT_EQ(flood.words().size(), row.complete ? row.count : flood.ofCause(Cause::search) + 1);
        EXPECT_EQ(flood.words().front(), tutor::floodSeed);
        EXPECT_EQ(std::set<std::string>(flood.words().begin(), flood.words().end()).size(), flood.words().size());
        for (const std::string& w : flood.words()) ASSERT_EQ(bucketOf(row.hash, w, row.n), flood.bucket()) << w;
        EXPECT_LE(flood.tried(), row.tries);
    }
    const std::vector<std::string> random = tutor::randomWords(1000);
    EXPECT_EQ(std::set<std::string>(random.begin(), random.end()).size(), 1000u);
    EXPECT_EQ(random, tutor::randomWords(1000));
}

// A flood filed: every chosen word in one chain, so that a lookup compares
// (k + 1) / 2 keys on average, against about 1 + (k - 1) / 2n for the
// random ones; what it says of how many it found.
TEST(collide, aFloodsLookupsWalkOneChain) {
    tutor::PageFlood flood("fnv1a", 1024, 1000);
    while (flood.search(100000)) {
    }
    EXPECT_EQ(flood.file("chosen", 600), 600);
    EXPECT_EQ(flood.file("chosen", 600), 1000);
    EXPECT_EQ(flood.file("random", 5000), 1000);
    const tutor::FloodView view = flood.view();
    EXPECT_EQ(view.found, 1000);
    EXPECT_EQ(view.chosenCost, "500.5");
    EXPECT_LT(std::stod(view.randomCost), 2);
    EXPECT_EQ(view.firstWords.front(), tutor::floodSeed);
    EXPECT_EQ(view.said.rfind("1,000 words chosen land in bucket " + std::to_string(view.bucket) +
                                  " of 1,024 buckets under fnv1a: \"abcdefghijklmnop\" and 999 of ",
                              0),
              0u)
        << view.said;
}

// What a flood says and offers is of its words chosen filed: all those
// asked for; as many as the search found in its tries; as many as were
// filed before it stopped, the page's Stop; or none, stopped while finding
// them. Its table is named with the count's own noun.
TEST(collide, aFloodSaysAndOffersTheWordsItFiled) {
    struct Row {
        const char* hash;
        int n, count;
        double tries, filed;  // the tries searched for, and the words chosen then filed
        std::string said;     // how its sentence begins
        const char* heading;
    };
    const std::vector<Row> rows = {
        {"fnv1a", 1024, 1, 1e6, 1, "1 word chosen lands in bucket ", "in a table of 1,024 buckets"},
        {"fnv1a", 2147483647, 10, 3e7, 10, "Only 1 of the 10 words asked for was found in bucket ",
         "in a table of 2,147,483,647 buckets"},
        {"poly31", 2147483647, 5000, 1e6, 1201, "1,201 of the 5,000 words asked for were filed in bucket ",
         "in a table of 2,147,483,647 buckets"},
        {"fnv1a", 2147483647, 10, 1000, 0, "None of the 10 words asked for in bucket ",
         "in a table of 2,147,483,647 buckets"},
        {"sum", 1, 10, 1e6, 1,
         "1 of the 10 words asked for was filed in bucket 0 of 1 bucket under sum: ", "in a table of 1 bucket"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.hash) + " at " + std::to_string(row.n) + ", " + std::to_string(row.count));
        tutor::PageFlood flood(row.hash, row.n, row.count);
        for (double tried = 0; tried < row.tries && flood.search(std::min(1e6, row.tries - tried)); tried += 1e6) {
        }
        EXPECT_EQ(flood.file("chosen", static_cast<int>(row.filed)), std::min(row.filed, flood.found()));
        const tutor::FloodView view = flood.view();
        EXPECT_EQ(view.said.rfind(row.said, 0), 0u) << view.said;
        EXPECT_EQ(view.tableHeading, row.heading);
        const std::string words = flood.words("chosen");
        EXPECT_EQ(static_cast<double>(std::count(words.begin(), words.end(), '\n')), view.filedChosen);
        EXPECT_EQ(view.firstWords.size(), std::min<std::size_t>(5, static_cast<std::size_t>(view.filedChosen)));
        EXPECT_EQ(flood.words("random"), "");  // none filed
        EXPECT_EQ(view.randomShown, "-");
    }
    // The causes counted are those of the words filed.
    tutor::PageFlood flood("poly31", 2147483647, 5000);
    flood.file("chosen", 1201);
    EXPECT_NE(flood.view().said.find(": \"abcdefghijklmnop\" and 1,200 made by trading neighbouring bytes."),
              std::string::npos)
        << flood.view().said;
    EXPECT_EQ(flood.view().chosenCost, "601");
}

}  // namespace

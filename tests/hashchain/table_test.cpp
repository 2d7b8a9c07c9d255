#include "hashchain/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/io.h"

namespace {

// A fresh walk of one chain, in the listing's format.
std::string walkLine(const ChainedTable& table, std::int32_t bucketId) {
    std::string line = "Bucket #" + std::to_string(bucketId) + "| ";
    for (const Node* node = table.head(bucketId); node != nullptr; node = node->next) {
        line += node->key + ":" + std::to_string(node->val) + ", ";
    }
    return line + "\n";
}

// One call of insertWord. The bucket is given rather than hashed, so a case can force any
// collision it needs.
struct Filed {
    std::string word;
    std::int32_t bucketId;
    std::string messages;  // what insertWord writes
};

struct FilingCase {
    const char* name;
    std::int32_t size;
    std::vector<Filed> filings;
    std::string listing;  // what printTable writes after the last filing
};

// Filing compares a word with the head of its chain and nothing further down. In the worked
// example the second cat meets tac at the head of bucket 0, so it gets a node of its own although
// a cat lies deeper; the third cat then meets that new node and raises it to 2. The chain ends as
// cat:2, tac:1, act:1, cat:1. Words with a zero byte are built with an explicit length, because a
// plain literal would stop at that byte.
const std::vector<FilingCase> filingCases = {
    {"first word of a bucket writes nothing", 2, {{"cat", 1, ""}}, "Bucket #0| \nBucket #1| cat:1, \n"},
    {"same word twice counts the head",
     1,
     {{"cat", 0, ""}, {"cat", 0, " incrementing duplicates count for cat\n"}},
     "Bucket #0| cat:2, \n"},
    {"only the head is compared",
     1,
     {{"a", 0, ""},
      {"b", 0, "b collides with a\nb inserted at head of bucket 0\n"},
      {"a", 0, "a collides with b\na inserted at head of bucket 0\n"}},
     "Bucket #0| a:1, b:1, a:1, \n"},
    {"case matters",
     1,
     {{"cat", 0, ""}, {"Cat", 0, "Cat collides with cat\nCat inserted at head of bucket 0\n"}},
     "Bucket #0| Cat:1, cat:1, \n"},
    {"a longer word with the head as prefix collides",
     1,
     {{"cat", 0, ""}, {"cats", 0, "cats collides with cat\ncats inserted at head of bucket 0\n"}},
     "Bucket #0| cats:1, cat:1, \n"},
    {"the worked example",
     3,
     {{"cat", 0, ""},
      {"dog", 2, ""},
      {"act", 0, "act collides with cat\nact inserted at head of bucket 0\n"},
      {"tac", 0, "tac collides with act\ntac inserted at head of bucket 0\n"},
      {"cat", 0, "cat collides with tac\ncat inserted at head of bucket 0\n"},
      {"cat", 0, " incrementing duplicates count for cat\n"}},
     "Bucket #0| cat:2, tac:1, act:1, cat:1, \nBucket #1| \nBucket #2| dog:1, \n"},
    {"bytes are kept as they are",
     2,
     {{std::string("a\0b", 3), 1, ""},
      {"\xC3\xA9", 1,
       "\xC3\xA9 collides with " + std::string("a\0b", 3) + "\n\xC3\xA9 inserted at head of bucket 1\n"}},
     "Bucket #0| \nBucket #1| \xC3\xA9:1, " + std::string("a\0b", 3) + ":1, \n"},
    {"bucket numbers past nine",
     12,
     {{"x", 11, ""}},
     "Bucket #0| \nBucket #1| \nBucket #2| \nBucket #3| \nBucket #4| \nBucket #5| \n"
     "Bucket #6| \nBucket #7| \nBucket #8| \nBucket #9| \nBucket #10| \nBucket #11| x:1, \n"},
};

TEST(table, filingAndListing) {
    for (const FilingCase& c : filingCases) {
        SCOPED_TRACE(c.name);
        std::string written;
        OutputSink out = OutputSink::toMemory(written);
        ChainedTable table(c.size);
        // Stops this test before any filing if the table did not get its storage.
        ASSERT_TRUE(table.allocated());
        for (const Filed& f : c.filings) {
            // Leaves only this filing's messages in written, so a word that starts a chain can be
            // checked for writing nothing.
            written.clear();
            table.insertWord(f.word, f.bucketId, out);
            EXPECT_EQ(written, f.messages) << "filing " << f.word;
        }
        written.clear();
        table.printTable(out);
        EXPECT_EQ(written, c.listing);
        // At this point written holds the listing alone, so its size is what listingBytes must
        // tell.
        EXPECT_EQ(table.listingBytes(), written.size());
    }
}

// The listing's size, told without writing it, at sizes whose bucket
// numbers gain a digit.
TEST(table, listingBytesOfEmptyTables) {
    // An empty bucket's line is 11 bytes plus the digits of its number. Size 10 therefore gives 10
    // * 12 = 120 bytes, and size 11 adds the 13 bytes of bucket #10, for 133.
    for (const std::int32_t n : {1, 9, 10, 11, 99, 100, 101, 12345}) {
        std::string written;
        OutputSink out = OutputSink::toMemory(written);
        const ChainedTable table(n);
        table.printTable(out);
        EXPECT_EQ(table.listingBytes(), written.size()) << n;
    }
}

// What filing returns: the outcome, the bucket, and the head it leaves,
// whose chain is the table's own.
TEST(table, filingSaysWhatItDid) {
    using Kind = Filing::Kind;
    struct Row {
        std::string word;
        std::int32_t bucketId;
        Kind kind;
        std::string chain;  // the bucket's chain after filing, head first
    };
    // The rows run in order on one table, so each expected chain includes the filings before it.
    // The second act of filing cat in bucket 0 raises it to 2; after act is put in front, the next
    // cat is a collision and gets a new node with count 1.
    const std::vector<Row> rows = {
        {"cat", 0, Kind::newChain, "cat:1"},        {"cat", 0, Kind::duplicate, "cat:2"},
        {"act", 0, Kind::collision, "act:1 cat:2"}, {"cat", 0, Kind::collision, "cat:1 act:1 cat:2"},
        {"dog", 2, Kind::newChain, "dog:1"},        {"zzz", -7, Kind::noBucket, ""},
        {"dog", 2, Kind::duplicate, "dog:2"},
    };
    ChainedTable table(3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word + " in " + std::to_string(row.bucketId));
        const Filing filing = table.file(row.word, row.bucketId);
        EXPECT_EQ(filing.kind, row.kind);
        EXPECT_EQ(filing.bucketId, row.bucketId);
        std::string chain;
        // A filing with no bucket has a null head, so the loop does not run and the chain stays
        // empty, as the row for bucket -7 expects.
        for (const Node* node = filing.head; node != nullptr; node = node->next) {
            chain += (chain.empty() ? "" : " ") + node->key + ":" + std::to_string(node->val);
        }
        EXPECT_EQ(chain, row.chain);
        // Skips the lookup for the row without a bucket, whose number is outside the table. For
        // the others the pointers must be equal: the head returned is the table's node, not a
        // copy.
        if (filing.head != nullptr) {
            EXPECT_EQ(filing.head, table.head(row.bucketId));
        }
    }
    // Bucket 0 got its first word before bucket 2. Duplicates and collisions do not list a bucket
    // again.
    EXPECT_EQ(std::vector<std::int32_t>(table.occupied().begin(), table.occupied().end()),
              (std::vector<std::int32_t>{0, 2}));
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    // The Filing is built by hand, since table.file itself wrote nothing for the row with bucket
    // -7.
    writeFiling(out, "zzz", {Kind::noBucket, -7, nullptr});
    EXPECT_EQ(written, "zzz is not filed: there is no bucket -7\n");
}

TEST(table, listingMatchesTheChainsAfterEveryFiling) {
    // Few distinct words in few buckets: many duplicates of the head, counts
    // that gain digits, and lines that outgrow their buffers again and again.
    std::mt19937 random(42);
    const std::vector<std::string> words = {"a", "b", "ab", std::string(300, 'q'), std::string(1, '\0'), "\xFF"};
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(3);
    for (int filing = 0; filing < 3000; ++filing) {
        // Repeat the previous word often, so counts climb past 9 and 99.
        const std::string& word = words[pick(random) % (filing % 7 == 0 ? words.size() : 2)];
        // The bucket is the word's length modulo 3. The 300 q's are alone in bucket 0 and ab is
        // alone in bucket 2, so there each filing after the first raises one count. The four
        // one-byte words share bucket 1, where changing heads make the chain long.
        table.insertWord(word, static_cast<std::int32_t>(word.size() % 3), out);
        // Drops the filing's messages, which the tests above cover, so that written holds only the
        // listing.
        written.clear();
        table.printTable(out);
        std::string walked;
        for (std::int32_t b = 0; b < table.size(); ++b) {
            walked += walkLine(table, b);
        }
        // The walk reads the nodes anew, while printTable gives the listing as the table has it.
        // Stopping at the first difference names the filing that caused it.
        ASSERT_EQ(written, walked) << "after filing " << filing;
        ASSERT_EQ(table.listingBytes(), written.size()) << "after filing " << filing;
    }
}

// The count passes from 9 to 10, 99 to 100, 999 to 1000 and 9999 to 10000 on the way, each time
// making the line one byte longer.
TEST(table, headCountReachesManyDigits) {
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(1);
    for (int filing = 0; filing < 12345; ++filing) {
        table.insertWord("w", 0, out);
    }
    // The 12344 duplicate messages have piled up in written until here.
    written.clear();
    table.printTable(out);
    EXPECT_EQ(written, "Bucket #0| w:12345, \n");
}

TEST(table, headCountGoesOnPastTheLargest32BitCount) {
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(2);
    table.insertWord("w", 1, out);
    // Sets the count just below the 32-bit limit instead of filing two billion times. The word is
    // filed first, so that the bucket has a head to set.
    table.setHeadCountForTesting(1, 2147483646);
    // Each round prints before it files, so the text checked is the count from the round before.
    for (const char* expected : {"w:2147483646, ", "w:2147483647, ", "w:2147483648, "}) {
        written.clear();
        table.printTable(out);
        EXPECT_EQ(written, "Bucket #0| \nBucket #1| " + std::string(expected) + "\n");
        table.insertWord("w", 1, out);
    }
    // The third round's filing came after the last listing and takes the count from 2147483648 to
    // 2147483649.
    EXPECT_EQ(table.head(1)->val, 2147483649);
}

// A bucket's chain, head first, as "key:val key:val".
std::string chainOf(const ChainedTable& table, std::int32_t bucketId) {
    std::string chain;
    for (const Node* node = table.head(bucketId); node != nullptr; node = node->next) {
        chain += (chain.empty() ? "" : " ") + node->key + ":" + std::to_string(node->val);
    }
    return chain;
}

// Files each word of words in bucket 0 of table, the last first, so that
// the chain reads as words does, head first.
void fileChain(ChainedTable& table, const std::vector<std::string>& words) {
    // A new node goes to the head, hence the reverse order. Equal neighbours merge into one node:
    // cat, cat, dog gives cat:2 dog:1. Equal words with another between them stay apart: a, b, a
    // gives three nodes.
    for (auto word = words.rbegin(); word != words.rend(); ++word) table.file(*word, 0);
}

// What removing returns, and the chain it leaves, from a chain of one
// bucket: the first node equal to the word loses a count, or is unlinked
// at the head, in the middle or at the tail.
TEST(table, removalSaysWhatItDid) {
    using Kind = Removal::Kind;
    struct Row {
        const char* name;
        std::vector<std::string> chain;  // filed into bucket 0, to read head first
        std::string word;
        std::int32_t bucketId;
        Kind kind;
        // Keys looked at up to and including the match, or the whole chain's when the word is
        // absent.
        std::uint64_t compared;
        // True when the chain still holds another node of the word behind the one that was
        // changed.
        bool sameWordFurtherDown;
        std::string after;
    };
    // Unlike filing, removal searches past the head: act at the tail of cat, dog, act is found at
    // the third comparison. It stops at the first match, so removing a from a, b, a takes the head
    // after one comparison and leaves the a at the tail, which the result reports.
    const std::vector<Row> rows = {
        {"a count lowered at the head", {"cat", "cat", "dog"}, "cat", 0, Kind::lowered, 1, false, "cat:1 dog:1"},
        {"the head unlinked", {"cat", "dog", "act"}, "cat", 0, Kind::unlinked, 1, false, "dog:1 act:1"},
        {"a middle node unlinked", {"cat", "dog", "act"}, "dog", 0, Kind::unlinked, 2, false, "cat:1 act:1"},
        {"the tail unlinked", {"cat", "dog", "act"}, "act", 0, Kind::unlinked, 3, false, "cat:1 dog:1"},
        {"the first of two nodes of a word", {"a", "b", "a"}, "a", 0, Kind::unlinked, 1, true, "b:1 a:1"},
        {"absent: every key compared", {"cat", "dog"}, "act", 0, Kind::absent, 2, false, "cat:1 dog:1"},
        {"case matters", {"cat"}, "Cat", 0, Kind::absent, 1, false, "cat:1"},
        {"an empty bucket compares nothing", {}, "cat", 0, Kind::absent, 0, false, ""},
        {"no bucket compares nothing", {"cat"}, "cat", -7, Kind::noBucket, 0, false, "cat:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChainedTable table(1);
        fileChain(table, row.chain);
        // Taken before the removal, because the check below is on the change in the number of
        // nodes.
        const std::uint64_t nodes = table.nodes();
        const Removal removal = table.remove(row.word, row.bucketId);
        EXPECT_EQ(removal.kind, row.kind);
        EXPECT_EQ(removal.bucketId, row.bucketId);
        EXPECT_EQ(removal.compared, row.compared);
        EXPECT_EQ(removal.sameWordFurtherDown, row.sameWordFurtherDown);
        EXPECT_EQ(chainOf(table, 0), row.after);
        // Lowering a count keeps the node, so only an unlinking makes the total fall.
        EXPECT_EQ(table.nodes(), nodes - (row.kind == Kind::unlinked ? 1 : 0));
        std::string written;
        OutputSink out = OutputSink::toMemory(written);
        table.printTable(out);
        // Removal has to bring the listing up to date along with the chain; the walk shows whether
        // the two still agree.
        EXPECT_EQ(written, walkLine(table, 0));
        EXPECT_EQ(table.listingBytes(), written.size());
    }
}

// What printTable writes now.
std::string listingOf(const ChainedTable& table) {
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    table.printTable(out);
    return written;
}

// Whether the table's listing, its size, its occupied buckets and its count
// of nodes all agree with a fresh walk of its chains.
void expectWhole(const ChainedTable& table) {
    std::string walked;
    std::vector<std::int32_t> holding;
    std::uint64_t nodes = 0;
    for (std::int32_t b = 0; b < table.size(); ++b) {
        walked += walkLine(table, b);
        EXPECT_EQ(table.empty(b), table.head(b) == nullptr) << "bucket " << b;
        if (table.head(b) != nullptr) holding.push_back(b);
        for (const Node* node = table.head(b); node != nullptr; node = node->next) ++nodes;
    }
    EXPECT_EQ(listingOf(table), walked);
    EXPECT_EQ(table.listingBytes(), walked.size());
    std::vector<std::int32_t> occupied(table.occupied().begin(), table.occupied().end());
    std::sort(occupied.begin(), occupied.end());
    EXPECT_EQ(occupied, holding);
    EXPECT_EQ(table.nodes(), nodes);
}

// The chain rule against a plain model on a few sequences, each filing into
// bucket 0 of a table of one: a word equal to a node anywhere raises that
// node's count, the first such node when the head rule has filed the word
// twice; a new word goes to the head. Each says the keys it compared and
// where the word's node stands, and the listing kept rendered is the
// chain's own after each.
TEST(table, theChainRuleCountsAWordWhereverItStands) {
    using Kind = Filing::Kind;
    struct Step {
        FilingRule rule;
        std::string word;
        Kind kind;
        std::uint64_t compared, position;
        std::string after;  // the chain after it, head first
        int times = 1;      // filed so many times over, the last telling what it did
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    constexpr FilingRule head = FilingRule::head, chain = FilingRule::chain;
    const std::vector<Sequence> sequences = {
        {"each node counted where it stands, then a new head",
         {{chain, "a", Kind::newChain, 0, 0, "a:1"},
          {chain, "b", Kind::collision, 1, 0, "b:1 a:1"},
          {chain, "c", Kind::collision, 2, 0, "c:1 b:1 a:1"},
          {chain, "a", Kind::duplicate, 3, 2, "c:1 b:1 a:2"},
          {chain, "b", Kind::duplicate, 2, 1, "c:1 b:2 a:2"},
          {chain, "c", Kind::duplicate, 1, 0, "c:2 b:2 a:2"},
          {chain, "d", Kind::collision, 3, 0, "d:1 c:2 b:2 a:2"}}},
        {"the first of two nodes the head rule left",
         {{head, "a", Kind::newChain, 0, 0, "a:1"},
          {head, "b", Kind::collision, 1, 0, "b:1 a:1"},
          {head, "a", Kind::collision, 1, 0, "a:1 b:1 a:1"},
          {chain, "b", Kind::duplicate, 2, 1, "a:1 b:2 a:1"},
          {head, "b", Kind::collision, 1, 0, "b:1 a:1 b:2 a:1"},
          {chain, "a", Kind::duplicate, 2, 1, "b:1 a:2 b:2 a:1"}}},
        {"a count further down that gains a digit, and keys that differ by case or length",
         {{chain, "cat", Kind::newChain, 0, 0, "cat:1"},
          {chain, "cats", Kind::collision, 1, 0, "cats:1 cat:1"},
          {chain, "Cat", Kind::collision, 2, 0, "Cat:1 cats:1 cat:1"},
          {chain, "cat", Kind::duplicate, 3, 2, "Cat:1 cats:1 cat:2"},
          {chain, "cat", Kind::duplicate, 3, 2, "Cat:1 cats:1 cat:10", 8},
          {chain, "Cat", Kind::duplicate, 1, 0, "Cat:2 cats:1 cat:10"}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ChainedTable table(1);
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(std::string(traitsOf(step.rule).name) + " " + step.word);
            for (int again = 1; again < step.times; ++again) table.fileBy(step.rule, step.word, 0);
            const Filing filing = table.fileBy(step.rule, step.word, 0);
            EXPECT_EQ(filing.kind, step.kind);
            EXPECT_EQ(filing.compared, step.compared);
            EXPECT_EQ(filing.position, step.position);
            EXPECT_EQ(filing.head, table.head(0));
            EXPECT_EQ(chainOf(table, 0), step.after);
            expectWhole(table);
        }
    }
    ChainedTable table(2);
    table.file("cat", 1);
    const Filing none = table.fileInChain("cat", -3);
    EXPECT_EQ(none.kind, Kind::noBucket);
    EXPECT_EQ(none.compared, 0u);
    EXPECT_EQ(chainOf(table, 1), "cat:1");
}

// The rules by the names the page and its links give them, each with its
// summary and its sentence.
TEST(table, eachFilingRuleIsNamedOnce) {
    for (const FilingRuleTraits& traits : filingRules) {
        EXPECT_EQ(filingRuleNamed(traits.name), traits.rule);
        EXPECT_FALSE(traits.summary.empty());
        EXPECT_FALSE(traits.sentence.empty());
    }
    EXPECT_EQ(traitsOf(FilingRule::head).name, "head");
    EXPECT_EQ(traitsOf(FilingRule::chain).name, "chain");
    EXPECT_EQ(filingRuleNamed("Chain"), std::nullopt);
    EXPECT_EQ(filingRuleNamed(""), std::nullopt);
}

// A chain that removals empty leaves its bucket as a new table has it:
// empty, listed empty, out of the occupied list wherever it stood there,
// and the next word there starts a chain again, writing nothing.
TEST(table, anEmptiedChainIsEmptyAgain) {
    ChainedTable table(3);
    table.file("cat", 1);
    table.file("cat", 1);
    table.file("dog", 2);
    table.file("emu", 0);
    EXPECT_EQ(table.remove("cat", 1).kind, Removal::Kind::lowered);
    EXPECT_FALSE(table.empty(1));
    EXPECT_EQ(table.remove("cat", 1).kind, Removal::Kind::unlinked);
    EXPECT_TRUE(table.empty(1));
    EXPECT_EQ(table.head(1), nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(table.occupied().begin(), table.occupied().end()),
              (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(listingOf(table), "Bucket #0| emu:1, \nBucket #1| \nBucket #2| dog:1, \n");
    expectWhole(table);
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    table.insertWord("act", 1, out);
    EXPECT_EQ(written, "");
    EXPECT_EQ(chainOf(table, 1), "act:1");
    EXPECT_EQ(std::vector<std::int32_t>(table.occupied().begin(), table.occupied().end()),
              (std::vector<std::int32_t>{2, 0, 1}));
    expectWhole(table);
}

// A growth takes each old bucket's chain whole before it moves a node of
// it: whenever the new bucket of a node is asked, its old bucket is empty
// already, and the old table agrees with itself throughout.
TEST(table, aMovedBucketIsLeftEmptyAsItsChainIsTaken) {
    ChainedTable table(3);
    fileChain(table, {"b", "a"});
    table.file("c", 2);
    table.file("d", 1);
    const std::map<std::string, std::int32_t> oldBuckets = {{"a", 0}, {"b", 0}, {"c", 2}, {"d", 1}};
    ChainedTable bigger(5);
    std::vector<std::string> asked;
    table.moveInto(bigger, [&](std::string_view key) {
        asked.emplace_back(key);
        EXPECT_TRUE(table.empty(oldBuckets.at(std::string(key)))) << key;
        expectWhole(table);
        return 4;
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"b", "a", "d", "c"}));
    EXPECT_EQ(chainOf(bigger, 4), "c:1 d:1 a:1 b:1");
    EXPECT_TRUE(table.occupied().empty());
    expectWhole(table);
    expectWhole(bigger);
}

// Moving a table into itself would take its chains while it links them
// again: it is refused, and the table is left as it was.
TEST(table, aTableMovedIntoItselfIsRefused) {
    ChainedTable table(2);
    fileChain(table, {"a", "b"});
    table.file("c", 1);
    const std::string listed = listingOf(table);
    bool asked = false;
    EXPECT_THROW(table.moveInto(table,
                                [&](std::string_view) {
                                    asked = true;
                                    return 0;
                                }),
                 std::invalid_argument);
    EXPECT_FALSE(asked);
    EXPECT_EQ(listingOf(table), listed);
    EXPECT_EQ(table.nodes(), 3u);
    expectWhole(table);
}

// A growth moves the old buckets from 0 up, each chain from its head, each
// node with its count to the head of its new bucket: two nodes that meet
// again turn round, and a node with no bucket at the new size leaves.
TEST(table, growthMovesEachNodeToTheHeadOfItsNewBucket) {
    ChainedTable table(2);
    fileChain(table, {"b", "a"});  // bucket 0: b, then a
    table.file("c", 1);
    table.file("c", 1);
    // Goes in front of c:2, so bucket 1 reads gone, then c, and the growth meets gone first.
    table.file("gone", 1);
    // Sends a and b to one bucket to show the turn, c to a bucket below its old one, and gone to a
    // negative index that has no bucket.
    const std::map<std::string, std::int32_t> newBuckets = {{"a", 3}, {"b", 3}, {"c", 0}, {"gone", -2}};
    ChainedTable bigger(4);
    // The new bucket comes from the function passed in, which is asked by key. The moves come back
    // in the order they were made, including the one for the node that found no bucket.
    const std::vector<Move> moves =
        table.moveInto(bigger, [&](std::string_view key) { return newBuckets.at(std::string(key)); });
    std::vector<std::string> made;
    made.reserve(moves.size());
    for (const Move& m : moves) {
        made.push_back(m.key + ":" + std::to_string(m.val) + " " + std::to_string(m.from) + "->" +
                       std::to_string(m.to));
    }
    // Node b moves first and a then goes in front of it, so bucket 3 reads a, b where the old
    // bucket read b, a. c keeps its count of 2 and is not filed afresh.
    EXPECT_EQ(made, (std::vector<std::string>{"b:1 0->3", "a:1 0->3", "gone:1 1->-2", "c:2 1->0"}));
    EXPECT_EQ(chainOf(bigger, 3), "a:1 b:1");
    EXPECT_EQ(chainOf(bigger, 0), "c:2");
    // Four nodes left the old table and gone was not taken in, so three remain.
    EXPECT_EQ(bigger.nodes(), 3u);
    EXPECT_EQ(table.nodes(), 0u);
    // The old table gives its nodes up: afterwards it has no chains and no occupied buckets.
    EXPECT_TRUE(table.empty(0) && table.empty(1) && table.occupied().empty());
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    bigger.printTable(out);
    EXPECT_EQ(written, "Bucket #0| c:2, \nBucket #1| \nBucket #2| \nBucket #3| a:1, b:1, \n");
    EXPECT_EQ(bigger.listingBytes(), written.size());
}

// Filings by either rule, removals and growths in a random order, held
// after each against a plain model: a vector of chains, head first.
TEST(table, operationsAgreeWithAPlainModel) {
    using Chain = std::vector<std::pair<std::string, std::int64_t>>;
    std::mt19937 random(7);
    const std::vector<std::string> words = {"a", "b", "c", "ab", "ba", std::string(70, 'x'), std::string(1, '\0')};
    const auto bucketAt = [](std::string_view word, std::int32_t n) {
        return static_cast<std::int32_t>((word.size() * 7 + static_cast<unsigned char>(word[0])) %
                                         static_cast<std::size_t>(n));
    };
    auto table = std::make_unique<ChainedTable>(1);
    std::vector<Chain> model(1);
    for (int step = 0; step < 4000; ++step) {
        const std::string& word = words[random() % words.size()];
        const auto n = table->size();
        const std::int32_t b = bucketAt(word, n);
        const auto what = random() % 12;
        if (what < 5) {
            table->file(word, b);
            Chain& chain = model[static_cast<std::size_t>(b)];
            if (!chain.empty() && chain.front().first == word) {
                ++chain.front().second;
            } else {
                chain.insert(chain.begin(), {word, 1});
            }
        } else if (what < 7) {
            table->fileInChain(word, b);
            Chain& chain = model[static_cast<std::size_t>(b)];
            const auto node = std::find_if(chain.begin(), chain.end(), [&](const auto& e) { return e.first == word; });
            if (node != chain.end()) {
                ++node->second;
            } else {
                chain.insert(chain.begin(), {word, 1});
            }
        } else if (what < 11) {
            table->remove(word, b);
            Chain& chain = model[static_cast<std::size_t>(b)];
            const auto node = std::find_if(chain.begin(), chain.end(), [&](const auto& e) { return e.first == word; });
            if (node != chain.end() && --node->second == 0) chain.erase(node);
        } else if (n < 64) {
            const std::int32_t grown = 2 * n + 1;
            auto bigger = std::make_unique<ChainedTable>(grown);
            table->moveInto(*bigger, [&](std::string_view key) { return bucketAt(key, grown); });
            table = std::move(bigger);
            std::vector<Chain> moved(static_cast<std::size_t>(grown));
            for (const Chain& chain : model) {
                for (const auto& entry : chain) {
                    Chain& to = moved[static_cast<std::size_t>(bucketAt(entry.first, grown))];
                    to.insert(to.begin(), entry);
                }
            }
            model = std::move(moved);
        }
        std::string written, modelled;
        OutputSink out = OutputSink::toMemory(written);
        table->printTable(out);
        std::uint64_t nodes = 0;
        std::vector<std::int32_t> occupied;
        for (std::size_t i = 0; i < model.size(); ++i) {
            const auto bucketId = static_cast<std::int32_t>(i);
            modelled += "Bucket #" + std::to_string(i) + "| ";
            for (const auto& [key, val] : model[i]) modelled += key + ":" + std::to_string(val) + ", ";
            modelled += "\n";
            nodes += model[i].size();
            if (!model[i].empty()) occupied.push_back(bucketId);
            ASSERT_EQ(table->empty(bucketId), model[i].empty()) << "step " << step << ", bucket " << i;
        }
        ASSERT_EQ(written, modelled) << "step " << step;
        ASSERT_EQ(table->listingBytes(), written.size()) << "step " << step;
        ASSERT_EQ(table->nodes(), nodes) << "step " << step;
        std::vector<std::int32_t> listed(table->occupied().begin(), table->occupied().end());
        std::sort(listed.begin(), listed.end());
        ASSERT_EQ(listed, occupied) << "step " << step;
    }
}

}  // namespace

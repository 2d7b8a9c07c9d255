#include "hashchain/table.h"

#include <gtest/gtest.h>

#include <random>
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
        ASSERT_TRUE(table.allocated());
        for (const Filed& f : c.filings) {
            written.clear();
            table.insertWord(f.word, f.bucketId, out);
            EXPECT_EQ(written, f.messages) << "filing " << f.word;
        }
        written.clear();
        table.printTable(out);
        EXPECT_EQ(written, c.listing);
        EXPECT_EQ(table.listingBytes(), written.size());
    }
}

// The listing's size, told without writing it, at sizes whose bucket
// numbers gain a digit.
TEST(table, listingBytesOfEmptyTables) {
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
        for (const Node* node = filing.head; node != nullptr; node = node->next) {
            chain += (chain.empty() ? "" : " ") + node->key + ":" + std::to_string(node->val);
        }
        EXPECT_EQ(chain, row.chain);
        if (filing.head != nullptr) {
            EXPECT_EQ(filing.head, table.head(row.bucketId));
        }
    }
    EXPECT_EQ(std::vector<std::int32_t>(table.occupied().begin(), table.occupied().end()),
              (std::vector<std::int32_t>{0, 2}));
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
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
        table.insertWord(word, static_cast<std::int32_t>(word.size() % 3), out);
        written.clear();
        table.printTable(out);
        std::string walked;
        for (std::int32_t b = 0; b < table.size(); ++b) {
            walked += walkLine(table, b);
        }
        ASSERT_EQ(written, walked) << "after filing " << filing;
        ASSERT_EQ(table.listingBytes(), written.size()) << "after filing " << filing;
    }
}

TEST(table, headCountReachesManyDigits) {
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(1);
    for (int filing = 0; filing < 12345; ++filing) {
        table.insertWord("w", 0, out);
    }
    written.clear();
    table.printTable(out);
    EXPECT_EQ(written, "Bucket #0| w:12345, \n");
}

TEST(table, headCountGoesOnPastTheLargest32BitCount) {
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(2);
    table.insertWord("w", 1, out);
    table.setHeadCountForTesting(1, 2147483646);
    for (const char* expected : {"w:2147483646, ", "w:2147483647, ", "w:2147483648, "}) {
        written.clear();
        table.printTable(out);
        EXPECT_EQ(written, "Bucket #0| \nBucket #1| " + std::string(expected) + "\n");
        table.insertWord("w", 1, out);
    }
    EXPECT_EQ(table.head(1)->val, 2147483649);
}

}  // namespace

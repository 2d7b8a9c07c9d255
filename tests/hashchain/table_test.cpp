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

struct Filing {
    std::string word;
    std::int32_t bucketId;
    std::string messages;  // what insertWord writes
};

struct FilingCase {
    const char* name;
    std::int32_t size;
    std::vector<Filing> filings;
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
        ChainedTable table(c.size, out);
        ASSERT_TRUE(table.allocated());
        for (const Filing& f : c.filings) {
            written.clear();
            table.insertWord(f.word, f.bucketId);
            EXPECT_EQ(written, f.messages) << "filing " << f.word;
        }
        written.clear();
        table.printTable();
        EXPECT_EQ(written, c.listing);
    }
}

TEST(table, listingMatchesTheChainsAfterEveryFiling) {
    // Few distinct words in few buckets: many duplicates of the head, counts
    // that gain digits, and lines that outgrow their buffers again and again.
    std::mt19937 random(42);
    const std::vector<std::string> words = {"a", "b", "ab", std::string(300, 'q'), std::string(1, '\0'), "\xFF"};
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(3, out);
    for (int filing = 0; filing < 3000; ++filing) {
        // Repeat the previous word often, so counts climb past 9 and 99.
        const std::string& word = words[pick(random) % (filing % 7 == 0 ? words.size() : 2)];
        table.insertWord(word, static_cast<std::int32_t>(word.size() % 3));
        written.clear();
        table.printTable();
        std::string walked;
        for (std::int32_t b = 0; b < table.size(); ++b) {
            walked += walkLine(table, b);
        }
        ASSERT_EQ(written, walked) << "after filing " << filing;
    }
}

TEST(table, headCountReachesManyDigits) {
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(1, out);
    for (int filing = 0; filing < 12345; ++filing) {
        table.insertWord("w", 0);
    }
    written.clear();
    table.printTable();
    EXPECT_EQ(written, "Bucket #0| w:12345, \n");
}

TEST(table, headCountGoesOnPastTheLargest32BitCount) {
    std::string written;
    OutputSink out = OutputSink::toMemory(written);
    ChainedTable table(2, out);
    table.insertWord("w", 1);
    table.setHeadCountForTesting(1, 2147483646);
    for (const char* expected : {"w:2147483646, ", "w:2147483647, ", "w:2147483648, "}) {
        written.clear();
        table.printTable();
        EXPECT_EQ(written, "Bucket #0| \nBucket #1| " + std::string(expected) + "\n");
        table.insertWord("w", 1);
    }
    EXPECT_EQ(table.head(1)->val, 2147483649);
}

}  // namespace

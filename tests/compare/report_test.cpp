#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compare/csv.h"
#include "compare/helpers.h"
#include "compare/keyset.h"
#include "compare/run.h"
#include "compare/size_report.h"
#include "core/format.h"
#include "core/io.h"
#include "reference/spread_reference.h"

namespace {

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
    writeSizeReport(out, std::vector<Spread>{first, second}, FullestShown{.buckets = {{}, {}}}, 80);
    out.flush();
    EXPECT_NE(text.find("myHash: uniformity 2.04 standard deviations above"), std::string::npos) << text;
}

TEST(report, csvFiguresAreShortestRoundTrips) {
    KeySet keys;
    for (const char* word : {"cat", "dog", "act", "tac", "cat", "cat"}) keys.add(word);
    const KeyValues values = keyValues(keys, defaultHashes);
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
              "3,myHash,6,4,1.3333333333333333,2,1,0.5925925925925928,3,1.1666666666666667,0,0.1924500897298753,1.75,"
              "4,3.999999998603016,3,0\n"
              "2147483647,myHash2,6,4,1.8626451500983188e-09,2,2147483645,2147483643,3,1.7499999987776391,0,"
              "1.3214498949882916e-05,1.75,2,3.999999998603016,46341,0\n");
}

// The CSV of hashes other than the program's two: a row per size and hash,
// in the order named, each the figures of a count key by key.
TEST(report, csvOfTheOtherHashesIsTheirDirectCount) {
    const std::set<std::string> distinct = {"Aa", "BB", "cat", "act", "tac", "dog", "hello", "a", "foobar", "\xC3\xA9"};
    KeySet keys;
    for (const std::string& word : distinct) keys.add(word);
    keys.add("cat");
    Plan plan;
    plan.sizes = {2, 7, 16, 2147483647};
    plan.hashes = {Hash::fnv1a, Hash::poly31};
    plan.report = false;
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    writeCsv(out, measure(keys, plan), plan);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the header
    for (const std::int32_t n : plan.sizes) {
        for (const Hash hash : plan.hashes) {
            const DirectSpread direct = countDirectly(distinct, hash, n);
            std::ostringstream expected;
            expected << n << "," << hashName(hash) << ",11,10,";
            ASSERT_TRUE(std::getline(lines, line));
            EXPECT_EQ(line.rfind(expected.str(), 0), 0u) << line;
            std::vector<std::string> fields;
            std::istringstream row(line);
            for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
            ASSERT_EQ(fields.size(), 17u) << line;
            EXPECT_EQ(fields[5], std::to_string(direct.used)) << line;
            EXPECT_EQ(fields[8], std::to_string(direct.longest)) << line;
            EXPECT_EQ(fields[10], "0") << line;                                               // negative
            EXPECT_EQ(fields[12], shortest(static_cast<double>(direct.pairs) / 10)) << line;  // keys per lookup
            EXPECT_EQ(fields[15], std::to_string(n)) << line;                                 // reachable: every bucket
            EXPECT_EQ(fields[16], "0") << line;                                               // wrapped
        }
    }
    EXPECT_FALSE(std::getline(lines, line));
}

// A plan readied for the keys read: none, or a size of as many buckets as
// keys when none is named.
TEST(report, aPlanIsReadiedForTheKeysRead) {
    KeySet keys;
    Plan plan;
    EXPECT_EQ(readyFor(plan, keys), "no words read");
    for (const char* word : {"cat", "dog", "cat"}) keys.add(word);
    EXPECT_EQ(readyFor(plan, keys), std::nullopt);
    EXPECT_EQ(plan.sizes, std::vector<std::int32_t>{2});
    Plan named;
    named.sizes = {97, 98};
    EXPECT_EQ(readyFor(named, keys), std::nullopt);
    EXPECT_EQ(named.sizes, (std::vector<std::int32_t>{97, 98}));
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "compare/csv.h"
#include "compare/helpers.h"
#include "compare/keyset.h"
#include "compare/size_report.h"
#include "core/io.h"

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
    writeSizeReport(out, {first, second}, FullestShown{}, 80);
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

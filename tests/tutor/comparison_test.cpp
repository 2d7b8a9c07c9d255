#include "tutor/comparison.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tutor {
namespace {

// Words of random bytes, some repeated, some long, as a paste.
std::string wordsText() {
    std::mt19937 random(46);
    std::uniform_int_distribution<int> byte(33, 255), length(1, 12);
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        std::string word(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : word) c = static_cast<char>(byte(random));
        text += word + (i % 7 == 0 ? " " + word : "") + (i % 500 == 0 ? std::string(300, 'q') : "") + "\n";
    }
    return text;
}

void expectSameOutputs(const MeasuredView& got, const MeasuredView& expected) {
    EXPECT_EQ(got.problem, expected.problem);
    EXPECT_EQ(got.report, expected.report);
    EXPECT_EQ(got.csv, expected.csv);
    EXPECT_EQ(got.svg, expected.svg);
    EXPECT_EQ(got.columns, expected.columns);
}

// A sweep shared out, each other share's bytes measured apart as a worker's
// module of its own measures them, comes together byte for byte as the run
// measured whole; the share of a worker that never answered is measured by
// the module that shared it out, and bytes that are not whole are refused.
TEST(comparison, aSweepSharedOutAmongWorkersGivesTheOutputsOfOneRun) {
    Comparison comparison;
    comparison.readText(wordsText());
    const std::string list = "1-300,97,4096,1000003,2147483647", hashes = "fnv1a,myHash2,myHash";
    const MeasuredView whole = comparison.measured(list, hashes, 72);
    ASSERT_EQ(whole.problem, "");
    for (const unsigned most : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(most) + " workers");
        ASSERT_EQ(comparison.shareOut(list, hashes, most, 1), most);
        const Bytes values = comparison.sharedValues();
        comparison.measureOwnShare();
        for (std::size_t k = 1; k < most; ++k) {
            if (k == 2) continue;  // a worker that never answers
            const std::optional<Bytes> spreads = measureShare(values, comparison.share(k));
            ASSERT_TRUE(spreads.has_value());
            EXPECT_FALSE(comparison.takeShare({spreads->data(), spreads->size() - 1}));
            EXPECT_TRUE(comparison.takeShare(*spreads));
        }
        expectSameOutputs(comparison.putTogether(72), whole);
    }
    ASSERT_EQ(comparison.shareOut(list, hashes, 2, 1), 2u);
    const Bytes values = comparison.sharedValues(), share = comparison.share(1);
    EXPECT_FALSE(measureShare({values.data(), values.size() - 1}, share).has_value());
    EXPECT_FALSE(measureShare(values, {share.data(), share.size() - 1}).has_value());
    // The values held for the words read are those of the words read since
    // too, and of the hashes asked now.
    comparison.readText("more words\n");
    for (const std::string& asked : {hashes, std::string("myHash2"), std::string("sum,myHash")}) {
        ASSERT_EQ(comparison.shareOut(list, asked, 1, 1), 1u);
        comparison.measureOwnShare();
        expectSameOutputs(comparison.putTogether(72), comparison.measured(list, asked, 72));
    }
    // One size, or a list the program refuses, is no sweep to share out.
    EXPECT_EQ(comparison.shareOut("", hashes, 4, 1), 0u);
    EXPECT_EQ(comparison.shareOut("5-1", hashes, 4, 1), 0u);
}

}  // namespace
}  // namespace tutor

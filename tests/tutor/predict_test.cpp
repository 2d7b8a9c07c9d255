#include "tutor/predict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row's slip alone gives its wrong answer for the word at that size,
// or, where several or none do, the verdict says so.
TEST(predict, aWrongAnswerNamesTheSlipThatGivesIt) {
    struct Row {
        std::string word;
        std::int32_t size;
        Hash hash;
        const char* answer;
        const char* slip;
        const char* sentence = nullptr;  // the whole verdict, where the row holds it
    };
    const std::string wrapped(400, 'z');
    const std::vector<Row> rows = {
        {"cat", 10, Hash::myHash, "7627107", "forgot-mod",
         "Not quite: \"cat\" lands in bucket 7, not 7627107. 7627107 is what you get with the value itself, before it "
         "is taken modulo the size."},
        {"\xC3\xA9", 11, Hash::myHash, "9", "unsigned-bytes"},  // é: the bytes C3 A9
        {"\xC3\xA9", 7, Hash::myHash2, "2", "unsigned-bytes"},
        {"abcde", 10, Hash::myHash, "5", "byte-sum"},
        {"\xC3\xA9", 7, Hash::myHash, "5", "no-wrap"},
        {"zzzzzzzzzzzz", 7, Hash::poly31, "0", "no-wrap"},
        {wrapped, 10, Hash::myHash2, "3", "unsigned-remainder"},
        {"cat", 10, Hash::fnv1a, "9", "fnv1-order"},
        // sum, worked out by hand: "cat" is 99 + 97 + 116 = 312, "café" 662.
        {"cat", 10, Hash::sum, "312", "forgot-mod"},
        {"caf\xC3\xA9", 11, Hash::sum, "7", "signed-bytes",
         "Not quite: \"caf\xC3\xA9\" lands in bucket 2, not 7. 7 is what you get with the bytes of 0x80 and above "
         "taken as signed, below 0, as myHash2 takes them."},
        {"\xFF\xFF", 7, Hash::sum, "-2", "signed-bytes"},  // -1 + -1, its remainder below 0 as C's % leaves it
        {"cat", 10, Hash::sum, "4", "letter-places"},      // 3 + 1 + 20
        {"cat", 10, Hash::sum, "6", "byte-left-out"},      // 99 + 97
        {std::string(UINT32_MAX / 0xFF + 1, '\xFF'), 7, Hash::sum, "6", "no-wrap"},  // the fewest 0xFF past 2^32
        {"cat", 10, Hash::sum, "1", "off-by-one"},
        {"cat", 10, Hash::sum, "3", "ambiguous"},  // one more, or 97 + 116 with 'c' left out
        {"cat", 7, Hash::sum, "4", ""},            // right
        {"cat", 10, Hash::myHash, "8", "off-by-one"},
        {"cat", 7, Hash::myHash2, "-1", "off-by-one"},
        // The wrapped square read unsigned is the square that never wrapped: two slips give 9.
        {wrapped, 10, Hash::myHash2, "9", "ambiguous"},
        {"cat", 10, Hash::myHash, "4", "unexplained"},
        // No bucket for a word that has one: its square does not wrap, or wraps below 0 to a multiple of the size.
        {"cat", 7, Hash::myHash2, "no bucket", "none-for-a-bucket",
         "Not quite: \"cat\" has a bucket: it lands in bucket 0. Its square, 99225, does not wrap, and a square that "
         "does not wrap is never below 0: every such word has a bucket."},
        {std::string(380, 'z'), 7, Hash::myHash2, "no bucket", "none-for-a-bucket",
         "Not quite: \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\"... has a bucket: it lands in bucket 0. Its square wraps "
         "below 0, to -2145439527, but that is a multiple of 7: the remainder is 0, not below 0, and 0 is a bucket."},
        {"caf\xC3\xA9", 10, Hash::myHash, "6", ""},     // right
        {wrapped, 10, Hash::myHash2, "no bucket", ""},  // right: its index is -7
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word.substr(0, 12) + " at " + std::to_string(row.size) + ": " + row.answer);
        const std::optional<tutor::Prediction> prediction = tutor::predictionOf(row.answer);
        ASSERT_TRUE(prediction);
        const tutor::Verdict verdict =
            tutor::judgeBucket(row.word, row.hash, row.size, *prediction, tutor::Predicted::filing);
        EXPECT_EQ(verdict.right, std::string(row.slip).empty());
        EXPECT_EQ(verdict.slip, row.slip);
        if (row.sentence != nullptr) {
            EXPECT_EQ(verdict.sentence, row.sentence);
        }
    }
}

// What a prediction may be typed as.
TEST(predict, aPredictionIsANumberOrNoBucket) {
    const std::vector<std::pair<const char*, std::optional<tutor::Prediction>>> rows = {
        {"7", tutor::Prediction{false, 7}},
        {" +7 ", tutor::Prediction{false, 7}},
        {"-3", tutor::Prediction{false, -3}},
        {"no bucket", tutor::Prediction{true, 0}},
        {"none", tutor::Prediction{true, 0}},
        {"", std::nullopt},
        {"7a", std::nullopt},
        {"seven", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& [typed, expected] : rows) {
        const std::optional<tutor::Prediction> prediction = tutor::predictionOf(typed);
        ASSERT_EQ(prediction.has_value(), expected.has_value()) << typed;
        if (prediction) {
            EXPECT_EQ(prediction->noBucket, expected->noBucket) << typed;
            EXPECT_EQ(prediction->bucket, expected->bucket) << typed;
        }
    }
}

// A verdict names its own operation: an answer no slip gives sends the
// student to the growth's steps, not a filing's.
TEST(predict, aGrowthsVerdictNamesTheGrowth) {
    const tutor::Verdict verdict =
        tutor::judgeBucket("cat", Hash::myHash, 14, tutor::Prediction{false, 12}, tutor::Predicted::growth);
    EXPECT_EQ(verdict.slip, "unexplained");
    EXPECT_EQ(verdict.sentence,
              "Not quite: \"cat\" lands in bucket 5, not 12. No slip we know of gives 12: step through the growth to "
              "see why.");
}

// A count of keys compared: right, one off, or neither, each said of the
// operation asked, and one off for a reason the walk it judges can have.
TEST(predict, aCountOfKeysComparedIsJudgedAsItsOwnWalkCompares) {
    using tutor::Lookup;
    using tutor::Predicted;
    const Lookup found{Lookup::Kind::walked, "cat", 0, 3, true, ""};
    const Lookup absent{Lookup::Kind::walked, "cow", 0, 2, false, ""};
    const Lookup empty{Lookup::Kind::walked, "cow", 4, 0, false, ""};
    const Lookup noBucket{Lookup::Kind::noBucket, "zz", -7, 0, false, ""};
    struct Row {
        const Lookup& walk;
        Predicted of;
        std::int64_t predicted;
        const char* slip;
        const char* sentence;
    };
    const std::vector<Row> rows = {
        {found, Predicted::lookup, 3, "", "Right: the lookup compares 3 keys."},
        {found, Predicted::deletion, 3, "", "Right: the delete compares 3 keys."},
        {found, Predicted::lookup, 2, "off-by-one",
         "Not quite: the lookup compares 3 keys, not 2. That is one less than the keys it compares: the key that is "
         "the word is compared too, and counted."},
        {found, Predicted::deletion, 4, "off-by-one",
         "Not quite: the delete compares 3 keys, not 4. That is one more than the keys it compares: the walk stops at "
         "the key that is the word."},
        {absent, Predicted::deletion, 3, "off-by-one",
         "Not quite: the delete compares 2 keys, not 3. That is one more than the keys it compares: the walk stops "
         "after the chain's last key, since no node holds the word."},
        {absent, Predicted::lookup, 1, "off-by-one",
         "Not quite: the lookup compares 2 keys, not 1. That is one less than the keys it compares: no node holds the "
         "word, so the walk compares every key of the chain."},
        {empty, Predicted::deletion, 1, "off-by-one",
         "Not quite: the delete compares 0 keys, not 1. That is one more than the keys it compares: the bucket is "
         "empty, so no key is compared."},
        {empty, Predicted::lookup, -1, "off-by-one",
         "Not quite: the lookup compares 0 keys, not -1. That is one less than the keys it compares: the bucket is "
         "empty, so no key is compared."},
        {noBucket, Predicted::deletion, 1, "off-by-one",
         "Not quite: the delete compares 0 keys, not 1. That is one more than the keys it compares: the word has no "
         "bucket, so no key is compared."},
        {found, Predicted::lookup, 9, "unexplained",
         "Not quite: the lookup compares 3 keys, not 9. Step through the lookup to see each key it compares."},
        {found, Predicted::deletion, 9, "unexplained",
         "Not quite: the delete compares 3 keys, not 9. Step through the delete to see each key it compares."},
    };
    for (const Row& row : rows) {
        const tutor::Verdict verdict = tutor::judgeCompared(row.walk, row.of, row.predicted);
        EXPECT_EQ(verdict.right, std::string(row.slip).empty()) << row.sentence;
        EXPECT_EQ(verdict.slip, row.slip) << row.sentence;
        EXPECT_EQ(verdict.sentence, row.sentence);
    }
}

// Every slip of the catalogue has a name and what it is, each once.
TEST(predict, theCatalogueNamesEachSlipOnce) {
    const std::vector<tutor::Slip> slips = tutor::slipCatalogue();
    for (std::size_t i = 0; i < slips.size(); ++i) {
        EXPECT_FALSE(slips[i].name.empty());
        EXPECT_FALSE(slips[i].said.empty());
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(slips[i].name, slips[j].name);
    }
}

}  // namespace

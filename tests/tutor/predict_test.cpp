#include "tutor/predict.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An answer typed for where word lands at a size, and the slip its verdict
// names, "" for a right one.
struct Judged {
    std::string word;
    std::int32_t size;
    Hash hash;
    const char* answer;
    const char* slip;
    const char* sentence = nullptr;  // the whole verdict, where the row holds it
};

using Judge = tutor::Verdict (*)(std::string_view, Hash, std::int32_t, const tutor::Prediction&, tutor::Predicted);

// Each row judged as a filing's prediction by judge.
void expectJudged(const std::vector<Judged>& rows, Judge judge) {
    for (const Judged& row : rows) {
        SCOPED_TRACE(row.word.substr(0, 12) + " at " + std::to_string(row.size) + ": " + row.answer);
        const std::optional<tutor::Prediction> prediction = tutor::predictionOf(row.answer);
        ASSERT_TRUE(prediction);
        const tutor::Verdict verdict = judge(row.word, row.hash, row.size, *prediction, tutor::Predicted::filing);
        EXPECT_EQ(verdict.right, std::string(row.slip).empty());
        EXPECT_EQ(verdict.slip, row.slip);
        if (row.sentence != nullptr) {
            EXPECT_EQ(verdict.sentence, row.sentence);
        }
    }
}

// Each row's slip alone gives its wrong answer for the word at that size,
// or, where several or none do, the verdict says so.
TEST(predict, aWrongAnswerNamesTheSlipThatGivesIt) {
    const std::string wrapped(400, 'z');
    const std::vector<Judged> rows = {
        {"cat", 10, Hash::myHash, "7627107", "forgot-mod",
         "Not quite: \"cat\" lands in bucket 7, not 7627107. 7627107 is what you get with the value itself, before "
         "it "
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
        {"\xC3\xA9", 7, Hash::sum, "3", "signed-bytes"},   // -61 + -87 = -148, wrapped as sum adds to 4294967148
        {"cat", 10, Hash::sum, "4", "letter-places"},      // 3 + 1 + 20
        {"cat", 10, Hash::sum, "6", "byte-left-out"},      // 99 + 97
        {std::string(UINT32_MAX / 0xFF + 1, '\xFF'), 7, Hash::sum, "6", "no-wrap"},  // the fewest 0xFF past 2^32
        {"cat", 10, Hash::sum, "1", "off-by-one"},
        // One more, or 97 + 116 with 'c' left out: either slip alone gives 3.
        {"cat", 10, Hash::sum, "3", "ambiguous",
         "Not quite: \"cat\" lands in bucket 2, not 3. 3 is what you get with any one of these slips: one of the "
         "word's bytes left out of the sum, or one more or one less than the bucket."},
        {"cat", 7, Hash::sum, "4", ""},  // right
        {"cat", 10, Hash::myHash, "8", "off-by-one"},
        // A slip of the reduction, which the bucket asks for too.
        {"cat", 13, Hash::sum, "13", "the-size"},  // 312 = 24 x 13
        {"cat", 13, Hash::sum, "24", "quotient"},
        {"\xC3\xA9", 10, Hash::myHash, "-3", "negative-remainder"},  // the fold 4294944963, as an int -22333
        // poly31 and fnv1a over the bytes taken signed, as a C char is: "é" at 11 lands in 10.
        {"\xC3\xA9", 11, Hash::poly31, "6", "signed-bytes"},
        {"\xC3\xA9", 11, Hash::fnv1a, "8", "signed-bytes"},
        {"cat", 7, Hash::myHash2, "-1", "off-by-one"},
        // The wrapped square read unsigned is the square that never wrapped: two slips give 9.
        {wrapped, 10, Hash::myHash2, "9", "ambiguous"},
        {"cat", 10, Hash::myHash, "4", "unexplained"},
        // No bucket for a word that has one: its square does not wrap, or wraps below 0 to a multiple of the size.
        {"cat", 7, Hash::myHash2, "no bucket", "none-for-a-bucket",
         "Not quite: \"cat\" has a bucket: it lands in bucket 0. Its square, 99225, does not wrap, and a square "
         "that "
         "does not wrap is never below 0: every such word has a bucket."},
        {std::string(380, 'z'), 7, Hash::myHash2, "no bucket", "none-for-a-bucket",
         "Not quite: \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\"... has a bucket: it lands in bucket 0. Its square wraps "
         "below 0, to -2145439527, but that is a multiple of 7: the remainder is 0, not below 0, and 0 is a "
         "bucket."},
        {"caf\xC3\xA9", 10, Hash::myHash, "6", ""},     // right
        {wrapped, 10, Hash::myHash2, "no bucket", ""},  // right: its index is -7
    };
    expectJudged(rows, tutor::judgeBucket);
}

// The reduce kind gives the value and asks for its reduction: right by the
// hash's own reduction, and wrong by a slip of the remainder alone, never
// by one of working the value out.
TEST(predict, aReductionIsJudgedByTheSlipsOfARemainder) {
    const std::string wrapped(400, 'z');  // its square wraps to -1913234487: index -7 at 10
    const std::vector<Judged> rows = {
        {"act", 7, Hash::myHash, "4", "", "Right: 7627617 mod 7 = 4: \"act\" lands in bucket 4."},
        {"act", 7, Hash::myHash, "5", "off-by-one",
         "Not quite: 7627617 mod 7 = 4, not 5. 5 is what you get with one more or one less than the bucket."},
        {"act", 7, Hash::myHash, "1089659", "quotient"},
        {"act", 7, Hash::myHash, "7627617", "forgot-mod"},
        {"cat", 13, Hash::sum, "13", "the-size",
         "Not quite: 312 mod 13 = 0, not 13. 13 is what you get with the size itself, where the size divides the "
         "value "
         "and leaves 0."},
        {"dog", 7, Hash::fnv1a, "-5", "negative-remainder",
         "Not quite: 3865623817 mod 7 = 6, not -5. -5 is what you get with the value taken as a C int, which is "
         "below "
         "0 past 2147483647, and C's % of it, below 0 too: the hash divides it unsigned."},
        {wrapped, 10, Hash::myHash2, "no bucket", "",
         "Right: -1913234487 rem 10 = -7: \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\"... has no bucket."},
        {wrapped, 10, Hash::myHash2, "-7", ""},
        {wrapped, 10, Hash::myHash2, "3", "unsigned-remainder",
         "Not quite: -1913234487 rem 10 = -7, not 3: below 0, \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\"... has no "
         "bucket. 3 "
         "is what you get with the remainder taken as unsigned, where myHash2 keeps the sign of the square."},
        // Two slips give 9 when the value is worked out; given the value, one does.
        {wrapped, 10, Hash::myHash2, "9", "unsigned-remainder"},
        {"cat", 7, Hash::myHash2, "no bucket", "none-for-a-bucket",
         "Not quite: 99225 rem 7 = 0, a bucket: \"cat\" lands in bucket 0. Its square, 99225, does not wrap, and a "
         "square that does not wrap is never below 0: every such word has a bucket."},
        // The bytes taken signed give 7 of the bytes; given their sum, no slip does.
        {"caf\xC3\xA9", 11, Hash::sum, "7", "unexplained",
         "Not quite: 662 mod 11 = 2, not 7. No slip we know of gives 7: step through the filing to see why."},
    };
    expectJudged(rows, tutor::judgeReduction);
}

// The reduce question names the value as the hash's steps do, and offers
// no bucket where a remainder may be below 0.
TEST(predict, aReductionAsksOfTheValueByItsName) {
    EXPECT_EQ(tutor::reductionQuestion("act", Hash::myHash, 7), "The fold of act is 7627617. Which bucket at 7?");
    EXPECT_EQ(tutor::reductionQuestion("cat", Hash::sum, 7), "The sum of cat is 312. Which bucket at 7?");
    EXPECT_EQ(tutor::reductionQuestion(std::string(400, 'z'), Hash::myHash2, 10).substr(0, 10), "The square");
    EXPECT_TRUE(tutor::reductionQuestion(std::string(400, 'z'), Hash::myHash2, 10)
                    .ends_with(" is -1913234487. Which bucket at 10, or no bucket?"));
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

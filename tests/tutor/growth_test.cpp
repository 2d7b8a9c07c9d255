/*
 * Checks the arithmetic behind a table's growth: the size each rule gives, the lookup between
 * rules and their names, and how a load factor is read, written back and compared with a load. The
 * tests share no state, and two of them run lists of rows through one loop, so a new case is
 * usually one more row.
 */
#include "tutor/growth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tutor::GrowthRule;

// Each rule's size from a few table sizes, the largest table size a cap
// that none passes, and no growth once there.
TEST(growth, eachRuleGivesItsSizeAndNonePassesTheCap) {
    struct Row {
        GrowthRule rule;
        std::int32_t n;
        std::optional<std::int32_t> grown;
    };
    // Doubling 1073741824 would give 2147483648, one more than an int32_t holds, so the cap is
    // expected instead. The prime rows expect the first prime not below twice n: 7 gives 14, then
    // 17, while 1 gives 2, itself prime.
    const std::vector<Row> rows = {
        {GrowthRule::doubling, 1, 2},
        {GrowthRule::doubling, 16, 32},
        {GrowthRule::doubling, 1073741823, 2147483646},
        {GrowthRule::doubling, 1073741824, 2147483647},
        {GrowthRule::doubling, 2147483646, 2147483647},
        {GrowthRule::doubling, 2147483647, std::nullopt},
        {GrowthRule::doublingPlusOne, 7, 15},
        {GrowthRule::doublingPlusOne, 1073741823, 2147483647},
        {GrowthRule::doublingPlusOne, 2147483647, std::nullopt},
        {GrowthRule::prime, 1, 2},
        {GrowthRule::prime, 7, 17},
        {GrowthRule::prime, 16, 37},
        {GrowthRule::prime, 1000, 2003},
        {GrowthRule::prime, 1073741800, 2147483629},
        {GrowthRule::prime, 1073741815, 2147483647},  // no prime from 2147483630 to 2147483646
        {GrowthRule::prime, 2147483647, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(tutor::grownSize(row.rule, row.n), row.grown) << tutor::traitsOf(row.rule).name << " of " << row.n;
    }
}

TEST(growth, rulesAreNamedAsTheLinkNamesThem) {
    for (const tutor::GrowthRuleTraits& traits : tutor::growthRules) {
        EXPECT_EQ(tutor::growthRuleNamed(traits.name), traits.rule);
        // Compares addresses, so traitsOf must return a reference to the row in growthRules, and
        // the loop must bind by reference: equal copies would fail.
        EXPECT_EQ(&tutor::traitsOf(traits.rule), &traits);
    }
    // Names match by exact case, and an empty name matches no rule.
    EXPECT_EQ(tutor::growthRuleNamed("Double"), std::nullopt);
    EXPECT_EQ(tutor::growthRuleNamed(""), std::nullopt);
}

// A load factor is taken exactly as typed, in the forms people write it
// (".5", "1."), and compared with the load exactly: 3 nodes in 4 buckets
// is not above 0.75, 4 in 5 is.
TEST(growth, loadFactorsAreTakenAndComparedExactly) {
    struct Row {
        const char* text;
        const char* taken;  // as loadFactorText writes it back; nullptr for a refusal
    };
    // Writing back adds a leading zero and drops a bare point, but keeps typed decimals: "1.50"
    // stays "1.50".
    const std::vector<Row> rows = {
        {"0.75", "0.75"}, {" 2 ", "2"},      {"1000", "1000"},         {"0.000001", "0.000001"}, {"1.50", "1.50"},
        {".5", "0.5"},    {"1.", "1"},       {" 0.75 ", "0.75"},       {"\t.25\t", "0.25"},      {"0", nullptr},
        {"0.0", nullptr}, {"", nullptr},     {"1000.000001", nullptr}, {"-1", nullptr},          {".", nullptr},
        {" . ", nullptr}, {"-.5", nullptr},  {".5.", nullptr},         {"1..", nullptr},         {".0", nullptr},
        {"0.", nullptr},  {"1000.", "1000"}, {".0000001", nullptr},    {"1e3", nullptr},         {"0.0000001", nullptr},
        {"abc", nullptr}, {"1,5", nullptr},  {"99999", nullptr},       {"1.2.3", nullptr},       {"+1", nullptr},
    };
    for (const Row& row : rows) {
        std::string why;
        const std::optional<tutor::LoadFactor> factor = tutor::loadFactorOf(row.text, why);
        if (row.taken == nullptr) {
            EXPECT_FALSE(factor) << row.text;
            EXPECT_EQ(why, "The load factor is " + std::string(tutor::loadFactorRange) + ".");
        } else {
            // Stops the test on a refusal, since the next line dereferences the optional.
            ASSERT_TRUE(factor) << row.text;
            EXPECT_EQ(tutor::loadFactorText(*factor), row.taken);
        }
    }
    std::string why;
    const tutor::LoadFactor threeQuarters = *tutor::loadFactorOf("0.75", why);
    EXPECT_FALSE(tutor::loadAbove(3, 4, threeQuarters));
    EXPECT_TRUE(tutor::loadAbove(4, 5, threeQuarters));
    // The load here is exactly 0.75, and one more node passes it by only 0.0000000005, a
    // difference that single precision would round away.
    EXPECT_FALSE(tutor::loadAbove(1'500'000'000, 2'000'000'000, threeQuarters));
    EXPECT_TRUE(tutor::loadAbove(1'500'000'001, 2'000'000'000, threeQuarters));
    // The load is about 8.6 billion, far above 1000, but scaling this node count in 64 bits would
    // wrap.
    EXPECT_TRUE(tutor::loadAbove(UINT64_MAX, 2147483647, *tutor::loadFactorOf("1000", why)));
}

}  // namespace

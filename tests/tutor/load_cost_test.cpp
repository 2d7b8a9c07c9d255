#include "tutor/load_cost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compare/keyset.h"
#include "core/format.h"
#include "core/io.h"
#include "tutor/link.h"

namespace {

using tutor::GrowthRule;

KeySet keysOf(const std::vector<std::string>& words) {
    KeySet keys;
    for (const std::string& w : words) keys.add(w);
    return keys;
}

// Each rule's table, from 7 buckets at a load factor of 1, measured as the
// filing of an eighth key leaves it, as the growth leaves it, and at the end.
TEST(loadCost, eachRuleIsMeasuredBeforeAndAfterEachGrowthAndAtTheEnd) {
    struct Point {
        GrowthRule rule;
        std::int32_t size;
        std::uint64_t keys;
        bool beforeGrowth;
        bool operator==(const Point&) const = default;
    };
    std::vector<std::string> words = tutor::practiceWords(3, 40);
    KeySet keys;
    for (const std::string& w : words) {
        if (keys.keys() < 20) keys.add(w);
    }
    ASSERT_EQ(keys.keys(), 20u);
    std::vector<Point> got;
    for (const tutor::CostPoint& p : tutor::costsAsTablesGrow(keys, Hash::fnv1a)) {
        got.push_back({p.rule, p.size(), p.keys(), p.beforeGrowth});
    }
    const std::vector<Point> expected = {
        {GrowthRule::doubling, 7, 8, true},
        {GrowthRule::doubling, 14, 8, false},
        {GrowthRule::doubling, 14, 15, true},
        {GrowthRule::doubling, 28, 15, false},
        {GrowthRule::doubling, 28, 20, false},
        {GrowthRule::doublingPlusOne, 7, 8, true},
        {GrowthRule::doublingPlusOne, 15, 8, false},
        {GrowthRule::doublingPlusOne, 15, 16, true},
        {GrowthRule::doublingPlusOne, 31, 16, false},
        {GrowthRule::doublingPlusOne, 31, 20, false},
        {GrowthRule::prime, 7, 8, true},
        {GrowthRule::prime, 17, 8, false},
        {GrowthRule::prime, 17, 18, true},
        {GrowthRule::prime, 37, 18, false},
        {GrowthRule::prime, 37, 20, false},
    };
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(tutor::costsAsTablesGrow(KeySet(), Hash::fnv1a).empty());
}

// At every point, the hit is the keys compared to find each of the first
// keys filed, and the miss the keys in the table per bucket, counted
// bucket by bucket with the hash's own bucketOf: under myHash2 too, whose
// words that wrap below 0 are in no bucket.
TEST(loadCost, hitsAndMissesAreThoseOfTheWordsFiledAtTheSize) {
    std::vector<std::string> words = tutor::practiceWords(11, 3000);
    words.push_back(std::string(400, 'z'));  // myHash2 sends it below 0 at some sizes
    std::vector<std::string> distinct;
    const KeySet keys = keysOf(words);
    keys.forEachKey([&](std::string_view key) { distinct.emplace_back(key); });
    for (const Hash hash : {Hash::myHash, Hash::myHash2, Hash::poly31}) {
        for (const tutor::CostPoint& p : tutor::costsAsTablesGrow(keys, hash)) {
            std::map<std::int32_t, std::uint64_t> chains;
            std::uint64_t inTable = 0;
            for (std::size_t i = 0; i < p.keys(); ++i) {
                const std::int32_t b = bucketOf(hash, distinct[i], p.size());
                if (b < 0) continue;
                ++chains[b];
                ++inTable;
            }
            std::uint64_t compared = 0;
            for (const auto& [bucket, length] : chains) compared += length * (length + 1) / 2;
            SCOPED_TRACE(std::string(hashName(hash)) + " at " + std::to_string(p.size()));
            ASSERT_TRUE(p.hit().has_value());
            EXPECT_DOUBLE_EQ(*p.hit(), static_cast<double>(compared) / static_cast<double>(inTable));
            EXPECT_DOUBLE_EQ(p.miss(), static_cast<double>(inTable) / p.size());
            EXPECT_DOUBLE_EQ(p.uniformHit(), 1 + static_cast<double>(p.keys()) / p.size() / 2);
        }
    }
}

// The picture holds a mark for each point, whose data give its figures as
// the CSV writes them, with a title and a description.
TEST(loadCost, thePictureMarksEveryPointWithItsFigures) {
    const KeySet keys = keysOf(tutor::practiceWords(5, 200));
    const std::vector<tutor::CostPoint> points = tutor::costsAsTablesGrow(keys, Hash::myHash);
    const std::string svg = writtenText([&](OutputSink& out) {
        tutor::writeCostPicture(out, {"made-up words", keys.keys()}, Hash::myHash, points);
    });
    EXPECT_NE(svg.find("<title>"), std::string::npos);
    EXPECT_NE(svg.find("<desc>"), std::string::npos);
    std::size_t marks = 0;
    for (std::size_t at = svg.find("<g class=\"point\""); at != std::string::npos;
         at = svg.find("<g class=\"point\"", at + 1)) {
        ++marks;
    }
    EXPECT_EQ(marks, points.size());
    const tutor::CostPoint& last = points.back();
    const std::string mark = "data-rule=\"prime\" data-size=\"" + decimal(last.size()) + "\" data-keys=\"" +
                             decimal(last.keys()) + "\" data-hit=\"" + shortest(*last.hit()) + "\" data-miss=\"" +
                             shortest(last.miss()) + "\"";
    EXPECT_NE(svg.find(mark), std::string::npos) << mark;
}

}  // namespace

/*
 * Pins the exact text that number formatting gives, down to the byte. The first two tests set
 * literal inputs against literal strings. The last checks the two printf-based forms against
 * std::to_chars, over a chosen list and 40000 pseudo-random values from a fixed seed.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The plain form wins unless the exponent form is strictly shorter: 100000 takes six characters
// against five for 1e+05, while 1200000 and 1.2e+06 both take seven.
TEST(format, shortestReadsBackAsTheSameDoubleFixedOnATie) {
    const std::vector<std::pair<double, std::string>> rows = {
        {0, "0"},
        {0.1, "0.1"},
        {1.5, "1.5"},
        {0.5925925925925926, "0.5925925925925926"},
        {1e-5, "1e-05"},
        {100000, "1e+05"},     // shorter with an exponent
        {1200000, "1200000"},  // as short either way: fixed
        {2147483643, "2147483643"},
        {1.8626451500983188e-09, "1.8626451500983188e-09"},
        {1e21, "1e+21"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& [x, text] : rows) EXPECT_EQ(shortest(x), text);
}

TEST(format, fixedSignificantPercentHexAndCoordinates) {
    EXPECT_EQ(fixed(2.5, 0), "2");  // to the even neighbour
    EXPECT_EQ(fixed(1e20, 1), "100000000000000000000.0");
    // No tie: the double nearest 0.00005 lies slightly above it, so four decimals round away from
    // zero.
    EXPECT_EQ(fixed(-0.00005, 4), "-0.0001");
    EXPECT_EQ(significant(1.0), "1.00000");
    EXPECT_EQ(significant(663473.0), "663473");
    EXPECT_EQ(significant(0.000123456789), "0.000123457");
    EXPECT_EQ(percent(0, 5), "0.0");
    // 0.001 percent would round to 0.0 and read as none at all, so a tiny non-zero share has its
    // own form.
    EXPECT_EQ(percent(1, 100000), "<0.1");
    EXPECT_EQ(percent(1, 3), "33.3");
    EXPECT_EQ(hex(0xA9, 2), "A9");
    EXPECT_EQ(hex(0x1C366610C, 8), "1C366610C");
    EXPECT_EQ(hex32(0x61), "0x00000061");
    EXPECT_EQ(coordinate(84), "84.0");
    // An exact tie goes up here, whereas fixed takes 2.5 to the even 2.
    EXPECT_EQ(coordinate(0.25), "0.3");
    EXPECT_EQ(counted(1, "key", "keys"), "1 key");
    EXPECT_EQ(counted(0, "key", "keys"), "0 keys");
}

// The forms a library without floating-point to_chars falls back on are
// byte for byte those of to_chars, for the figures the programs write.
TEST(format, printfFormsAreThoseOfToChars) {
    std::mt19937_64 random(5);
    std::vector<double> values = {0,
                                  0.1,
                                  1.5,
                                  1e-5,
                                  100000,
                                  1200000,
                                  2147483643,
                                  1.8626451500983188e-09,
                                  1e21,
                                  5e-324,
                                  1.7976931348623157e308,
                                  -2.5,
                                  123456789012.0,
                                  0.5925925925925926};
    for (int i = 0; i < 20000; ++i) {
        const double ratio = static_cast<double>(random() % 1000000 + 1) / static_cast<double>(random() % 1000 + 1);
        values.push_back(ratio);
        // The cast comes before the subtraction, which would wrap in unsigned arithmetic;
        // exponents run from -60 to 59.
        values.push_back(std::ldexp(ratio, static_cast<int>(random() % 120) - 60));
    }
    for (const double x : values) {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, x).ptr;
        ASSERT_EQ(format_detail::shortestByPrintf(x), std::string(text, end)) << x;
        for (const int decimals : {0, 1, 4, 6}) {
            const auto fixedEnd = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals).ptr;
            // Fixed notation of 1.7976931348623157e308 needs 309 digits before the point and would
            // overflow text, so to_chars would give nothing to compare. It is the one value here
            // that is skipped.
            if (x < 1e40) {
                ASSERT_EQ(format_detail::fixedByPrintf(x, decimals), std::string(text, fixedEnd)) << x;
            }
        }
    }
}

}  // namespace

#include "core/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "reference/to_chars_reference.h"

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

// Every kind of double, to_chars's text for it: the shortest digits that
// read back, to_chars's choice of fixed or exponent form and its exponent;
// and its fixed form at any number of decimals, rounded exactly. Each row
// makes count doubles from the i-th draw of a generator.
struct DoubleKind {
    const char* name;
    int count;
    double (*make)(std::mt19937_64& random, int i);
};

double fromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// Powers of ten and of two and the doubles on either side of each, the
// extremes and the smallest normal's neighbours, in turn with their signs.
double edge(int i) {
    const int sign = i % 2 == 0 ? 1 : -1, which = i / 2;
    const int neighbour = which % 5 - 2, power = which / 5;
    const auto step = [](double x, int by) {
        for (; by > 0; --by) x = std::nextafter(x, HUGE_VAL);
        for (; by < 0; ++by) x = std::nextafter(x, 0.0);
        return x;
    };
    constexpr int tens = 633;  // 1e-325 to 1e307
    if (power < tens) return sign * step(std::strtod(("1e" + std::to_string(power - 325)).c_str(), nullptr), neighbour);
    if (power < tens + 2098) return sign * step(std::ldexp(1.0, power - tens - 1074), neighbour);
    const double extremes[] = {std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               9007199254740992.0,
                               1e22,
                               1e23};
    return sign * step(extremes[(power - tens - 2098) % 6], neighbour);
}

// A decimal of one to seven digits at a power of ten from 10^-30 to 10^30,
// read as a double: one whose shortest digits are those.
double shortDecimal(std::mt19937_64& random) {
    const int digits = static_cast<int>(random() % 7) + 1;
    const auto mantissa = static_cast<std::uint64_t>(random() % static_cast<std::uint64_t>(std::pow(10, digits)));
    const std::string text = decimal(mantissa) + "e" + decimal(static_cast<int>(random() % 61) - 30);
    return std::strtod(text.c_str(), nullptr);
}

const std::vector<DoubleKind> doubleKinds = {
    {"random bits", 2'000'000,
     [](std::mt19937_64& random, int) {
         const double x = fromBits(random());
         return std::isfinite(x) ? x : 0.5;
     }},
    {"subnormals", 200'000, [](std::mt19937_64& random, int) { return fromBits(random() >> 12 | random() << 63); }},
    {"short decimals", 400'000, [](std::mt19937_64& random, int) { return shortDecimal(random); }},
    {"integers", 300'000,
     [](std::mt19937_64& random, int i) {
         const std::uint64_t x = random() >> (random() % 64);
         return i % 2 == 0 ? static_cast<double>(x) : -static_cast<double>(x % 100000);
     }},
    // Significands at small binary exponents, where halves of the last
    // place are whole or short decimals, and a power of two's nearer lower
    // neighbour.
    {"ties and boundaries", 300'000,
     [](std::mt19937_64& random, int i) {
         const std::uint64_t c = i % 3 == 0 ? std::uint64_t{1} << 52 : (random() >> 11) | 1;
         return std::ldexp(static_cast<double>(c), static_cast<int>(random() % 140) - 70);
     }},
    // Whole numbers of 2^53 and above that fixed notation writes in full.
    {"large whole numbers", 100'000,
     [](std::mt19937_64& random, int) {
         return std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 22));
     }},
    {"powers, neighbours and extremes", 2 * 5 * (633 + 2098 + 6), [](std::mt19937_64&, int i) { return edge(i); }},
};

TEST(format, shortestIsToCharsTextForEveryKindOfDouble) {
    std::mt19937_64 random(46);
    for (const DoubleKind& kind : doubleKinds) {
        for (int i = 0; i < kind.count; ++i) {
            const double x = kind.make(random, i);
            ASSERT_EQ(shortest(x), toChars(x)) << kind.name << ": " << std::hexfloat << x;
        }
    }
    for (const double x : {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan(""), -0.0}) EXPECT_EQ(shortest(x), toChars(x));
}

// Every tenth double of each kind, and its significand moved to between
// 2^-31 and 2^29, where figures shown lie, at 0 to 30 decimals in turn:
// past what fixed makes exactly itself too, and past 10^38, where it falls
// back.
TEST(format, fixedIsToCharsTextAtAnyDecimals) {
    std::mt19937_64 random(47);
    for (const DoubleKind& kind : doubleKinds) {
        for (int i = 0; i < kind.count; i += 10) {
            int exponent = 0;
            const double x = kind.make(random, i), near = std::ldexp(std::frexp(x, &exponent), i % 60 - 30);
            const int decimals = i / 10 % 31;
            ASSERT_EQ(fixed(x, decimals), toCharsFixed(x, decimals)) << kind.name << ": " << std::hexfloat << x;
            ASSERT_EQ(fixed(near, decimals), toCharsFixed(near, decimals))
                << kind.name << ": " << std::hexfloat << near;
        }
    }
    for (const double tie : {0.5, 1.5, 2.5, 0.125, 0.375, -0.625, 1e-300, -1e-300, -0.0}) {
        for (const int decimals : {0, 1, 2, 3}) EXPECT_EQ(fixed(tie, decimals), toCharsFixed(tie, decimals)) << tie;
    }
}

// The form a library without floating-point to_chars falls back on is byte
// for byte that of to_chars, for the figures the programs write.
TEST(format, printfFormIsThatOfToChars) {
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
        values.push_back(std::ldexp(ratio, static_cast<int>(random() % 120) - 60));
    }
    for (const double x : values) {
        for (const int decimals : {0, 1, 4, 6}) {
            if (x < 1e40) {
                ASSERT_EQ(format_detail::fixedByPrintf(x, decimals), toCharsFixed(x, decimals)) << x;
            }
        }
    }
}

}  // namespace

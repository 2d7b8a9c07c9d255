#include "core/mathfn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A function of mathfn beside its namesakes: the C library's, in double and
// in long double, where glibc is finer than any double.
struct Function {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    long double (*finer)(long double);
};

const std::vector<Function> functions = {
    {"exp10", mathfn::exp10, [](double x) { return std::pow(10.0, x); },
     [](long double x) { return std::pow(10.0L, x); }},
    {"log", mathfn::log, [](double x) { return std::log(x); }, [](long double x) { return std::log(x); }},
    {"log10", mathfn::log10, [](double x) { return std::log10(x); }, [](long double x) { return std::log10(x); }},
};

const Function& function(const std::string& name) {
    for (const Function& f : functions) {
        if (name == f.name) return f;
    }
    throw std::invalid_argument(name);
}

// How many doubles apart a and b are, both finite.
std::uint64_t ulpsApart(double a, double b) {
    const auto ordered = [](double x) {
        const auto bits = std::bit_cast<std::int64_t>(x);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t i = ordered(a), j = ordered(b);
    return i > j ? static_cast<std::uint64_t>(i - j) : static_cast<std::uint64_t>(j - i);
}

// Whether y is exact's double once rounded, allowing exact to stray past
// either midpoint by 2^-8 of the gap: the long double reference's own error
// and the 2^-15 ulp mathfn allows itself.
bool roundsTo(double y, long double exact) {
    if (std::isinf(y)) return std::fabs(exact) >= 0x1p1024L - 0x1p970L;  // past the largest double and half its ulp
    const long double below = std::nextafter(y, -infinity), above = std::nextafter(y, infinity);
    const long double low = (below + y) / 2 - (y - below) / 256, high = (y + above) / 2 + (above - y) / 256;
    return low <= exact && exact <= high;
}

// Whether y is within 1 ulp of the C library's double, or, where that is
// itself further from the exact value (glibc's log10 near 1 is 2 ulp off),
// within as much.
bool nearLibrary(double y, double library, long double exact) {
    return ulpsApart(y, library) <= std::max<std::uint64_t>(1, ulpsApart(library, static_cast<double>(exact)));
}

// The arguments the pictures take, by function: log10 and log of
// uniformities, loads and coordinates, exp10 of tick exponents and of a
// range's ends.
double argument(const std::string& name, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    if (name == "exp10") return unit(random) < 0.5 ? between(-10, 10) : between(-323, 308);
    return unit(random) < 0.8 ? std::exp(between(-744, 709)) : between(0.9, 1.1);  // log, log10
}

// A million arguments in all over the ranges the figures use: every result
// is the correctly rounded value of the long double reference (or within
// 2^-8 ulp of it), and near the C library's double.
TEST(mathfn, millionArgumentsAreRoundedAsTheExactValue) {
    std::mt19937_64 random(2024);
    for (const Function& f : functions) {
        SCOPED_TRACE(f.name);
        int misrounded = 0, farFromLibrary = 0;
        for (int i = 0; i < 1'000'000 / static_cast<int>(functions.size()); ++i) {
            const double x = argument(f.name, random);
            const double y = f.ours(x);
            if (!roundsTo(y, f.finer(x)) && ++misrounded <= 5) ADD_FAILURE() << std::hexfloat << x << " gives " << y;
            if (!nearLibrary(y, f.library(x), f.finer(x)) && ++farFromLibrary <= 5) {
                ADD_FAILURE() << std::hexfloat << x << " gives " << y << ", the C library " << f.library(x);
            }
        }
    }
}

// Chosen arguments where a fault would show: the edges of each reduction and
// of its table, the subnormal results, the thresholds of overflow and
// underflow, near 1 for the logarithms.
TEST(mathfn, chosenArgumentsAreRoundedAsTheExactValue) {
    const std::vector<std::pair<std::string, std::vector<double>>> table = {
        {"exp10", {-323, -307.5, -300, -22, -3, -1, -0.5, 0.0411, 0.5, 1, 2, 15, 22, 27, 28, 100.5, 308}},
        {"log", {0x1p-1074,    1e-310,      0x1p-1022,
                 0.375,        0.749999999, 0.75,
                 0.7500000001, 0.99,        1 - 1.0 / 256,
                 1 - 0x1p-53,  1 + 0x1p-52, 1 + 1.0 / 256,
                 1.0078125,    1.01,        1.4999999999,
                 1.5,          2,           10,
                 663473,       1e300,       std::numeric_limits<double>::max()}},
        {"log10",
         {1e-300, 0.001, 0.1, 0.9999999999999999, 1.0000000000000002, 2, 9.999999999999998, 10, 10.000000000000002,
          1000, 1e22, 1e23, 663473, 1e300}},
    };
    for (const auto& [name, arguments] : table) {
        SCOPED_TRACE(name);
        const Function& f = function(name);
        for (const double x : arguments) {
            EXPECT_TRUE(roundsTo(f.ours(x), f.finer(x))) << std::hexfloat << x << " gives " << f.ours(x);
            EXPECT_TRUE(nearLibrary(f.ours(x), f.library(x), f.finer(x))) << std::hexfloat << x;
        }
    }
}

// Values known exactly, the edges of each function's domain among them.
TEST(mathfn, knownValuesAreExact) {
    EXPECT_EQ(mathfn::exp10(2), 100.0);
    EXPECT_EQ(mathfn::exp10(22), 1e22);
    EXPECT_EQ(mathfn::exp10(23), 1e23);  // a tie between two doubles, rounded to even
    EXPECT_EQ(mathfn::exp10(-1), 0.1);
    EXPECT_EQ(mathfn::exp10(-300), 1e-300);
    EXPECT_EQ(mathfn::exp10(0.5), 3.1622776601683795);

    EXPECT_EQ(mathfn::log(1), 0.0);
    EXPECT_FALSE(std::signbit(mathfn::log(1)));
    EXPECT_EQ(mathfn::log(2), 0x1.62e42fefa39efp-1);
    EXPECT_EQ(mathfn::log(0x1p-1074), -744.4400719213812);
    EXPECT_EQ(mathfn::log(std::numeric_limits<double>::max()), 709.782712893384);
    EXPECT_EQ(mathfn::log(0), -infinity);
    EXPECT_EQ(mathfn::log(infinity), infinity);
    EXPECT_TRUE(std::isnan(mathfn::log(-1)));

    EXPECT_EQ(mathfn::log10(1), 0.0);
    EXPECT_EQ(mathfn::log10(1000), 3.0);
    EXPECT_EQ(mathfn::log10(1e22), 22.0);
    EXPECT_EQ(mathfn::log10(0.001), -3.0);
    EXPECT_EQ(mathfn::log10(2), 0.3010299956639812);
    EXPECT_EQ(mathfn::log10(0), -infinity);

    for (const Function& f : functions) EXPECT_TRUE(std::isnan(f.ours(std::numeric_limits<double>::quiet_NaN())));
}

// s (1 - a/b)^m against its exact value where that is a quotient of two
// integers below 2^53, s (b - a)^m / b^m, which one division rounds
// correctly: every a of every b up to 60 at every power that fits, and
// wider tables at their first powers.
TEST(mathfn, complementPowersAreRoundedAsTheExactValue) {
    const auto fits = [](std::uint64_t b, std::uint64_t m, std::uint64_t s) {
        long double bound = static_cast<long double>(s);
        for (std::uint64_t i = 0; i < m; ++i) bound *= static_cast<long double>(b);
        return bound < 0x1p53L;
    };
    const auto toThe = [](std::uint64_t x, std::uint64_t m) {
        std::uint64_t p = 1;
        for (std::uint64_t i = 0; i < m; ++i) p *= x;
        return static_cast<double>(p);
    };
    int wrong = 0;
    for (const std::uint64_t b : std::vector<std::uint64_t>{2, 3, 5, 7, 10, 31, 60, 127, 1000, 65536, 663473}) {
        for (std::uint64_t a = 0; a <= b; a += (b > 60 ? b / 7 + 1 : 1)) {
            for (std::uint64_t m = 0; fits(b, m, b); ++m) {
                const double bd = static_cast<double>(b), ad = static_cast<double>(a);
                const double power = mathfn::scaledComplementPower(bd, ad, bd, m);
                const double less = mathfn::scaledComplementPowerLessOne(bd, ad, bd, m);
                const double exactPower = static_cast<double>(b) * toThe(b - a, m) / toThe(b, m);
                const double exactLess = -(static_cast<double>(b) * (toThe(b, m) - toThe(b - a, m)) / toThe(b, m));
                if ((power != exactPower || less != exactLess) && ++wrong <= 5) {
                    ADD_FAILURE() << b << " (1 - " << a << "/" << b << ")^" << m << " gives " << power << " and "
                                  << less << ", not " << exactPower << " and " << exactLess;
                }
            }
        }
    }
    EXPECT_EQ(mathfn::scaledComplementPower(3, 1, 3, 4), 16.0 / 27);  // 4 keys in 3 buckets leave 16/27 empty
}

// Where no quotient is exact: a million keys and more at every load a report
// shows, and the tiniest chances, against long double's exp and log1p,
// whose own error, a few 2^-64 times the load, is far below a double's ulp;
// and the cases at the ends of the range.
TEST(mathfn, complementPowersOfManyKeysAreNearTheExactValue) {
    for (const auto& [keys, buckets] : std::vector<std::pair<std::uint64_t, double>>{{663473, 663473},
                                                                                     {663473, 20000},
                                                                                     {663473, 2147483647},
                                                                                     {1000000, 3},
                                                                                     {50000000, 33554432.0},
                                                                                     {4, 4294967296.0}}) {
        SCOPED_TRACE(std::to_string(keys) + " keys");
        const long double logChance =
            static_cast<long double>(keys) * std::log1p(-1 / static_cast<long double>(buckets));
        const long double exact = static_cast<long double>(buckets) * std::exp(logChance);
        const long double exactLess = static_cast<long double>(buckets) * std::expm1(logChance);
        EXPECT_LE(ulpsApart(mathfn::scaledComplementPower(buckets, 1, buckets, keys), static_cast<double>(exact)), 1U);
        EXPECT_LE(
            ulpsApart(mathfn::scaledComplementPowerLessOne(buckets, 1, buckets, keys), static_cast<double>(exactLess)),
            1U);
    }
    EXPECT_EQ(mathfn::scaledComplementPower(1, 1, 1, 5), 0.0);     // one bucket holds every key
    EXPECT_EQ(mathfn::scaledComplementPower(7, 1, 7, 0), 7.0);     // no key leaves every bucket empty
    EXPECT_EQ(mathfn::scaledComplementPower(2, 1, 2, 1100), 0.0);  // 2^-1099 is below the least subnormal
    // The dictionary's 663473 keys leave a bucket of 890 or 891 empty by a
    // subnormal chance, rounded once to the subnormals' grid (the exact values
    // worked out to 90 digits).
    EXPECT_EQ(mathfn::scaledComplementPower(890, 1, 890, 663473), 1.03e-321);
    EXPECT_EQ(mathfn::scaledComplementPower(891, 1, 891, 663473), 2.376e-321);
    EXPECT_EQ(mathfn::scaledComplementPowerLessOne(-4294967296.0, 1, 4294967296.0, 1), 1.0);  // one key, one value
    // 1 - 2^-62 to the thousandth: 1000 2^-62 less, with its digits.
    EXPECT_NEAR(mathfn::scaledComplementPowerLessOne(1, 1, 0x1p62, 1000) / (-1000 * 0x1p-62), 1.0, 1e-15);
}

}  // namespace

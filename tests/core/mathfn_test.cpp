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
    {"exp", mathfn::exp, [](double x) { return std::exp(x); }, [](long double x) { return std::exp(x); }},
    {"expm1", mathfn::expm1, [](double x) { return std::expm1(x); }, [](long double x) { return std::expm1(x); }},
    {"exp10", mathfn::exp10, [](double x) { return std::pow(10.0, x); },
     [](long double x) { return std::pow(10.0L, x); }},
    {"log", mathfn::log, [](double x) { return std::log(x); }, [](long double x) { return std::log(x); }},
    {"log1p", mathfn::log1p, [](double x) { return std::log1p(x); }, [](long double x) { return std::log1p(x); }},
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

// The arguments the figures and pictures take, by function: log1p of -1/n
// and -2/n for every table size, exp and expm1 of keys times those logs,
// log10 and log of uniformities, loads and coordinates, exp10 of tick
// exponents and of a range's ends.
double argument(const std::string& name, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    if (name == "log1p") return unit(random) < 0.9 ? -std::exp(between(-45, 0)) : std::exp(between(-45, 5));
    if (name == "exp") return unit(random) < 0.5 ? between(-746, 0) : between(-746, 710);
    if (name == "expm1") return unit(random) < 0.8 ? -std::exp(between(-45, 3.7)) : std::exp(between(-45, 6.5));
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
// underflow, near 1 for the logarithms and near 0 for expm1 and log1p.
TEST(mathfn, chosenArgumentsAreRoundedAsTheExactValue) {
    const std::vector<std::pair<std::string, std::vector<double>>> table = {
        {"exp",
         {-745.13321910194110, -744.5, -740, -720, -708.4, -708.39641853226408, -700, -1, -0x1p-20, 0x1p-30,
          0.00270760617406, -0.00270760617407, 0.5, 1, 2, 88.7, 709, 709.782712893384}},
        {"expm1",
         {-40, -38, -1, -0.5, -0.00270760617407, -0.0027076061740, 0.0027076061740, 0.00270760617407, -0x1p-30, -1e-10,
          -0x1p-53, 0x1p-53, 0x1.8p-53, 1e-300, 1, 20, 700}},
        {"exp10", {-323, -307.5, -300, -22, -3, -1, -0.5, 0.0411, 0.5, 1, 2, 15, 22, 27, 28, 100.5, 308}},
        {"log", {0x1p-1074,    1e-310,      0x1p-1022,
                 0.375,        0.749999999, 0.75,
                 0.7500000001, 0.99,        1 - 1.0 / 256,
                 1 - 0x1p-53,  1 + 0x1p-52, 1 + 1.0 / 256,
                 1.0078125,    1.01,        1.4999999999,
                 1.5,          2,           10,
                 663473,       1e300,       std::numeric_limits<double>::max()}},
        {"log1p",
         {-1 + 0x1p-53, -0.75, -0.5, -1.0 / 3, -1.0 / 256, -1.0 / 256 + 0x1p-60, -1.0 / 663473, -2.0 / 663473,
          -1.0 / 4294967296.0, -1 / (2147483646.0 * 2147483646.0), -1.0 / 2147483647, -0x1.fffffffffffffp-54, 1e-20,
          1.0 / 256, 0.01, 1, 1e100}},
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
    EXPECT_EQ(mathfn::exp(0), 1.0);
    EXPECT_EQ(mathfn::exp(1), 0x1.5bf0a8b145769p+1);
    EXPECT_EQ(mathfn::exp(-1), 0x1.78b56362cef38p-2);
    EXPECT_EQ(mathfn::exp(-708.5), 0x0.e6cf6d08897acp-1022);  // subnormal
    EXPECT_EQ(mathfn::exp(-745.1332191019411), 0x1p-1074);    // the least subnormal
    EXPECT_EQ(mathfn::exp(-745.1332191019412), 0.0);
    EXPECT_EQ(mathfn::exp(-infinity), 0.0);
    EXPECT_EQ(mathfn::exp(709.782712893384), 0x1.fffffffffff2ap+1023);
    EXPECT_EQ(mathfn::exp(710), infinity);

    EXPECT_EQ(mathfn::expm1(1), 0x1.b7e151628aed3p+0);
    EXPECT_EQ(mathfn::expm1(-1e-10), -0x1.b7cdfd9d1d693p-34);
    EXPECT_EQ(mathfn::expm1(-infinity), -1.0);
    EXPECT_TRUE(std::signbit(mathfn::expm1(-0.0)));  // a key count of 0 times a log is -0, and stays so
    EXPECT_FALSE(std::signbit(mathfn::expm1(0.0)));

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

    EXPECT_EQ(mathfn::log1p(-0.5), -0.6931471805599453);
    EXPECT_EQ(mathfn::log1p(1e-5), 9.999950000333332e-06);
    EXPECT_EQ(mathfn::log1p(-1.0 / 4294967296.0), -2.328306436809747e-10);
    EXPECT_EQ(mathfn::log1p(-1), -infinity);  // one bucket: every key in it
    EXPECT_TRUE(std::signbit(mathfn::log1p(-0.0)));
    EXPECT_TRUE(std::isnan(mathfn::log1p(-2)));

    EXPECT_EQ(mathfn::log10(1), 0.0);
    EXPECT_EQ(mathfn::log10(1000), 3.0);
    EXPECT_EQ(mathfn::log10(1e22), 22.0);
    EXPECT_EQ(mathfn::log10(0.001), -3.0);
    EXPECT_EQ(mathfn::log10(2), 0.3010299956639812);
    EXPECT_EQ(mathfn::log10(0), -infinity);

    for (const Function& f : functions) EXPECT_TRUE(std::isnan(f.ours(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace

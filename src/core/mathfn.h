// The elementary functions behind the figures the programs show, the same
// bits on every platform. The C library's differ in the last bit between
// glibc, natively, and Emscripten's musl, in the page, for some arguments,
// and so would a figure of a uniform random hash or a point of a picture;
// these are made of IEEE-754's basic operations alone (mathfn.cpp says how).
#pragma once

#include <cstdint>

namespace mathfn {

// Within 0.5 + 2^-15 ulp of the exact value, correctly rounded in all but
// the rarest cases. Each takes any double, infinities, zeros of either sign
// and NaNs included, and gives there what its namesake in <cmath> gives
// (exp10: pow(10, x)).
double exp10(double x);  // 10^x
double log(double x);
double log10(double x);

// s (1 - a/b)^m and s ((1 - a/b)^m - 1), for 0 <= a <= b and b > 0: the
// chance, scaled by s, that m independent trials of chance a/b all fail,
// and less 1. a/b is taken exactly and the power worked out in
// double-double, so that the result is correctly rounded but where the
// exact value is within 2^-40 ulp or so of a midpoint.
double scaledComplementPower(double s, double a, double b, std::uint64_t m);
double scaledComplementPowerLessOne(double s, double a, double b, std::uint64_t m);

}  // namespace mathfn

// The elementary functions behind the figures the programs show, the same
// bits on every platform. The C library's differ in the last bit between
// glibc, natively, and Emscripten's musl, in the page, for some arguments,
// and so would a figure of a uniform random hash or a point of a picture;
// these are made of IEEE-754's basic operations alone (mathfn.cpp says how)
// and are within 0.5 + 2^-15 ulp of the exact value, correctly rounded in
// all but the rarest cases. Each takes any double, infinities, zeros of
// either sign and NaNs included, and gives there what its namesake in
// <cmath> gives (exp10: pow(10, x)).
#pragma once

namespace mathfn {

double exp(double x);
double expm1(double x);  // e^x - 1
double exp10(double x);  // 10^x
double log(double x);
double log1p(double x);  // log(1 + x)
double log10(double x);

}  // namespace mathfn

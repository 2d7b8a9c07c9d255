// The elementary functions of mathfn.h from IEEE-754's basic operations
// alone.
//
// Why the same bits everywhere: +, -, *, / and sqrt are correctly rounded
// on every IEEE-754 platform, so a function made of them alone, in a fixed
// order, gives the same bits natively and in WebAssembly. That holds while
// each operation is rounded once to double: no fused multiply-add (the
// project compiles with -ffp-contract=off, natively and under Emscripten),
// no excess precision (FLT_EVAL_METHOD is 0, checked below), no reassociation
// (no -ffast-math), and the default rounding to nearest. Integers are
// rounded by adding and taking away 1.5 * 2^52, and powers of two are made
// from their bits.
//
// How: each function is worked out as a double-double, an unevaluated sum
// hi + lo of two doubles, with a relative error below 2^-68, and that sum is
// rounded once. Sums and products of doubles are made exact where needed by
// Knuth's TwoSum, Dekker's FastTwoSum and Dekker's product over Veltkamp's
// split (no FMA). A result is then within 0.5 + 2^-15 ulp of the exact
// value: correctly rounded unless the exact value lies within 2^-15 ulp of
// a midpoint between two doubles, which glibc's functions, correctly rounded
// in most cases, agree with wherever they are right.
//
// exp(x): x = k ln2/128 + r, k = round(128 x / ln2), |r| <= ln2/256 (and a
// hair). ln2/128 is split into a part of 35 bits, one of 35 and one of 53,
// so that k (|k| < 2^18) times either of the first two is exact, x less the
// first is exact (Sterbenz) and r is a double-double within 2^-112 of the
// exact remainder. exp(r) - 1 is its Taylor polynomial of degree 7, which
// leaves out r^8/8! < 2^-83: r and r^2/2 as double-doubles, r^3/6 onwards
// in double, where their rounding costs below 2^-78. exp(x) = 2^e 2^(j/128)
// (1 + (exp(r) - 1)), k = 128 e + j, with 2^(j/128) from a table of
// double-doubles, and 2^e applied exactly once the sum is rounded; below
// 2^-1022 the sum is rounded first to the subnormals' grid (by adding 1 to
// it scaled into [0, 1)), so that a subnormal result is rounded once too.
// exp10(x) is exp of x ln10 taken as a double-double (ln10 in two parts),
// but for a whole x from -22 to 27, where 10^x is exact or a tie (10^23)
// and is made from 5^x, an exact integer, rounded once.
//
// log(x): x = 2^k z with z in [0.75, 1.5) and c = i/128 the nearest step to
// z (96 <= i <= 192); z - c is exact (Sterbenz) and log z = log c +
// 2 atanh(s), s = (z - c) / (z + c), |s| <= 1/384, s a double-double from
// an exact remainder. 2 atanh(s) = 2s + 2s^3/3 + ... + 2s^9/9 leaves out
// less than 2^-85; its tail after 2s, in double, costs below 2^-69 relative
// to 2s, the largest error of these functions. log c is a table of
// double-doubles, with log(128/128) = 0 so that a result near 0 keeps its
// relative accuracy; k ln2 is exact in its high part (ln2 in 42 bits and
// 53). log10(x) is log(x) times 1/ln10, both double-doubles.
//
// (1 - a/b)^m: not exp(m log(1 - a/b)), whose rounded product would cost
// as many ulps as m a/b is large (hundreds at the dictionary's 663473
// keys), but 1 - a/b as a double-double (a/b's remainder a - qb is exact)
// raised to the m-th power by repeated squaring in double-double, at most
// 128 products each within a few 2^-106: for any m a table holds, well
// within 2^-60 of the exact value. Each factor is kept in [1, 2) beside a
// power of two of its own, so that a chance below 2^-1022 is rounded once,
// as exp's is.
//
// Where the constants come from: the Taylor coefficients 1/n! and 2/n are
// rationals that the compiler rounds to the nearest double; ln2, ln10,
// 1/ln10 and the tables 2^(j/128) and log(i/128) were computed to 300 bits
// with exact rationals and rounded to nearest, hi the value's double and lo
// what remains of it.

#include "core/mathfn.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

static_assert(FLT_EVAL_METHOD == 0, "each operation on doubles is rounded to double, once");
static_assert(std::numeric_limits<double>::is_iec559, "doubles are IEEE-754's binary64");

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// hi + lo, unevaluated; |lo| is at most half an ulp of hi once normalized.
struct Dd {
    double hi, lo;
};

// a + b exactly (Knuth's TwoSum).
Dd twoSum(double a, double b) {
    const double sum = a + b, bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// a + b exactly, for |a| >= |b| (Dekker's FastTwoSum).
Dd fastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// a as a high part of 26 bits and the rest (Veltkamp's split), for |a| below 2^995.
Dd split(double a) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    const double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

// a * b exactly (Dekker's product), for |a| and |b| well inside the range.
Dd twoProduct(double a, double b) {
    const double product = a * b;
    const Dd x = split(a), y = split(b);
    return {product, ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// a * b for double-doubles, to within a few 2^-106 of the exact product
// (a.lo * b.lo, below 2^-106 of it, left out).
Dd product(Dd a, Dd b) {
    const Dd p = twoProduct(a.hi, b.hi);
    return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// 1 - a/b as a double-double, for 0 <= a <= b, b > 0: a/b is q plus the
// remainder a - qb, which is a double and exact (a - the product's high part
// is exact by Sterbenz), divided by b.
Dd complementOfRatio(double a, double b) {
    const double q = a / b;
    const Dd back = twoProduct(q, b);
    const double qLo = ((a - back.hi) - back.lo) / b;
    const Dd less = twoSum(1, -q);
    return fastTwoSum(less.hi, less.lo - qLo);
}

// A double's bits and back (std::bit_cast, which Emscripten's library lacks).
std::uint64_t bitsOf(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double doubleOf(std::uint64_t bits) {
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// x rounded to the nearest integer, ties to even, for |x| below 2^51.
double nearestInteger(double x) {
    constexpr double shift = 0x1.8p52;
    return (x + shift) - shift;
}

// 2^e, for -1022 <= e <= 1023.
double twoTo(int e) {
    return doubleOf(static_cast<std::uint64_t>(e + 1023) << 52);
}

// ln2/128 in parts of 35, 35 and 53 bits, and 128/ln2 rounded.
constexpr double stepHi = 0x1.62e42fefc0000p-8, stepMid = -0x1.c610ca86c0000p-44, stepLo = -0x1.c4c67fc0d0951p-83;
constexpr double stepsPerUnit = 0x1.71547652b82fep+7;

// 2^(j/128), j = 0 to 127.
constexpr Dd powersOfTwo[128] = {
    {0x1.0000000000000p+0, 0x0.0p+0},                // 2^(0/128)
    {0x1.0163da9fb3335p+0, 0x1.b61299ab8cdb7p-54},   // 2^(1/128)
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},  // 2^(2/128)
    {0x1.04315e86e7f85p+0, -0x1.0a31c1977c96ep-54},  // 2^(3/128)
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},   // 2^(4/128)
    {0x1.0706b29ddf6dep+0, -0x1.c91dfe2b13c27p-55},  // 2^(5/128)
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},   // 2^(6/128)
    {0x1.09e3ecac6f383p+0, 0x1.1487818316136p-54},   // 2^(7/128)
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},   // 2^(8/128)
    {0x1.0cc922b7247f7p+0, 0x1.01edc16e24f71p-54},   // 2^(9/128)
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},   // 2^(10/128)
    {0x1.0fb66affed31bp+0, -0x1.b9bedc44ebd7bp-57},  // 2^(11/128)
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},  // 2^(12/128)
    {0x1.12abdc06c31ccp+0, -0x1.1b514b36ca5c7p-58},  // 2^(13/128)
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},  // 2^(14/128)
    {0x1.15a98c8a58e51p+0, 0x1.2406ab9eeab0ap-55},   // 2^(15/128)
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},  // 2^(16/128)
    {0x1.18af9388c8deap+0, -0x1.11023d1970f6cp-54},  // 2^(17/128)
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},   // 2^(18/128)
    {0x1.1bbe084045cd4p+0, -0x1.95386352ef607p-54},  // 2^(19/128)
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},   // 2^(20/128)
    {0x1.1ed5022fcd91dp+0, -0x1.1df98027bb78cp-54},  // 2^(21/128)
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},   // 2^(22/128)
    {0x1.21f49917ddc96p+0, 0x1.2a97e9494a5eep-55},   // 2^(23/128)
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},   // 2^(24/128)
    {0x1.251ce4fb2a63fp+0, 0x1.ac155bef4f4a4p-55},   // 2^(25/128)
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},   // 2^(26/128)
    {0x1.284dfe1f56381p+0, -0x1.a4c3a8c3f0d7ep-54},  // 2^(27/128)
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},   // 2^(28/128)
    {0x1.2b87fd0dad990p+0, -0x1.10adcd6381aa4p-59},  // 2^(29/128)
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},   // 2^(30/128)
    {0x1.2ecafa93e2f56p+0, 0x1.1ca0f45d52383p-56},   // 2^(31/128)
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},   // 2^(32/128)
    {0x1.32170fc4cd831p+0, 0x1.a9ce78e18047cp-55},   // 2^(33/128)
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},   // 2^(34/128)
    {0x1.356c55f929ff1p+0, -0x1.b5cee5c4e4628p-55},  // 2^(35/128)
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},  // 2^(36/128)
    {0x1.38cae6d05d866p+0, -0x1.e958d3c9904bdp-54},  // 2^(37/128)
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},  // 2^(38/128)
    {0x1.3c32dc313a8e5p+0, -0x1.efff8375d29c3p-54},  // 2^(39/128)
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},   // 2^(40/128)
    {0x1.3fa4504ac801cp+0, -0x1.7d023f956f9f3p-54},  // 2^(41/128)
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},  // 2^(42/128)
    {0x1.431f5d950a897p+0, -0x1.1c7dde35f7999p-55},  // 2^(43/128)
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},   // 2^(44/128)
    {0x1.46a41ed1d0057p+0, 0x1.c944bd1648a76p-54},   // 2^(45/128)
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},   // 2^(46/128)
    {0x1.4a32af0d7d3dep+0, 0x1.9cb62f3d1be56p-54},   // 2^(47/128)
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},   // 2^(48/128)
    {0x1.4dcb299fddd0dp+0, 0x1.8ecdbbc6a7833p-54},   // 2^(49/128)
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},  // 2^(50/128)
    {0x1.516daa2cf6642p+0, -0x1.f768569bd93efp-55},  // 2^(51/128)
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},  // 2^(52/128)
    {0x1.551a4ca5d920fp+0, -0x1.d689cefede59bp-55},  // 2^(53/128)
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},   // 2^(54/128)
    {0x1.58d12d497c7fdp+0, 0x1.295e15b9a1de8p-55},   // 2^(55/128)
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},   // 2^(56/128)
    {0x1.5c9268a5946b7p+0, 0x1.c4b1b816986a2p-60},   // 2^(57/128)
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},   // 2^(58/128)
    {0x1.605e1b976dc09p+0, -0x1.3e2429b56de47p-54},  // 2^(59/128)
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},  // 2^(60/128)
    {0x1.6434634ccc320p+0, -0x1.c483c759d8933p-55},  // 2^(61/128)
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},  // 2^(62/128)
    {0x1.68155d44ca973p+0, 0x1.038ae44f73e65p-57},   // 2^(63/128)
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},  // 2^(64/128)
    {0x1.6c012750bdabfp+0, -0x1.2895667ff0b0dp-56},  // 2^(65/128)
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},  // 2^(66/128)
    {0x1.6ff7df9519484p+0, -0x1.83c0f25860ef6p-55},  // 2^(67/128)
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},  // 2^(68/128)
    {0x1.73f9a48a58174p+0, -0x1.0a8d96c65d53cp-54},  // 2^(69/128)
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},  // 2^(70/128)
    {0x1.780694fde5d3fp+0, 0x1.866b80a02162dp-54},   // 2^(71/128)
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},  // 2^(72/128)
    {0x1.7c1ed0130c132p+0, 0x1.f124cd1164dd6p-54},   // 2^(73/128)
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},   // 2^(74/128)
    {0x1.80427543e1a12p+0, -0x1.27c86626d972bp-54},  // 2^(75/128)
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},  // 2^(76/128)
    {0x1.8471a4623c7adp+0, -0x1.8d684a341cdfbp-55},  // 2^(77/128)
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},  // 2^(78/128)
    {0x1.88ac7d98a6699p+0, 0x1.994c2f37cb53ap-54},   // 2^(79/128)
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},   // 2^(80/128)
    {0x1.8cf3216b5448cp+0, -0x1.0d55e32e9e3aap-56},  // 2^(81/128)
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},   // 2^(82/128)
    {0x1.9145b0b91ffc6p+0, -0x1.dd6792e582524p-54},  // 2^(83/128)
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},  // 2^(84/128)
    {0x1.95a44cbc8520fp+0, -0x1.64b7c96a5f039p-56},  // 2^(85/128)
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},  // 2^(86/128)
    {0x1.9a0f170ca07bap+0, -0x1.173bd91cee632p-54},  // 2^(87/128)
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},   // 2^(88/128)
    {0x1.9e86319e32323p+0, 0x1.824ca78e64c6ep-56},   // 2^(89/128)
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},  // 2^(90/128)
    {0x1.a309bec4a2d33p+0, 0x1.6305c7ddc36abp-54},   // 2^(91/128)
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},  // 2^(92/128)
    {0x1.a799e1330b358p+0, 0x1.bcb7ecac563c7p-54},   // 2^(93/128)
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},   // 2^(94/128)
    {0x1.ac36bbfd3f37ap+0, -0x1.f9234cae76cd0p-55},  // 2^(95/128)
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},   // 2^(96/128)
    {0x1.b0e07298db666p+0, -0x1.bdef54c80e425p-54},  // 2^(97/128)
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},  // 2^(98/128)
    {0x1.b59728de5593ap+0, -0x1.c71dfbbba6de3p-54},  // 2^(99/128)
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},  // 2^(100/128)
    {0x1.ba5b030a1064ap+0, -0x1.efcd30e54292ep-54},  // 2^(101/128)
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},   // 2^(102/128)
    {0x1.bf2c25bd71e09p+0, -0x1.efdca3f6b9c73p-54},  // 2^(103/128)
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},   // 2^(104/128)
    {0x1.c40ab5fffd07ap+0, 0x1.b4537e083c60ap-54},   // 2^(105/128)
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},   // 2^(106/128)
    {0x1.c8f6d9406e7b5p+0, 0x1.1acbc48805c44p-56},   // 2^(107/128)
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},   // 2^(108/128)
    {0x1.cdf0b555dc3fap+0, -0x1.dd83b53829d72p-55},  // 2^(109/128)
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},  // 2^(110/128)
    {0x1.d2f87080d89f2p+0, -0x1.d487b719d8578p-54},  // 2^(111/128)
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},   // 2^(112/128)
    {0x1.d80e316c98398p+0, -0x1.11ec18beddfe8p-54},  // 2^(113/128)
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},   // 2^(114/128)
    {0x1.dd321f301b460p+0, 0x1.2da5778f018c3p-54},   // 2^(115/128)
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},  // 2^(116/128)
    {0x1.e264614f5a129p+0, -0x1.7b627817a1496p-54},  // 2^(117/128)
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},   // 2^(118/128)
    {0x1.e7a51fbc74c83p+0, 0x1.2d522ca0c8de2p-54},   // 2^(119/128)
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},  // 2^(120/128)
    {0x1.ecf482d8e67f1p+0, -0x1.c93f3b411ad8cp-54},  // 2^(121/128)
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},   // 2^(122/128)
    {0x1.f252b376bba97p+0, 0x1.3a1a5bf0d8e43p-54},   // 2^(123/128)
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},   // 2^(124/128)
    {0x1.f7bfdad9cbe14p+0, -0x1.dbb12d006350ap-54},  // 2^(125/128)
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},   // 2^(126/128)
    {0x1.fd3c22b8f71f1p+0, 0x1.2eb74966579e7p-57},   // 2^(127/128)
};

// x + xl as k ln2/128 + r, |r| <= ln2/256 and a hair, for |x| <= 750.
struct Reduced {
    int k;
    Dd r;
};

Reduced reduce(double x, double xl) {
    const double k = nearestInteger(x * stepsPerUnit);  // |k| < 2^18: k times stepHi or stepMid is exact
    const double rest = x - k * stepHi;                 // exact: within a factor 2 of x, or x itself
    const Dd r = twoSum(rest, -k * stepMid);
    return {static_cast<int>(k), twoSum(r.hi, r.lo + (xl - k * stepLo))};
}

// exp(r) - 1 for the r of reduce.
Dd expm1OfRemainder(Dd r) {
    const double x = r.hi;
    const Dd square = twoProduct(x, x);
    const double cube = x * square.hi;
    const double tail = cube * (1.0 / 6 + x * (1.0 / 24 + x * (1.0 / 120 + x * (1.0 / 720 + x * (1.0 / 5040)))));
    const Dd lead = fastTwoSum(x, square.hi * 0.5);
    return fastTwoSum(lead.hi, lead.lo + (r.lo + (square.lo * 0.5 + (x * r.lo + tail))));
}

// exp(x) as 2^e (m.hi + m.lo), m in [0.99, 2).
struct Scaled {
    int e;
    Dd m;
};

Scaled expOfReduced(const Reduced& reduced) {
    const int j = reduced.k & 127;
    const Dd q = expm1OfRemainder(reduced.r);
    const Dd power = powersOfTwo[j];
    const Dd product = twoProduct(power.hi, q.hi);
    const Dd sum = fastTwoSum(power.hi, product.hi);
    return {(reduced.k - j) / 128,
            fastTwoSum(sum.hi, sum.lo + (product.lo + (power.hi * q.lo + (power.lo + power.lo * q.hi))))};
}

// 2^e (m.hi + m.lo) rounded once, for -1080 <= e <= 2046.
double rounded(const Scaled& value) {
    const auto [e, m] = value;
    if (e > 1023) return m.hi * twoTo(1023) * twoTo(e - 1023);
    if (e >= -1021) return m.hi * twoTo(e);
    // Below 2^-1021, the sum scaled by 2^(e + 1022) into [0, 2), and there
    // rounded to a multiple of 2^-52 by adding 1: the result's own grid.
    const double scale = twoTo(e + 1022);
    const Dd v{m.hi * scale, m.lo * scale};
    if (v.hi >= 1) return v.hi * 0x1p-1022;
    const Dd onePlus = fastTwoSum(1.0, v.hi);
    return (onePlus.hi + (onePlus.lo + v.lo) - 1.0) * 0x1p-1022;
}

// m as 2^k m' with m'.hi in [1, 2), for m.hi from 2^-1022 to 2^1022 or zero
// (which stays so), and e + k kept above -2^20, where any result is 0.
Scaled normalized(int e, Dd m) {
    if (m.hi == 0) return {e, m};
    const int k = static_cast<int>((bitsOf(m.hi) >> 52) & 0x7ff) - 1023;
    const double scale = twoTo(-k);
    return {std::max(e + k, -(1 << 20)), {m.hi * scale, m.lo * scale}};
}

// x^m by repeated squaring, for 0 <= x <= 1: each product a
// double-double's, of factors in [1, 2) scaled by powers of two of their
// own, so that none is rounded to the subnormals before the end.
Scaled power(Dd x, std::uint64_t m) {
    Scaled result{0, {1, 0}}, square = normalized(0, x);
    for (; m != 0; m >>= 1) {
        if ((m & 1) != 0) result = normalized(result.e + square.e, product(result.m, square.m));
        if (m > 1) square = normalized(2 * square.e, product(square.m, square.m));
    }
    return result;
}

// value rounded once, for 0 <= value, 2^e at most 2^1023.
double roundedOrZero(const Scaled& value) {
    return value.e < -1080 ? 0 : rounded(value);  // 2^-1079 is below half the least subnormal
}

// 10^n for a whole n from -22 to 27, rounded once: 5^|n| is an exact
// integer, 2^|n| times it rounded once is 10^|n|, exact up to 10^22, and
// 10^n for n < 0 is 1 divided by that.
double powerOfTen(int n) {
    const int magnitude = n < 0 ? -n : n;
    std::uint64_t fives = 1;
    for (int i = 0; i < magnitude; ++i) fives *= 5;
    const double power = static_cast<double>(fives) * twoTo(magnitude);
    return n < 0 ? 1 / power : power;
}

// ln2 in parts of 42 and 53 bits: k times the first is exact for |k| < 2^11.
constexpr double ln2Hi = 0x1.62e42fefa3800p-1, ln2Lo = 0x1.ef35793c76730p-45;
constexpr double ln10Hi = 0x1.26bb1bbb55516p+1, ln10Lo = -0x1.f48ad494ea3e9p-53;
constexpr double inverseLn10Hi = 0x1.bcb7b1526e50ep-2, inverseLn10Lo = 0x1.95355baaafad3p-57;

// log(i/128), i = 96 to 192.
constexpr int firstStep = 96;
constexpr Dd logsOfSteps[97] = {
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},  // log(96/128)
    {-0x1.1bf99635a6b95p-2, 0x1.12aeb84249223p-57},   // log(97/128)
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57},   // log(98/128)
    {-0x1.07138604d5862p-2, -0x1.cdb16ed4e9138p-56},  // log(99/128)
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},  // log(100/128)
    {-0x1.e530effe71012p-3, -0x1.2276041f43042p-59},  // log(101/128)
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57},  // log(102/128)
    {-0x1.bd087383bd8adp-3, -0x1.dd355f6a516d7p-60},  // log(103/128)
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},  // log(104/128)
    {-0x1.95a5adcf7017fp-3, -0x1.142c507fb7a3dp-58},  // log(105/128)
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57},   // log(106/128)
    {-0x1.6f0128b756abcp-3, 0x1.8de59c21e166cp-57},   // log(107/128)
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},   // log(108/128)
    {-0x1.4913d8333b561p-3, 0x1.0d5604930f135p-58},   // log(109/128)
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58},  // log(110/128)
    {-0x1.23d712a49c202p-3, 0x1.6e38161051d69p-57},   // log(111/128)
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},   // log(112/128)
    {-0x1.fe89139dbd566p-4, 0x1.ac9f4215f9393p-58},   // log(113/128)
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58},  // log(114/128)
    {-0x1.b6ac88dad5b1cp-4, 0x1.0057eed1ca59fp-59},   // log(115/128)
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},   // log(116/128)
    {-0x1.700d30aeac0e1p-4, 0x1.72566212cdd05p-61},   // log(117/128)
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58},  // log(118/128)
    {-0x1.2aa04a44717a5p-4, 0x1.d15d38d2fa3f7p-58},   // log(119/128)
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},   // log(120/128)
    {-0x1.ccb73cdddb2ccp-5, 0x1.e48fb0500efd4p-59},   // log(121/128)
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60},  // log(122/128)
    {-0x1.466aed42de3eap-5, 0x1.cdd6f7f4a137ep-59},   // log(123/128)
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},  // log(124/128)
    {-0x1.8492528c8cabfp-6, 0x1.d192d0619fa67p-60},   // log(125/128)
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60},  // log(126/128)
    {-0x1.010157588de71p-7, -0x1.46662d417ced0p-62},  // log(127/128)
    {0x0.0p+0, 0x0.0p+0},                             // log(128/128)
    {0x1.fe02a6b106789p-8, -0x1.e44b7e3711ebfp-67},   // log(129/128)
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62},   // log(130/128)
    {0x1.7b91b07d5b11bp-6, -0x1.5b602ace3a510p-60},   // log(131/128)
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},    // log(132/128)
    {0x1.39e87b9febd60p-5, -0x1.5bfa937f551bbp-59},   // log(133/128)
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59},    // log(134/128)
    {0x1.b42dd711971bfp-5, -0x1.eb9759c130499p-60},   // log(135/128)
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},    // log(136/128)
    {0x1.16536eea37ae1p-4, -0x1.79da3e8c22cdap-60},   // log(137/128)
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58},   // log(138/128)
    {0x1.51b073f06183fp-4, 0x1.a49e39a1a8be4p-58},    // log(139/128)
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},   // log(140/128)
    {0x1.8c345d6319b21p-4, -0x1.4a697ab3424a9p-61},   // log(141/128)
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},    // log(142/128)
    {0x1.c5e548f5bc743p-4, 0x1.5d617ef8161b1p-60},    // log(143/128)
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},   // log(144/128)
    {0x1.fec9131dbeabbp-4, -0x1.5746b9981b36cp-58},   // log(145/128)
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57},    // log(146/128)
    {0x1.1b72ad52f67a0p-3, 0x1.483023472cd74p-58},    // log(147/128)
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},    // log(148/128)
    {0x1.371fc201e8f74p-3, 0x1.de6cb62af18a0p-58},    // log(149/128)
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57},    // log(150/128)
    {0x1.526e5e3a1b438p-3, -0x1.746ff8a470d3ap-57},   // log(151/128)
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},   // log(152/128)
    {0x1.6d60fe719d21dp-3, -0x1.caae268ecd179p-57},   // log(153/128)
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},    // log(154/128)
    {0x1.87fa06520c911p-3, -0x1.bf7fdbfa08d9ap-57},   // log(155/128)
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},    // log(156/128)
    {0x1.a23bc1fe2b563p-3, 0x1.93711b07a998cp-59},    // log(157/128)
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58},   // log(158/128)
    {0x1.bc286742d8cd6p-3, 0x1.4fce744870f55p-58},    // log(159/128)
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},   // log(160/128)
    {0x1.d5c216b4fbb91p-3, 0x1.6e443597e4d40p-57},    // log(161/128)
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59},   // log(162/128)
    {0x1.ef0adcbdc5936p-3, 0x1.48637950dc20dp-57},    // log(163/128)
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},   // log(164/128)
    {0x1.0402594b4d041p-2, -0x1.28ec217a5022dp-57},   // log(165/128)
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56},    // log(166/128)
    {0x1.1058bf9ae4ad5p-2, 0x1.89fa0ab4cb31dp-58},    // log(167/128)
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},    // log(168/128)
    {0x1.1c898c16999fbp-2, -0x1.0e5c62aff1c44p-60},   // log(169/128)
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},   // log(170/128)
    {0x1.2895a13de86a3p-2, 0x1.7ad24c13f040ep-56},    // log(171/128)
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},   // log(172/128)
    {0x1.347dd9a987d55p-2, -0x1.4dd4c580919f8p-57},   // log(173/128)
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57},   // log(174/128)
    {0x1.404308686a7e4p-2, -0x1.0bcfb6082ce6dp-56},   // log(175/128)
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},    // log(176/128)
    {0x1.4be5f957778a1p-2, -0x1.259b35b04813dp-57},   // log(177/128)
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59},    // log(178/128)
    {0x1.5767717455a6cp-2, 0x1.526adb283660cp-56},    // log(179/128)
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},    // log(180/128)
    {0x1.62c82f2b9c795p-2, 0x1.7b7af915300e5p-57},    // log(181/128)
    {0x1.686c81e9b14afp-2, -0x1.ddea0f7f58e3dp-57},   // log(182/128)
    {0x1.6e08eaa2ba1e4p-2, -0x1.cfb1b39ca3a0fp-56},   // log(183/128)
    {0x1.739d7f6bbd007p-2, -0x1.8c76ceb014b04p-56},   // log(184/128)
    {0x1.792a55fdd47a2p-2, 0x1.f057691fe9ed7p-56},    // log(185/128)
    {0x1.7eaf83b82afc3p-2, 0x1.92ce979ed2950p-56},    // log(186/128)
    {0x1.842d1da1e8b17p-2, 0x1.24ec519784676p-56},    // log(187/128)
    {0x1.89a3386c1425bp-2, -0x1.29639dfbbf0fbp-56},   // log(188/128)
    {0x1.8f11e873662c7p-2, 0x1.f85da755a61a3p-56},    // log(189/128)
    {0x1.947941c2116fbp-2, -0x1.16cc8bae0bbe4p-56},   // log(190/128)
    {0x1.99d958117e08bp-2, -0x1.a2b6889dc3e72p-57},   // log(191/128)
    {0x1.9f323ecbf984cp-2, -0x1.a92e513217f5cp-59},   // log(192/128)
};

// log((sum + d) / (sum - d)) = 2 atanh(d / sum), for |d / sum| <= 1/384.
Dd logOfRatio(double d, Dd sum) {
    const double s = d / sum.hi;
    const Dd back = twoProduct(s, sum.hi);
    const double sLo = ((d - back.hi) - back.lo - s * sum.lo) / sum.hi;  // d - back.hi is exact
    const double square = s * s;
    const double tail = s * square * (2.0 / 3 + square * (2.0 / 5 + square * (2.0 / 7 + square * (2.0 / 9))));
    return fastTwoSum(2 * s, 2 * sLo + (tail + 2 * square * sLo));
}

// log(x) for a finite x > 0.
Dd logOf(double x) {
    int k = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p54;
        k = -54;
    }
    constexpr std::uint64_t significandBits = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t bits = bitsOf(x);
    k += static_cast<int>(bits >> 52) - 1023;
    double z = doubleOf((bits & significandBits) | bitsOf(1.0));
    if (z >= 1.5) {
        z *= 0.5;
        ++k;
    }
    const auto i = static_cast<int>(nearestInteger(z * 128));
    const double c = i / 128.0;
    const Dd ratio = logOfRatio(z - c, twoSum(z, c));  // z - c is exact
    const Dd step = logsOfSteps[i - firstStep];
    const double kd = k;
    const Dd high = twoSum(kd * ln2Hi, step.hi);
    const Dd sum = twoSum(high.hi, ratio.hi);
    return fastTwoSum(sum.hi, sum.lo + (high.lo + (ratio.lo + (step.lo + kd * ln2Lo))));
}

}  // namespace

namespace mathfn {

double exp10(double x) {
    if (!(x > -324)) return std::isnan(x) ? x : 0;  // 10^-324 is below half the least subnormal
    if (x > 309) return infinity;
    if (x >= -22 && x <= 27 && x == nearestInteger(x)) return powerOfTen(static_cast<int>(x));
    const Dd product = twoProduct(x, ln10Hi);
    return rounded(expOfReduced(reduce(product.hi, product.lo + x * ln10Lo)));
}

double log(double x) {
    if (!(x > 0)) return x == 0 ? -infinity : notANumber;
    if (x == infinity) return x;
    return logOf(x).hi;
}

double log10(double x) {
    if (!(x > 0)) return x == 0 ? -infinity : notANumber;
    if (x == infinity) return x;
    const Dd l = logOf(x);
    const Dd product = twoProduct(l.hi, inverseLn10Hi);
    return product.hi + (product.lo + (l.hi * inverseLn10Lo + l.lo * inverseLn10Hi));
}

double scaledComplementPower(double s, double a, double b, std::uint64_t m) {
    const Scaled p = power(complementOfRatio(a, b), m);
    const Dd product = twoProduct(std::fabs(s), p.m.hi);
    const double magnitude = roundedOrZero(normalized(p.e, fastTwoSum(product.hi, product.lo + std::fabs(s) * p.m.lo)));
    return s < 0 ? -magnitude : magnitude;
}

double scaledComplementPowerLessOne(double s, double a, double b, std::uint64_t m) {
    const Scaled p = power(complementOfRatio(a, b), m);
    const double scale = p.e < -1000 ? 0 : twoTo(p.e);  // below 2^-1000, p is nothing beside 1
    const Dd less = twoSum(p.m.hi * scale, -1.0);       // exact where p is near 1, by Sterbenz
    const Dd difference = fastTwoSum(less.hi, less.lo + p.m.lo * scale);
    const Dd product = twoProduct(s, difference.hi);
    return product.hi + (product.lo + s * difference.lo);
}

}  // namespace mathfn

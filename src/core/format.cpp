#include "core/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/mathfn.h"
#include "core/uint128.h"

namespace {

// Room for any figure in fixed notation with the decimals people are shown:
// the largest double has 309 digits before the point, and the smallest ones
// printed with six significant digits have at most 330 after it.
constexpr std::size_t fixedTextRoom = 400;

// The shortest form of any double takes at most 24 characters.
constexpr std::size_t shortestTextRoom = 32;

// The most decimal digits a number of 128 bits has.
constexpr std::size_t wideDecimalRoom = 40;

std::uint64_t highHalf(Uint128 x) {
    return static_cast<std::uint64_t>(x >> 64);
}

std::uint64_t lowHalf(Uint128 x) {
    return static_cast<std::uint64_t>(x);
}

// x in decimal at text, which has room for wideDecimalRoom digits; returns
// the end of the digits. Most figures fit 64 bits, which to_chars writes.
char* writeWideDecimal(char* text, Uint128 x) {
    if (highHalf(x) == 0) return writeDecimal(text, lowHalf(x));
    constexpr std::uint64_t nineteenDigits = 10'000'000'000'000'000'000U;
    char* end = writeWideDecimal(text, x / nineteenDigits);
    const std::uint64_t rest = lowHalf(x % nineteenDigits);
    char restText[decimalRoom];
    const char* restEnd = writeDecimal(restText, rest);
    const auto restLength = static_cast<std::size_t>(restEnd - restText);
    std::memset(end, '0', 19 - restLength);  // the zeros that lead the last 19 digits
    std::memcpy(end + 19 - restLength, restText, restLength);
    return end + 19;
}

// A finite double as c * 2^q, c its whole significand.
struct BinaryDouble {
    std::uint64_t significand;  // c, below 2^53
    int exponent;               // q, from -1074 to 971
    int biasedExponent;         // the exponent's bits: 0 for zero and the subnormals
    bool negative;
};

BinaryDouble binaryOf(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    return biased == 0 ? BinaryDouble{fraction, -1074, 0, (bits >> 63) != 0}
                       : BinaryDouble{fraction | std::uint64_t{1} << 52, biased - 1075, biased, (bits >> 63) != 0};
}

}  // namespace

// The shortest digits of a double, by Giulietti's Schubfach.
//
// A double v = c * 2^q stands for every real number that reads back as it:
// the interval from halfway to its lower neighbour to halfway to its upper
// one, both ends in when c is even (reading rounds a tie to the even
// neighbour). In units of 2^q / 4 the ends and v are cbl = 4c - 2 (4c - 1
// when the lower neighbour is nearer, as below a power of two), cbr = 4c + 2
// and cb = 4c. The interval is narrower than 10^(k+1) for k = floor(log10
// of its width), so it holds at most one multiple of 10^(k+1) and at least
// one of 10^k: the shortest digits are that one multiple of 10^(k+1) when
// there is one, else of the multiples of 10^k in it the one nearest v (the
// even one on a tie).
//
// Scaling by 10^-k is one product by a 128-bit g, the 128 leading bits of
// 10^-k plus one, from the table below: vb = cb * 2^q * 10^-k, and vbl and
// vbr for the ends, each rounded to odd (its integer part, with the lowest
// bit set when a fraction is left), which keeps every comparison with a
// whole number exact. The proof that 128 bits are enough for every double
// is Giulietti's ("The Schubfach way to render doubles", 2020); the tests
// compare every kind of double with to_chars.
//
// The table: 10^e for e from -292 to 324 (the -k that doubles need), each
// floor(10^e / 2^r) + 1 for the r that leaves it 128 bits, computed when
// the program is compiled from exact big integers: 10^e by multiplying by
// ten, and for e < 0 floor(2^1151 / 10^-e) by dividing by ten, which stays
// exact, since floor(floor(x / a) / b) = floor(x / (a * b)).
namespace {

constexpr int leastPowerOfTen = -292, greatestPowerOfTen = 324;

// An unsigned number of 1152 bits, for the table alone.
struct BigNumber {
    static constexpr std::size_t limbCount = 18;
    std::array<std::uint64_t, limbCount> limbs{};  // least significant first

    constexpr void multiplyBy10() {
        Uint128 carry = 0;
        for (std::uint64_t& limb : limbs) {
            carry += static_cast<Uint128>(limb) * 10;
            limb = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
    }
    constexpr void divideBy10() {
        Uint128 remainder = 0;
        for (std::size_t i = limbCount; i-- > 0;) {
            remainder = remainder << 64 | limbs[i];
            limbs[i] = static_cast<std::uint64_t>(remainder / 10);
            remainder %= 10;
        }
    }
    constexpr int bitLength() const {
        for (std::size_t i = limbCount; i-- > 0;) {
            if (limbs[i] != 0) return static_cast<int>(64 * i) + 64 - std::countl_zero(limbs[i]);
        }
        return 0;
    }
    constexpr bool bit(int i) const { return i >= 0 && ((limbs[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1); }
    // The 128 bits from the highest set one down, rounded up by one.
    constexpr Uint128 topBitsRoundedUp() const {
        const int top = bitLength() - 1;
        Uint128 bits = 0;
        for (int i = top; i > top - 128; --i) bits = bits << 1 | static_cast<Uint128>(bit(i));
        return bits + 1;
    }
};

constexpr std::array<Uint128, greatestPowerOfTen - leastPowerOfTen + 1> powersOfTen = [] {
    std::array<Uint128, greatestPowerOfTen - leastPowerOfTen + 1> powers{};
    BigNumber power;
    power.limbs[0] = 1;
    for (int e = 0; e <= greatestPowerOfTen; ++e, power.multiplyBy10()) {
        powers[static_cast<std::size_t>(e - leastPowerOfTen)] = power.topBitsRoundedUp();
    }
    BigNumber inverse;
    inverse.limbs.back() = std::uint64_t{1} << 63;
    for (int e = -1; e >= leastPowerOfTen; --e) {
        inverse.divideBy10();
        powers[static_cast<std::size_t>(e - leastPowerOfTen)] = inverse.topBitsRoundedUp();
    }
    return powers;
}();

// floor(log10(2^e)), floor(log10(3/4 * 2^e)) and floor(log2(10^e)), for the
// exponents of doubles.
constexpr int floorLog10OfPowerOf2(int e) {
    return (e * 1262611) >> 22;
}
constexpr int floorLog10OfThreeQuartersOfPowerOf2(int e) {
    return (e * 1262611 - 524031) >> 22;
}
constexpr int floorLog2OfPowerOf10(int e) {
    return (e * 1741647) >> 19;
}

// The integer part of g * cp / 2^128, rounded to odd. g exceeds the exact
// scale by less than one, which adds less than cp < 2^59 to the product: a
// carry of one at most into the upper half of its fraction, where 0 or 1
// is taken as no fraction, as Giulietti's own code does.
std::uint64_t roundToOdd(Uint128 g, std::uint64_t cp) {
    const Uint128 low = multiplyWide(lowHalf(g), cp), high = multiplyWide(highHalf(g), cp);
    const Uint128 upper = high + (low >> 64);  // g * cp / 2^64
    return highHalf(upper) | static_cast<std::uint64_t>(lowHalf(upper) > 1);
}

// digits * 10^exponent, digits with no trailing zero.
struct DecimalDouble {
    std::uint64_t digits;
    int exponent;
};

DecimalDouble withoutTrailingZeros(DecimalDouble d) {
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

// The shortest digits that read back as v, the nearest v of those; v is not 0.
DecimalDouble shortestDigits(const BinaryDouble& v) {
    const std::uint64_t c = v.significand;
    const int q = v.exponent;
    if (v.biasedExponent != 0 && q <= 0 && q >= -52 && (c & ((std::uint64_t{1} << -q) - 1)) == 0) {
        return withoutTrailingZeros({c >> -q, 0});  // a whole number below 2^53: its own digits
    }
    const bool endsIn = c % 2 == 0;
    const bool lowerIsNearer = c == std::uint64_t{1} << 52 && v.biasedExponent > 1;
    const std::uint64_t cbl = 4 * c - 2 + static_cast<std::uint64_t>(lowerIsNearer), cb = 4 * c, cbr = 4 * c + 2;
    const int k = lowerIsNearer ? floorLog10OfThreeQuartersOfPowerOf2(q) : floorLog10OfPowerOf2(q);
    const int h = q + floorLog2OfPowerOf10(-k) + 1;  // from 1 to 4
    const Uint128 g = powersOfTen[static_cast<std::size_t>(-k - leastPowerOfTen)];
    const std::uint64_t vbl = roundToOdd(g, cbl << h), vb = roundToOdd(g, cb << h), vbr = roundToOdd(g, cbr << h);
    const std::uint64_t lower = vbl + static_cast<std::uint64_t>(!endsIn);
    const std::uint64_t upper = vbr - static_cast<std::uint64_t>(!endsIn);
    const std::uint64_t s = vb / 4;  // v / 10^k, its fraction dropped
    if (s >= 10) {
        const std::uint64_t sp = s / 10;  // one digit fewer
        const bool belowIn = lower <= 40 * sp, aboveIn = 40 * sp + 40 <= upper;
        if (belowIn != aboveIn) return withoutTrailingZeros({sp + static_cast<std::uint64_t>(aboveIn), k + 1});
    }
    const bool belowIn = lower <= 4 * s, aboveIn = 4 * s + 4 <= upper;
    if (belowIn != aboveIn) return withoutTrailingZeros({s + static_cast<std::uint64_t>(aboveIn), k});
    const std::uint64_t middle = 4 * s + 2;  // both in: the nearer, the even one on a tie
    const bool up = vb > middle || (vb == middle && (s & 1) != 0);
    return withoutTrailingZeros({s + static_cast<std::uint64_t>(up), k});
}

// The text of a double that is neither finite nor a number, as to_chars writes it.
std::string notFinite(double x) {
    if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
    return x < 0 ? "-inf" : "inf";
}

// to_chars's choice between d.ddde+XX and fixed notation, the shorter, fixed
// on a tie, for the shortest digits of v. A whole number in fixed notation
// is written in full, exactly: past 2^53 its digits are v's own, not the
// shortest digits and zeros.
std::string shortestText(const BinaryDouble& v, DecimalDouble d) {
    char digits[decimalRoom];
    const auto count = static_cast<int>(writeDecimal(digits, d.digits) - digits);
    const int exponent = d.exponent + count - 1;  // of the first digit
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const int fixedLength = exponent < 0 ? count + 1 - exponent : exponent + 1 >= count ? exponent + 1 : count + 1;
    char text[shortestTextRoom];
    char* end = text;
    if (v.negative) *end++ = '-';
    const auto put = [&](const char* from, int length) {
        std::memcpy(end, from, static_cast<std::size_t>(length));
        end += length;
    };
    if (fixedLength > exponentLength) {
        put(digits, 1);
        if (count > 1) {
            *end++ = '.';
            put(digits + 1, count - 1);
        }
        *end++ = 'e';
        *end++ = exponent < 0 ? '-' : '+';
        if (exponentDigits == 2 && std::abs(exponent) < 10) *end++ = '0';
        end = writeDecimal(end, std::abs(exponent));
    } else if (exponent < 0) {
        *end++ = '0';
        *end++ = '.';
        std::memset(end, '0', static_cast<std::size_t>(-exponent - 1));
        end += -exponent - 1;
        put(digits, count);
    } else if (exponent + 1 >= count) {
        if (v.exponent > 0) {  // past 2^53, below 10^22, as to_chars chooses fixed only for such
            end = writeWideDecimal(end, static_cast<Uint128>(v.significand) << v.exponent);
        } else {
            put(digits, count);
            std::memset(end, '0', static_cast<std::size_t>(exponent + 1 - count));
            end += exponent + 1 - count;
        }
    } else {
        put(digits, exponent + 1);
        *end++ = '.';
        put(digits + exponent + 1, count - exponent - 1);
    }
    return {text, end};
}

// Powers of five to 5^27, the largest that times a significand stays
// within 128 bits.
constexpr int mostExactDecimals = 27;
constexpr std::array<std::uint64_t, mostExactDecimals + 1> powersOfFive = [] {
    std::array<std::uint64_t, mostExactDecimals + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
    return powers;
}();

// |v| * 10^decimals rounded to a whole number, the even one on a tie, as
// printf and to_chars round: exactly, as c * 5^decimals * 2^(q + decimals),
// up to 27 decimals for a result below 2^128; nothing past that.
std::optional<Uint128> scaledExactly(const BinaryDouble& v, int decimals) {
    if (decimals < 0 || decimals > mostExactDecimals) return std::nullopt;
    const Uint128 scaled = static_cast<Uint128>(v.significand) * powersOfFive[static_cast<std::size_t>(decimals)];
    const int shift = v.exponent + decimals;
    if (shift >= 0) {
        if (shift >= 128 || (shift > 0 && (scaled >> (128 - shift)) != 0)) return std::nullopt;
        return scaled << shift;
    }
    if (shift <= -128) return 0;  // scaled is below 2^116, so this is below a half
    const Uint128 whole = scaled >> -shift, rest = scaled - (whole << -shift), half = Uint128{1} << (-shift - 1);
    return whole + static_cast<Uint128>(rest > half || (rest == half && (whole & 1) != 0));
}

// x in fixed notation with decimals decimals, when scaledExactly has it.
std::optional<std::string> fixedExactly(double x, int decimals) {
    if (!std::isfinite(x)) return std::nullopt;
    const BinaryDouble v = binaryOf(x);
    const std::optional<Uint128> scaled = scaledExactly(v, decimals);
    if (!scaled) return std::nullopt;
    char digits[wideDecimalRoom];
    const auto count = static_cast<int>(writeWideDecimal(digits, *scaled) - digits);
    const int whole = std::max(0, count - decimals);  // the digits before the point; a 0 when none
    char text[wideDecimalRoom + mostExactDecimals + 3];
    char* end = text;
    if (v.negative) *end++ = '-';
    if (whole == 0) *end++ = '0';
    std::memcpy(end, digits, static_cast<std::size_t>(whole));
    end += whole;
    if (decimals > 0) {
        *end++ = '.';
        const int zeros = decimals - (count - whole);  // between the point and the first digit
        std::memset(end, '0', static_cast<std::size_t>(zeros));
        std::memcpy(end + zeros, digits + whole, static_cast<std::size_t>(count - whole));
        end += decimals;
    }
    return std::string(text, end);
}

}  // namespace

// Where the standard library has no floating-point std::to_chars (so in
// Emscripten's libc++), the figures that fixedExactly does not take are made
// from snprintf, which rounds exactly as to_chars does; the tests check it
// against to_chars.
namespace format_detail {

std::string fixedByPrintf(double x, int decimals) {
    char text[fixedTextRoom];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, x);
    return length > 0 && static_cast<std::size_t>(length) < sizeof text
               ? std::string(text, static_cast<std::size_t>(length))
               : std::to_string(x);
}

}  // namespace format_detail

std::string fixed(double x, int decimals) {
    if (std::optional<std::string> text = fixedExactly(x, decimals)) return std::move(*text);
#if defined(__cpp_lib_to_chars)
    char text[fixedTextRoom];
    const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return std::to_string(x);  // never for the figures shown; a figure all the same
    }
    return {text, end};
#else
    return format_detail::fixedByPrintf(x, decimals);
#endif
}

std::string shortest(double x) {
    if (!std::isfinite(x)) return notFinite(x);
    if (x == 0) return std::signbit(x) ? "-0" : "0";
    const BinaryDouble v = binaryOf(x);
    return shortestText(v, shortestDigits(v));
}

std::string significant(double x) {
    const int magnitude = x == 0 ? 0 : static_cast<int>(std::floor(mathfn::log10(std::fabs(x))));
    return fixed(x, std::max(0, 5 - magnitude));
}

std::string percent(std::uint64_t part, std::uint64_t whole) {
    if (part == 0 || whole == 0) {
        return "0.0";
    }
    const double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    return share < 0.05 ? "<0.1" : fixed(share, 1);
}

std::string hex(std::uint64_t value, int digits) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), hexDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0 || static_cast<int>(text.size()) < digits);
    return text;
}

std::string hex32(std::uint32_t value) {
    return "0x" + hex(value, 8);
}

std::string coordinate(double x) {
    return fixed(std::round(x * 10) / 10, 1);
}

std::string counted(std::uint64_t count, std::string_view one, std::string_view many) {
    return decimal(count).append(" ").append(count == 1 ? one : many);
}

std::string countedGrouped(std::uint64_t count, std::string_view one, std::string_view many) {
    return grouped(count).append(" ").append(count == 1 ? one : many);
}

std::string grouped(std::uint64_t value) {
    const std::string digits = decimal(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

#include "core/hashing.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "core/layout.h"

namespace {

// The four bytes at p as a little-endian number, each byte zero-extended.
std::uint32_t loadLittleEndian32(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = ((w & 0x000000FFu) << 24) | ((w & 0x0000FF00u) << 8) | ((w & 0x00FF0000u) >> 8) | ((w & 0xFF000000u) >> 24);
    }
    return w;
}

// NarrowRemainder's F for d: 32 + L, the fewest bits L with 2^L >= d.
std::uint64_t narrowShift(std::uint32_t d) {
    return 32 + std::uint64_t{std::bit_width(d - 1)};
}

}  // namespace

// A whole group of four bytes contributes its little-endian value w, plus the
// sign extension of each of its bytes: a byte of lane k with its top bit set
// adds all ones above its lane, which is -2^(8k+8) modulo 2^32. For lanes 0 to
// 2 those top bits are w & 0x00808080 and the correction is that mask times 2;
// for lane 3 it is 2^32, nothing. Summing the groups with the corrections
// taken out of the loop leaves a plain 32-bit sum that compilers vectorise.
std::uint32_t fold(std::string_view s) {
    const char* p = s.data();
    const std::size_t length = s.size();
    std::uint32_t sum = 0;
    std::uint32_t signBits = 0;
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        const std::uint32_t w = loadLittleEndian32(p + i);
        sum += w;
        signBits += w & 0x00808080u;
    }
    sum -= signBits << 1;
    for (; i < length; ++i) sum = foldStep(sum, i, p[i]);
    return sum;
}

std::int32_t myHash(std::string_view s, std::int32_t n) {
    return reduce(Hash::myHash, fold(s), n);
}

// Signed overflow is undefined in C++, so the wrapping arithmetic is done in
// unsigned 32-bit and converted back, which is modular since C++20.
std::int32_t byteSum(std::string_view s) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i) sum = byteSumStep(sum, i, s[i]);
    return static_cast<std::int32_t>(sum);
}

std::int32_t squareOfByteSum(std::int32_t sum) {
    return static_cast<std::int32_t>(squareStep(static_cast<std::uint32_t>(sum)));
}

std::int32_t squareOfSum(std::string_view s) {
    return squareOfByteSum(byteSum(s));
}

std::uint32_t myHash2Value(std::string_view s) {
    return static_cast<std::uint32_t>(squareOfSum(s));
}

std::int32_t myHash2(std::string_view s, std::int32_t n) {
    return reduce(Hash::myHash2, myHash2Value(s), n);
}

std::uint32_t sumValue(std::string_view s) {
    // A plain loop over the bytes as unsigned values, which compilers vectorise.
    std::uint32_t sum = 0;
    for (const char byte : s) sum = sumStep(sum, 0, byte);
    return sum;
}

std::uint32_t poly31Value(std::string_view s) {
    // Four bytes a step: h 31^4 + b0 31^3 + b1 31^2 + b2 31 + b3 is four
    // steps of the definition modulo 2^32, with one multiplication in the
    // chain from one step to the next where the definition has four.
    constexpr std::uint32_t p1 = poly31Multiplier, p2 = p1 * p1, p3 = p2 * p1, p4 = p3 * p1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t size = s.size();
    std::uint32_t h = 0;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        h = h * p4 + std::uint32_t{bytes[i]} * p3 + std::uint32_t{bytes[i + 1]} * p2 +
            std::uint32_t{bytes[i + 2]} * p1 + bytes[i + 3];
    }
    for (; i < size; ++i) h = poly31Step(h, i, s[i]);
    return h;
}

std::int32_t poly31(std::string_view s, std::int32_t n) {
    return reduce(Hash::poly31, poly31Value(s), n);
}

std::uint32_t fnv1aValue(std::string_view s) {
    const char* bytes = s.data();
    const std::size_t size = s.size();
    std::uint32_t h = fnv1aStart;
    std::size_t i = 0;
    // Four bytes to a turn of the loop: each still waits on the one before.
    for (; i + 4 <= size; i += 4) {
        h = fnv1aStep(fnv1aStep(fnv1aStep(fnv1aStep(h, i, bytes[i]), i + 1, bytes[i + 1]), i + 2, bytes[i + 2]), i + 3,
                      bytes[i + 3]);
    }
    for (; i < size; ++i) h = fnv1aStep(h, i, bytes[i]);
    return h;
}

std::int32_t fnv1a(std::string_view s, std::int32_t n) {
    return reduce(Hash::fnv1a, fnv1aValue(s), n);
}

static_assert(
    [] {
        for (std::size_t h = 0; h < hashTraits.size(); ++h) {
            if (hashIndex(hashTraits[h].hash) != h) return false;
        }
        return true;
    }(),
    "hashTraits stands in the order of Hash");
// Whether a finish has its name is tested, not asserted here: a function's
// address is no constant where AddressSanitizer instruments it.
static_assert(
    [] {
        for (const HashTraits& traits : hashTraits) {
            if (traits.stepName.empty()) return false;
        }
        return true;
    }(),
    "every step has its name");

std::optional<Hash> hashNamed(std::string_view name) {
    for (const HashTraits& traits : hashTraits) {
        if (name == traits.name) return traits.hash;
    }
    return std::nullopt;
}

std::string hashNames(std::string_view last) {
    std::array<std::string_view, hashTraits.size()> names;
    std::transform(hashTraits.begin(), hashTraits.end(), names.begin(), [](const HashTraits& t) { return t.name; });
    return listed(names, last);
}

// The page shows this function beside a filing's steps, as it shows the
// step functions of hashing.h.
// | reduce(value, n):
// |   if the hash keeps the sign (myHash2):
// |     bucket = value, signed, rem n: below 0 if it is  @reduce-signed
// |   else: bucket = value mod n  @reduce
std::int32_t reduce(Hash hash, std::uint32_t value, std::int32_t n) {
    assert(n >= 1);
    if (reducesSigned(hash)) {
        return static_cast<std::int32_t>(value) % n;  // step: reduce-signed
    }
    return static_cast<std::int32_t>(value % static_cast<std::uint32_t>(n));  // step: reduce
}

NarrowRemainder::NarrowRemainder(std::uint32_t d)
    : multiplier_(((std::uint64_t{1} << narrowShift(d)) + d - 1) / d), mask_((std::uint64_t{1} << narrowShift(d)) - 1),
      divisor_(d), shift_(narrowShift(d)) {
    assert(d >= 1 && d <= widest);
}

Reduction::Reduction(Hash hash, std::int32_t n)
    : signed_(reducesSigned(hash)), n_(n), divisor_(static_cast<std::uint64_t>(n)),
      multiplier_(UINT64_MAX / divisor_ + 1),
      narrow_(static_cast<std::uint32_t>(std::min<std::uint64_t>(divisor_, NarrowRemainder::widest))) {
    assert(n >= 1);
}

std::int32_t bucketOf(Hash hash, std::string_view s, std::int32_t n) {
    return reduce(hash, hashValue(hash, s), n);
}

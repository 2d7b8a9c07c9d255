#include "core/squares.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

#include "core/hashing.h"

namespace {

// The squares modulo p^e, for a prime p; power is p^e.
std::uint64_t squaresModuloPrimePower(std::uint64_t p, std::uint64_t power) {
    if (p == 2) {
        return power / 6 + 2;
    }
    return power * p / (2 * p + 2) + 1;
}

}  // namespace

std::uint64_t squaresModulo(std::int32_t n) {
    assert(n >= 1);
    auto rest = static_cast<std::uint64_t>(n);
    std::uint64_t count = 1;
    for (std::uint64_t p = 2; p * p <= rest; p += p == 2 ? 1 : 2) {
        if (rest % p != 0) {
            continue;
        }
        std::uint64_t power = 1;
        while (rest % p == 0) {
            rest /= p;
            power *= p;
        }
        count *= squaresModuloPrimePower(p, power);
    }
    if (rest > 1) {
        count *= squaresModuloPrimePower(rest, rest);
    }
    return count;
}

namespace {

constexpr std::uint64_t roots = largestUnwrappedRoot + 1;  // 0 to 46340

// Calls onSquare(t^2 mod n) for t from 0 to 46340, for n > 2 * 46340 + 1:
// each square from the one before, as t^2 + 2t + 1, which passes n at most
// once, with no division.
template <typename OnSquare>
void forEachSquare(std::uint64_t n, OnSquare&& onSquare) {
    std::uint64_t square = 0;
    for (std::uint64_t t = 0; t < roots; ++t) {
        onSquare(square);
        square += 2 * t + 1;
        square -= square >= n ? n : 0;
    }
}

constexpr std::uint64_t bitmapBuckets = std::uint64_t{1} << 21;  // a bitmap of 256 KiB

std::uint64_t countInBitmap(std::uint64_t n) {
    std::vector<std::uint64_t> seen(static_cast<std::size_t>((n + 63) / 64));
    forEachSquare(n, [&](std::uint64_t square) {
        seen[static_cast<std::size_t>(square / 64)] |= std::uint64_t{1} << (square % 64);
    });
    std::uint64_t count = 0;
    for (const std::uint64_t word : seen) count += static_cast<std::uint64_t>(std::popcount(word));
    return count;
}

// An open-addressing set of at most 46341 values in 2^17 slots, each value
// kept plus one so that 0 marks a free slot, placed by Fibonacci hashing
// (Knuth, The Art of Computer Programming, vol. 3, 6.4).
std::uint64_t countInSet(std::uint64_t n) {
    constexpr int slotBits = 17;
    constexpr std::uint64_t mask = (std::uint64_t{1} << slotBits) - 1;
    std::vector<std::uint32_t> slots(static_cast<std::size_t>(mask + 1));
    std::uint64_t count = 0;
    forEachSquare(n, [&](std::uint64_t square) {
        const auto kept = static_cast<std::uint32_t>(square + 1);
        for (std::uint64_t i = (kept * std::uint64_t{0x9E3779B97F4A7C15}) >> (64 - slotBits);; i = (i + 1) & mask) {
            std::uint32_t& slot = slots[static_cast<std::size_t>(i)];
            if (slot == kept) return;
            if (slot == 0) {
                slot = kept;
                ++count;
                return;
            }
        }
    });
    return count;
}

}  // namespace

std::vector<std::uint32_t> reachableBuckets(std::int32_t n) {
    const auto buckets = static_cast<std::uint64_t>(n);
    std::vector<std::uint32_t> reached;
    reached.reserve(static_cast<std::size_t>(std::min(buckets, roots)));
    for (std::uint64_t t = 0; t < roots; ++t) reached.push_back(static_cast<std::uint32_t>(t * t % buckets));
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    return reached;
}

std::uint64_t reachableSquares(std::int32_t n) {
    const auto buckets = static_cast<std::uint64_t>(n);
    if (buckets <= 2 * largestUnwrappedRoot + 1) {
        return squaresModulo(n);
    }
    if (buckets > largestUnwrappedRoot * largestUnwrappedRoot) {
        return roots;
    }
    return buckets <= bitmapBuckets ? countInBitmap(buckets) : countInSet(buckets);
}

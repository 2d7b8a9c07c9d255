/*
 * Splits n by trial division, taking each prime out completely before the next, and multiplies
 * together the counts for its prime powers.
 */
#include "squares.h"

namespace {

// The squares modulo p^e, for a prime p; power is p^e.
std::uint64_t squaresModuloPrimePower(std::uint64_t p, std::uint64_t power) {
    if (p == 2) {
        return power / 6 + 2;
    }
    // Needs 64 bits: for a prime n near 2^31, power * p nears 2^62.
    return power * p / (2 * p + 2) + 1;
}

}  // namespace

std::uint64_t squaresModulo(std::int32_t n) {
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
    // A rest above 1 is one last prime: 12 leaves 3, giving 2 * 2 = 4.
    if (rest > 1) {
        count *= squaresModuloPrimePower(rest, rest);
    }
    return count;
}

#include "tutor/growth.h"

#include <algorithm>
#include <cstddef>

#include "core/format.h"
#include "core/layout.h"
#include "core/sizes.h"
#include "core/uint128.h"

namespace tutor {

std::optional<GrowthRule> growthRuleNamed(std::string_view name) {
    for (const GrowthRuleTraits& traits : growthRules) {
        if (traits.name == name) return traits.rule;
    }
    return std::nullopt;
}

std::string growthRuleNames() {
    std::array<std::string_view, growthRules.size()> names;
    std::transform(growthRules.begin(), growthRules.end(), names.begin(),
                   [](const GrowthRuleTraits& t) { return t.name; });
    return listed(names, " or ");
}

bool isPrime(std::int64_t n) {
    if (n < 2) return false;
    for (std::int64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

// The page shows this function beside a growth's steps, each taken by the
// line marked with its name.
// | the new size of a table of n buckets:
// |   double: 2n  @grow-doubling
// |   double+1: 2n + 1  @grow-doubling-plus-one
// |   prime: the least prime at or above 2n  @grow-prime
// |   never past 2147483647, the largest size
std::optional<std::int32_t> grownSize(GrowthRule rule, std::int32_t n) {
    if (n >= largestTableSize) return std::nullopt;
    const std::int64_t twice = 2 * std::int64_t{n};
    std::int64_t size = twice;
    switch (rule) {
    case GrowthRule::doubling: size = twice; break;             // step: grow-doubling
    case GrowthRule::doublingPlusOne: size = twice + 1; break;  // step: grow-doubling-plus-one
    case GrowthRule::prime:
        // 2147483647 is prime itself, so that the search ends at the cap.
        while (size < largestTableSize && !isPrime(size)) ++size;  // step: grow-prime
        break;
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(size, largestTableSize));
}

std::optional<LoadFactor> loadFactorOf(std::string_view text, std::string& why) {
    const std::size_t first = text.find_first_not_of(" \t");
    text = first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    constexpr std::size_t mostDecimals = 6, mostWholeDigits = 4;
    LoadFactor factor{0, 1};
    // Digits before the point or after it, or both: ".5" and "1." as people write them, "." never.
    const bool wellFormed = !(whole.empty() && fraction.empty()) && whole.size() <= mostWholeDigits &&
                            allDigits(whole) && fraction.size() <= mostDecimals && allDigits(fraction);
    if (wellFormed) {
        for (const char c : whole) factor.numerator = 10 * factor.numerator + static_cast<std::uint64_t>(c - '0');
        for (const char c : fraction) {
            factor.numerator = 10 * factor.numerator + static_cast<std::uint64_t>(c - '0');
            factor.denominator *= 10;
        }
    }
    if (!wellFormed || factor.numerator == 0 || factor.numerator > 1000 * factor.denominator) {
        why = "The load factor is " + std::string(loadFactorRange) + ".";
        return std::nullopt;
    }
    return factor;
}

std::string loadFactorText(const LoadFactor& factor) {
    std::string text = decimal(factor.numerator / factor.denominator);
    if (factor.denominator == 1) return text;
    std::string fraction = decimal(factor.numerator % factor.denominator + factor.denominator);
    return text + "." + fraction.substr(1);
}

bool loadAbove(std::uint64_t nodes, std::int32_t n, const LoadFactor& factor) {
    return multiplyWide(nodes, factor.denominator) > multiplyWide(factor.numerator, static_cast<std::uint64_t>(n));
}

std::string loadText(std::uint64_t nodes, std::int32_t n) {
    return fixed(static_cast<double>(nodes) / static_cast<double>(n), 2) + " nodes per bucket";
}

}  // namespace tutor

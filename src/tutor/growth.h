// How the page's table grows: once a filing that links a new node leaves
// more nodes per bucket than a load factor the student sets, the table
// grows once, to a size its growth rule gives. A load factor is kept as the
// fraction it was typed as ("0.75" is 75/100), so that the load is compared
// with it exactly, never through a rounded double.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tutor {

// What size a table of N buckets grows to.
enum class GrowthRule {
    doubling,         // 2N
    doublingPlusOne,  // 2N + 1
    prime,            // the least prime at or above 2N
};

struct GrowthRuleTraits {
    GrowthRule rule;
    std::string_view name;     // as the page and a link name it
    std::string_view formula;  // the size it gives, from N
};

inline constexpr std::array<GrowthRuleTraits, 3> growthRules = {{
    {GrowthRule::doubling, "double", "2N"},
    {GrowthRule::doublingPlusOne, "double+1", "2N + 1"},
    {GrowthRule::prime, "prime", "the least prime at or above 2N"},
}};

constexpr const GrowthRuleTraits& traitsOf(GrowthRule rule) {
    return growthRules[static_cast<std::size_t>(rule)];
}

// The rule of that name, or nothing.
std::optional<GrowthRule> growthRuleNamed(std::string_view name);

// "double, double+1 or prime", for messages.
std::string growthRuleNames();

// The size a table of n buckets grows to by rule, never past the largest
// table size; nothing when n is that size already, and the table cannot grow.
std::optional<std::int32_t> grownSize(GrowthRule rule, std::int32_t n);

// Whether n is prime.
bool isPrime(std::int64_t n);

// A load factor: the nodes per bucket above which the table grows.
struct LoadFactor {
    std::uint64_t numerator;
    std::uint64_t denominator;  // a power of ten
};

// The load factors a student may set, as the page says them.
constexpr std::string_view loadFactorRange = "a number above 0 and at most 1000, with at most 6 decimals";

// The load factor text gives ("0.75", "2", " 1.5 ", ".5", "1."); nothing,
// with why set, when it is none.
std::optional<LoadFactor> loadFactorOf(std::string_view text, std::string& why);

// The load factor as it was typed, without the spaces around it: "0.75".
std::string loadFactorText(const LoadFactor& factor);

// Whether nodes in n buckets is a load above factor.
bool loadAbove(std::uint64_t nodes, std::int32_t n, const LoadFactor& factor);

// The load nodes / n, as the page shows it, named by what it counts:
// "1.25 nodes per bucket" (two decimals). The table's figures count
// distinct keys per bucket instead, as hashchain-compare does.
std::string loadText(std::uint64_t nodes, std::int32_t n);

}  // namespace tutor

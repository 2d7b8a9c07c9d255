// The list of table sizes to measure: "97,100,128-131" and the like.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cli.h"

// A table has from 1 to 2147483647 buckets: its size is a positive signed
// 32-bit number.
constexpr std::int32_t largestTableSize = std::numeric_limits<std::int32_t>::max();

// Whether n, of any integer type, is a size a table may have.
template <std::integral Integer>
constexpr bool isTableSize(Integer n) {
    return std::cmp_greater_equal(n, 1) && std::cmp_less_equal(n, largestTableSize);
}

// "from 1 to 2147483647": the range as every message and help text that
// names it says it.
std::string tableSizeRange();

// The most sizes one list may name, ranges counted in full.
constexpr std::size_t maxSizes = 100000;

// Parses a comma-separated list of whole numbers from 1 to 2147483647 and of
// ranges A-B with A <= B, into the sizes in list order, each range ascending.
// On a bad list returns nothing and sets why to what is wrong, in words.
// A range is counted before it is expanded, so no list costs more than
// maxSizes sizes of memory.
std::optional<std::vector<std::int32_t>> parseSizeList(std::string_view list, std::string& why);

// sizes as a size list names them, the items parseSizeList reads back as
// the same sizes: each size alone, but a run of three or more ascending by
// one, which is one range A-B. For a sentence to list, or to be joined by
// commas.
std::vector<std::string> sizeListItems(std::span<const std::int32_t> sizes);

// The message for a bad list: "invalid size list 'LIST': why", with LIST
// cut to its first 60 bytes and "..." after the quote when it is longer, so
// that a long list does not bury the reason.
std::string invalidSizeList(std::string_view list, std::string_view why);

// The -n, --sizes=LIST row of the table of a program that does what with
// the tables ("measure", "explain at"), and what it takes without one.
cli::Flag sizesFlag(int id, std::string_view what, std::string_view byDefault);

// The sizes of an -n option's list, for program's command line; nothing,
// once the usage error is said (the program then exits with cli::usageStatus).
std::optional<std::vector<std::int32_t>> sizesArgument(std::string_view program, std::string_view list);

// What a run measures and what it keeps for its outputs, apart from the
// command line that asks for it: hashchain-compare makes a plan of its
// options, the page of its panel, and both ready it for the keys they read
// in the one way, which says why nothing can be measured or gives the
// sizes their default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compare/measure.h"
#include "core/hashing.h"

class KeySet;

struct Plan {
    std::vector<std::int32_t> sizes;                                       // empty: one size, as many buckets as keys
    std::vector<Hash> hashes{defaultHashes.begin(), defaultHashes.end()};  // measured in this order
    bool report = true;                                                    // the report for people is written
    bool picture = false;                                                  // a picture is drawn
    std::optional<std::uint64_t> fullest;  // the report lists so many fullest buckets, each with every word
    unsigned threads = 1;                  // for a list of sizes

    bool operator==(const Plan&) const = default;
};

// Readies plan for keys: why nothing can be measured, in the program's
// words ("no words read", too many distinct words); else nothing, and the
// sizes, if none were named, one size of as many buckets as keys.
std::optional<std::string> readyFor(Plan& plan, const KeySet& keys);

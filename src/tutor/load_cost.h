// The cost of a lookup against the load as a table grows: distinct words
// filed in the order they came into a table of firstCostSize buckets that
// grows once a filing leaves more keys per bucket than costLoadFactor, by
// each growth rule (tutor/growth.h), measured as the table stands just
// before each growth, just after it, and at the end.
//
// At each point the measures are hashchain-compare's own (compare/
// measure.h) of the words filed so far at the table's size, so that the
// hit, the keys compared to find a key held, is its lookup_cost for those
// words at that size. The miss, the keys compared to look up a key not
// held, is the mean chain length over the buckets, the keys in the table
// over the size: what a lookup compares whose key is equally likely to land
// in any bucket, and walks its whole chain. Beside them stand a uniform
// hash's 1 + α/2 and α, α the load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compare/measure.h"
#include "compare/picture.h"
#include "core/hashing.h"
#include "tutor/growth.h"

class KeySet;
class OutputSink;

namespace tutor {

constexpr std::int32_t firstCostSize = 7;
constexpr LoadFactor costLoadFactor{1, 1};

struct CostPoint {
    GrowthRule rule;
    bool beforeGrowth;  // as the filing left it, the table growing next; else after a growth, or at the end
    Spread spread;      // the words filed so far (its keys) at the table's size

    std::int32_t size() const { return spread.size; }
    std::uint64_t keys() const { return spread.keys; }
    double load() const { return spread.load(); }
    std::optional<double> hit() const { return spread.lookupCost(); }
    double miss() const;
    // A uniform hash's: 1 + α/2 and α.
    double uniformHit() const { return 1 + load() / 2; }
    double uniformMiss() const { return load(); }
};

// The points of every rule, in the order of growthRules, each rule's in the
// order they were measured.
std::vector<CostPoint> costsAsTablesGrow(const KeySet& keys, Hash hash);

// The points as a picture: keys compared against the load, a mark for each
// point with its figures in data-rule, data-size, data-keys, data-hit (as
// the CSV's lookup_cost has it) and data-miss, beside a uniform hash's
// lines.
void writeCostPicture(OutputSink& out, const PictureTitle& title, Hash hash, const std::vector<CostPoint>& points);

}  // namespace tutor

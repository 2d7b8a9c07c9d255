#include "compare/plan.h"

#include <algorithm>

#include "compare/keyset.h"
#include "core/format.h"
#include "core/sizes.h"

std::optional<std::string> readyFor(Plan& plan, const KeySet& keys) {
    if (keys.words() == 0) return "no words read";
    // A key's value is counted in 32 bits (values.h), so no more keys than that.
    constexpr std::uint64_t mostKeys = UINT32_MAX;
    if (keys.keys() > mostKeys) return "too many distinct words: at most " + decimal(mostKeys);
    if (plan.sizes.empty()) {
        plan.sizes.push_back(static_cast<std::int32_t>(
            std::min<std::uint64_t>(keys.keys(), static_cast<std::uint64_t>(largestTableSize))));
    }
    return std::nullopt;
}

#include "compare/fullest.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "compare/keyset.h"
#include "core/hashing.h"

namespace {

// Fuller first, then the lower bucket.
bool fuller(const BucketKeys& a, const BucketKeys& b) {
    return a.keys != b.keys ? a.keys > b.keys : a.bucket < b.bucket;
}

// The buckets whose words are wanted, found for each key: a filter on the low
// bits of the bucket rules nearly every key out at once, and a binary search
// finds the rest.
class WantedBuckets {
public:
    explicit WantedBuckets(std::vector<FullBucket>& buckets) : buckets_(buckets) {
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            sorted_.emplace_back(buckets[i].bucket, i);
            maybe_.set(buckets[i].bucket & filterMask);
            buckets[i].words.reserve(static_cast<std::size_t>(buckets[i].keys));
        }
        std::sort(sorted_.begin(), sorted_.end());
    }

    void offer(std::int32_t index, std::string_view key) {
        if (index < 0 || !maybe_.test(static_cast<std::uint32_t>(index) & filterMask)) {
            return;
        }
        const auto bucket = static_cast<std::uint32_t>(index);
        const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair{bucket, std::size_t{0}});
        if (at != sorted_.end() && at->first == bucket) {
            buckets_[at->second].words.push_back(key);
        }
    }

private:
    static constexpr std::uint32_t filterMask = (1u << 16) - 1;

    std::vector<FullBucket>& buckets_;
    std::vector<std::pair<std::uint32_t, std::size_t>> sorted_;  // bucket, where it stands in buckets_
    std::bitset<filterMask + 1> maybe_;
};

// Offers each key, with its bucket from its value in values, to wanted: a
// loop for signed values and one for unsigned, so that neither tests which
// at every key.
void offerEachKey(const KeySet& keys, const std::vector<std::uint32_t>& values, const Reduction& reduction,
                  bool signedValues, WantedBuckets& wanted) {
    std::size_t i = 0;
    if (signedValues) {
        keys.forEachKey([&](std::string_view key) { wanted.offer(reduction.ofSigned(values[i++]), key); });
    } else {
        keys.forEachKey([&](std::string_view key) { wanted.offer(reduction.ofUnsigned(values[i++]), key); });
    }
}

}  // namespace

void FullestKept::keep(BucketKeys bucket) {
    if (kept_.size() < count_) {
        kept_.push_back(bucket);
        std::push_heap(kept_.begin(), kept_.end(), fuller);
    } else {
        std::pop_heap(kept_.begin(), kept_.end(), fuller);
        kept_.back() = bucket;
        std::push_heap(kept_.begin(), kept_.end(), fuller);
    }
}

std::vector<BucketKeys> FullestKept::fullestFirst() && {
    std::sort(kept_.begin(), kept_.end(), fuller);
    return std::move(kept_);
}

std::vector<std::vector<FullBucket>> withWords(const KeySet& keys, const KeyValues& values, std::int32_t n,
                                               std::span<const Hash> hashes,
                                               const std::vector<std::vector<BucketKeys>>& buckets) {
    std::vector<std::vector<FullBucket>> full(hashes.size());
    for (std::size_t h = 0; h < full.size(); ++h) {
        full[h].reserve(buckets[h].size());
        for (const BucketKeys& bucket : buckets[h]) full[h].push_back({bucket.bucket, bucket.keys, {}});
    }
    for (std::size_t h = 0; h < hashes.size(); ++h) {
        WantedBuckets wanted(full[h]);
        offerEachKey(keys, values.ofEachKey(hashes[h]), Reduction(hashes[h], n), reducesSigned(hashes[h]), wanted);
    }
    return full;
}

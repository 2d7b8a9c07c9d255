#include "fullest.h"

#include <algorithm>
#include <utility>

#include "hashing.h"
#include "keyset.h"

std::vector<FullBucket> wordsOfBuckets(const KeySet& keys, Hash hash, std::int32_t n,
                                       const std::vector<BucketKeys>& buckets) {
    std::vector<FullBucket> full;
    full.reserve(buckets.size());
    // Each wanted bucket and where it stands in full, by bucket, for a binary search per key.
    std::vector<std::pair<std::uint32_t, std::size_t>> wanted;
    wanted.reserve(buckets.size());
    for (const BucketKeys& bucket : buckets) {
        wanted.emplace_back(bucket.bucket, full.size());
        full.push_back({bucket.bucket, bucket.keys, {}});
        full.back().words.reserve(bucket.keys);
    }
    std::sort(wanted.begin(), wanted.end());
    keys.forEachKey([&](std::string_view key) {
        const std::int32_t index = bucketOf(hash, key, n);
        if (index < 0) {
            return;
        }
        const auto bucket = static_cast<std::uint32_t>(index);
        const auto at = std::lower_bound(wanted.begin(), wanted.end(), std::pair{bucket, std::size_t{0}});
        if (at != wanted.end() && at->first == bucket) {
            full[at->second].words.push_back(key);
        }
    });
    return full;
}

// The words that collide: the fullest buckets of a hash, kept as the buckets
// are counted, and the keys they hold, found by one more pass over the keys
// once the buckets are known.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "compare/values.h"

class KeySet;

// A bucket and how many keys it holds.
struct BucketKeys {
    std::uint32_t bucket;
    std::uint64_t keys;

    bool operator==(const BucketKeys&) const = default;
};

// Keeps the count fullest of the buckets offered, fullest first and ties to
// the lower bucket; a bucket that holds no key is never among them. A heap
// whose top is the least full of those kept, so that a bucket costs a
// comparison unless it is among them.
class FullestKept {
public:
    explicit FullestKept(std::uint64_t count) : count_(count) {}

    // Inline, for it is offered every bucket: most are turned away at once.
    void offer(BucketKeys bucket) {
        if (bucket.keys == 0 || (kept_.size() == count_ && !fullerThanLeast(bucket))) return;
        keep(bucket);
    }

    std::vector<BucketKeys> fullestFirst() &&;

private:
    bool fullerThanLeast(const BucketKeys& bucket) const {
        const BucketKeys& least = kept_.front();
        return bucket.keys != least.keys ? bucket.keys > least.keys : bucket.bucket < least.bucket;
    }
    void keep(BucketKeys bucket);

    std::uint64_t count_;
    std::vector<BucketKeys> kept_;
};

struct FullBucket {
    std::uint32_t bucket;
    std::uint64_t keys;
    std::vector<std::string_view> words;  // in the order they were first read; views into the key set
};

// Fills in the words of buckets[h], buckets of the h-th of hashes at n, in
// one pass over the keys, from each key's values in values, which must have
// been kept. The views are valid while keys is.
std::vector<std::vector<FullBucket>> withWords(const KeySet& keys, const KeyValues& values, std::int32_t n,
                                               std::span<const Hash> hashes,
                                               const std::vector<std::vector<BucketKeys>>& buckets);

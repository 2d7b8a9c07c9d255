// The words that collide: the fullest buckets of a hash with the keys they
// hold, found by one more pass over the keys once the buckets are known.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "spread.h"

class KeySet;

struct FullBucket {
    std::uint32_t bucket;
    std::uint64_t keys;
    std::vector<std::string_view> words;  // in the order they were first read; views into the key set
};

// The keys of each of buckets (from fullestBuckets), in their order. The
// views are valid while keys is.
std::vector<FullBucket> wordsOfBuckets(const KeySet& keys, Hash hash, std::int32_t n,
                                       const std::vector<BucketKeys>& buckets);

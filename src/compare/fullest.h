// The words that collide: the fullest buckets of a hash with the keys they
// hold, found by one more pass over the keys once the buckets are known.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "compare/spread.h"

class KeySet;

struct FullBucket {
    std::uint32_t bucket;
    std::uint64_t keys;
    std::vector<std::string_view> words;  // in the order they were first read; views into the key set
};

// The buckets, as yet without their words.
std::vector<FullBucket> withoutWords(const std::vector<BucketKeys>& buckets);

// Fills in the words of the buckets of both hashes at n, myHash's first, in
// one pass over the keys, from each key's value in values, which must have
// been kept. The views are valid while keys is.
void addWords(const KeySet& keys, const KeyValues& values, std::int32_t n,
              std::array<std::vector<FullBucket>, 2>& buckets);

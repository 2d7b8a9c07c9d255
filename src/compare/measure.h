// How the keys spread over a table of n buckets under one hash, measured
// against a uniform random hash. The numbers are computed here and printed
// elsewhere.
//
// A size is counted one of two ways, with the same result: up to a couple
// of buckets per distinct value, or small anyway, with one counter per
// bucket; beyond, by sorting the buckets the values hit, so that both time
// and memory follow the keys, never n alone (-n 2147483647 costs what -n 10
// does). Either way every bucket that holds keys is seen once, in which the
// fullest buckets are kept too when they are wanted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "compare/values.h"
#include "core/hashing.h"

class FullestKept;

// The hashes measured when none are named: the program's own.
constexpr std::span<const Hash> defaultHashes = ownHashes;

// The measures of one hash at one size. Keys whose index is negative (only
// myHash2 gives such) lie in no bucket and are left out of every bucket
// measure; inTable() counts the others.
struct Spread {
    Hash hash;
    std::int32_t size;
    std::uint64_t words;
    std::uint64_t keys;
    std::uint64_t negative;
    std::uint64_t used;
    std::uint64_t longest;
    std::uint64_t pairs;           // sum over buckets of b(b+1)/2, b the bucket's keys
    std::uint64_t distinctValues;  // the hash's distinct values over the keys, before the reduction
    // The buckets 0 to n-1 the hash can reach at this size, whatever the
    // keys: for myHash2 those a square that does not wrap reaches
    // (reachableSquares in squares.h); n for every other hash.
    std::uint64_t reachable;
    // The keys whose square wraps past 2147483647, which may land on any
    // bucket or below 0: myHash2's, whatever the size; 0 for every other.
    std::uint64_t wrapped;
    // chainLengths[k]: the buckets holding exactly k keys, k from 0 to longest.
    std::vector<std::uint64_t> chainLengths;

    std::uint64_t inTable() const { return keys - negative; }
    std::uint64_t empty() const { return static_cast<std::uint64_t>(size) - used; }
    double load() const { return static_cast<double>(keys) / size; }
    // The empty buckets a uniform random hash would leave for the keys.
    double expectedEmpty() const;
    // pairs against what a uniform random hash would give for inTable() keys:
    // 1 is as good as random, larger is worse. Nothing when inTable() is 0.
    std::optional<double> uniformity() const;
    // The standard deviation of a uniform random hash's uniformity for the
    // same inTable() keys (random.h). Nothing when inTable() is 0.
    std::optional<double> uniformitySd() const;
    // How many uniformity standard deviations the hash lies from random
    // (positive above); 0 when the deviation is 0, as with one bucket or one
    // key, where every hash is as good as random.
    std::optional<double> deviationsFromRandom() const;
    // The keys compared, on average, to find a key that is in the table:
    // pairs / m, since finding the i-th key of a chain compares i keys.
    std::optional<double> lookupCost() const;
    // The same for a uniform random hash.
    std::optional<double> expectedLookupCost() const;
    // The distinct values a uniform random 32-bit hash would take over as
    // many keys.
    double expectedDistinct() const;

    bool operator==(const Spread&) const = default;
};

// Scratch space reused from one size to the next, so that a sweep over many
// sizes holds one set of buffers, sized by the keys, never by n alone.
struct SpreadScratch {
    std::vector<std::uint32_t> counters;                        // one per bucket, small n
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;  // (bucket, keys), large n
    std::vector<std::uint32_t> folded;                          // a divisor's, from a multiple's counters
};

// The measures of hash at n; when fullest is given, every bucket that holds
// keys is offered to it as it is counted.
Spread measureSpread(const KeyValues& values, Hash hash, std::int32_t n, SpreadScratch& scratch,
                     FullestKept* fullest = nullptr);

// The pieces of measureSpread that the sweep counts sizes with.
namespace measuring {

// A spread of no buckets counted yet.
Spread emptySpread(const KeyValues& values, Hash hash, std::int32_t n);

// Whether n is counted with a counter per bucket.
bool withCounters(const KeyValues& values, Hash hash, std::int32_t n);

// Fills counters with the keys of each of the n buckets; returns the keys of
// negative indexes, which lie in none.
std::uint64_t fillCounters(const KeyValues& values, Hash hash, std::int32_t n, std::vector<std::uint32_t>& counters);

// Adds the buckets of counters to spread, but for its chain lengths.
void addCounters(Spread& spread, const std::vector<std::uint32_t>& counters);

// The measures of measureSpread but for the chain lengths, left empty, as a
// sweep keeps them.
Spread measureFigures(const KeyValues& values, Hash hash, std::int32_t n, SpreadScratch& scratch);

}  // namespace measuring

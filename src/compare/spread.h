// How the keys spread over a table of n buckets under myHash and myHash2,
// measured against a uniform random hash. The numbers are computed here and
// printed elsewhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/hashing.h"

class KeySet;

// The value a hash reduces modulo n, shared by some number of keys: fold(s)
// for myHash, squareOfSum(s) for myHash2.
struct ValueCount {
    std::uint32_t value;
    std::uint32_t keys;
};

// One hash's distinct values over the keys, ascending: those that a single
// key has apart, since nearly every fold is, and a sweep streams them once
// per size.
struct HashValues {
    std::vector<std::uint32_t> single;
    std::vector<ValueCount> shared;

    std::size_t size() const { return single.size() + shared.size(); }
};

// What every size is measured from: each hash's distinct values with their
// key counts. Many keys share a value, so each size costs one reduction per
// value, not per key.
struct KeyValues {
    std::uint64_t words = 0;
    std::uint64_t keys = 0;
    HashValues folds;
    HashValues squares;         // the signed dividends, stored as their bits
    std::uint64_t wrapped = 0;  // the keys whose square wraps
    // Each key's fold and dividend in the order the keys first came, kept
    // only when asked for: they let a pass over the keys find each key's
    // bucket without hashing it again.
    std::vector<std::uint32_t> keyFolds, keySquares;

    const HashValues& of(Hash hash) const { return hash == Hash::myHash ? folds : squares; }
    const std::vector<std::uint32_t>& ofEachKey(Hash hash) const {
        return hash == Hash::myHash ? keyFolds : keySquares;
    }
};

// The values of the keys; with each key's own too, when keepEachKey.
KeyValues keyValues(const KeySet& keys, bool keepEachKey = false);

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
    // keys: n for myHash; for myHash2 those a square that does not wrap
    // reaches (reachableSquares in squares.h).
    std::uint64_t reachable;
    // The keys whose square wraps past 2147483647, which may land on any
    // bucket or below 0: myHash2's, whatever the size; 0 for myHash.
    std::uint64_t wrapped;
    // chainLengths[k]: the buckets holding exactly k keys, k from 0 to longest.
    std::vector<std::uint64_t> chainLengths;

    std::uint64_t inTable() const { return keys - negative; }
    std::uint64_t empty() const { return static_cast<std::uint64_t>(size) - used; }
    double load() const { return static_cast<double>(keys) / size; }
    // n (1 - 1/n)^keys: the empty buckets a uniform random hash would leave.
    double expectedEmpty() const;
    // pairs against what a uniform random hash would give for inTable() keys:
    // 1 is as good as random, larger is worse. Nothing when inTable() is 0.
    std::optional<double> uniformity() const;
    // The standard deviation of the uniformity of a uniform random hash for
    // the same m = inTable() keys in n buckets. Its colliding pairs C are a sum
    // of P = m(m-1)/2 pairwise independent indicators of chance p = 1/n, and
    // its uniformity is (m + C) / (m + P p), so the deviation is
    // sqrt(P p (1 - p)) / (m + P p). Nothing when m is 0.
    std::optional<double> uniformitySd() const;
    // How many uniformity standard deviations the hash lies from random
    // (positive above); 0 when the deviation is 0, as with one bucket or one
    // key, where every hash is as good as random.
    std::optional<double> deviationsFromRandom() const;
    // The keys compared, on average, to find a key that is in the table:
    // pairs / m, since finding the i-th key of a chain compares i keys.
    std::optional<double> lookupCost() const;
    // The same for a uniform random hash: 1 + (m - 1) / (2n).
    std::optional<double> expectedLookupCost() const;
    // 2^32 (1 - (1 - 2^-32)^keys): the distinct values a uniform random 32-bit
    // hash would take over as many keys.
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

Spread measureSpread(const KeyValues& values, Hash hash, std::int32_t n, SpreadScratch& scratch);

// A bucket and how many keys it holds.
struct BucketKeys {
    std::uint32_t bucket;
    std::uint64_t keys;

    bool operator==(const BucketKeys&) const = default;
};

// The count fullest buckets of hash at n, fullest first and ties to the lower
// bucket; a bucket that holds no key is never among them. Counts the buckets
// again as measureSpread does, in the same scratch space, so never with a
// table of n entries where measureSpread has none.
std::vector<BucketKeys> fullestBuckets(const KeyValues& values, Hash hash, std::int32_t n, std::uint64_t count,
                                       SpreadScratch& scratch);

// Runs work(0) on this thread and work(1) to work(threads - 1) on threads of
// their own. A thread that cannot be started, as when the process may have
// no more threads or no room for another stack, is not: work must share
// what is to be done among those that run, so that work(0) alone does it
// all. What any work throws, running out of memory above all, calls abandon,
// which must make the others return soon, and is thrown again here once all
// have returned: an exception that left a thread would abort the program.
void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work, const std::function<void()>& abandon);

// How many sizes of a list are measured so far, for a progress report to
// read while the threads count.
using SizesMeasured = std::atomic<std::uint64_t>;

// The spreads of one hash at each of sizes, in their order, as measureSpread
// gives them but for the chain lengths, which a list of sizes does not keep:
// each is left empty. A size that divides a larger one of the list is
// counted from the larger one's counters, at the cost of one addition per
// bucket in place of one reduction per value. The sizes are measured on up
// to threads threads, each with its own scratch space, fewer when the list
// is too short to gain; the spreads are the same for any number. progress,
// when given, counts each distinct size measured.
std::vector<Spread> measureSpreads(const KeyValues& values, Hash hash, std::span<const std::int32_t> sizes,
                                   unsigned threads = 1, SizesMeasured* progress = nullptr);

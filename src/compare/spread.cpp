#include "compare/spread.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "compare/keyset.h"
#include "core/hashing.h"
#include "core/squares.h"

namespace {

// Sizes up to this many buckets per distinct value, or small anyway, get one
// counter per bucket; larger ones sort the buckets hit instead, so that both
// time and memory follow the keys, not n.
constexpr std::uint64_t countersPerValue = 2;
constexpr std::uint64_t alwaysCounted = 1024;

// Sorts values ascending: three passes of a least-significant-digit radix
// sort on 11-bit digits, which on hundreds of thousands of keys takes a
// fraction of a comparison sort's time.
void radixSort(std::vector<std::uint32_t>& values) {
    constexpr int digitBits = 11;
    constexpr std::size_t digits = std::size_t{1} << digitBits;
    std::vector<std::uint32_t> sorted(values.size());
    for (int shift = 0; shift < 32; shift += digitBits) {
        std::vector<std::size_t> start(digits + 1, 0);
        for (const std::uint32_t value : values) {
            ++start[((value >> shift) & (digits - 1)) + 1];
        }
        for (std::size_t d = 0; d < digits; ++d) {
            start[d + 1] += start[d];
        }
        for (const std::uint32_t value : values) {
            sorted[start[(value >> shift) & (digits - 1)]++] = value;
        }
        values.swap(sorted);
    }
}

HashValues countValues(std::vector<std::uint32_t> values) {
    radixSort(values);
    HashValues counted;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i + 1;
        while (j < values.size() && values[j] == values[i]) ++j;
        if (j - i == 1) {
            counted.single.push_back(values[i]);
        } else {
            counted.shared.push_back({values[i], static_cast<std::uint32_t>(j - i)});
        }
        i = j;
    }
    return counted;
}

// Adds one bucket holding b keys to the measures.
void addBucket(Spread& spread, std::uint64_t b) {
    if (b >= spread.chainLengths.size()) {
        spread.chainLengths.resize(b + 1);
    }
    ++spread.chainLengths[b];
    spread.used += b > 0;
    spread.longest = std::max(spread.longest, b);
    spread.pairs += b * (b + 1) / 2;
}

// Calls onValue(value, keys) for every distinct value of one hash.
template <typename OnValue>
void forEachValue(const HashValues& values, OnValue&& onValue) {
    for (const std::uint32_t value : values.single) {
        onValue(value, 1);
    }
    for (const ValueCount& v : values.shared) {
        onValue(v.value, v.keys);
    }
}

// Calls onHit(bucket, keys) for every value that lands in a bucket, and
// counts the keys of the others (negative indexes) in spread.negative.
template <typename OnHit>
void forEachHit(const KeyValues& values, Hash hash, std::int32_t n, Spread& spread, OnHit&& onHit) {
    const Reduction reduction(hash, n);
    forEachValue(values.of(hash), [&](std::uint32_t value, std::uint32_t keys) {
        const std::int32_t index = reduction(value);
        if (index < 0) {
            spread.negative += keys;
        } else {
            onHit(static_cast<std::uint32_t>(index), keys);
        }
    });
}

void addCounters(Spread& spread, const std::vector<std::uint32_t>& counters) {
    for (const std::uint32_t b : counters) {
        addBucket(spread, b);
    }
}

// The keys of each of the n buckets, in counters; those of negative indexes
// in spread.negative.
void fillCounters(const KeyValues& values, Hash hash, std::int32_t n, Spread& spread,
                  std::vector<std::uint32_t>& counters) {
    counters.assign(static_cast<std::size_t>(n), 0);
    forEachHit(values, hash, n, spread, [&](std::uint32_t bucket, std::uint32_t keys) { counters[bucket] += keys; });
}

void countWithCounters(const KeyValues& values, Hash hash, std::int32_t n, Spread& spread,
                       std::vector<std::uint32_t>& counters) {
    fillCounters(values, hash, n, spread, counters);
    addCounters(spread, counters);
}

// The counters of d buckets from those of a multiple of d: when d divides n,
// x % d is (x % n) % d, so bucket j of d holds the buckets j, j + d, ... of n.
void foldCounters(const std::vector<std::uint32_t>& multiple, std::int32_t d, std::vector<std::uint32_t>& counters) {
    counters.assign(static_cast<std::size_t>(d), 0);
    std::size_t j = 0;
    for (const std::uint32_t b : multiple) {
        counters[j] += b;
        j = j + 1 == counters.size() ? 0 : j + 1;
    }
}

// Calls onDivisor(d) for every divisor d of n below n.
template <typename OnDivisor>
void forEachProperDivisor(std::int32_t n, OnDivisor&& onDivisor) {
    for (std::int32_t k = 1; k <= n / k; ++k) {
        if (n % k != 0) {
            continue;
        }
        if (k < n) {
            onDivisor(k);
        }
        if (n / k != k && k > 1) {
            onDivisor(n / k);
        }
    }
}

// Calls onBucket(bucket, keys) for every bucket a value lands in, in bucket
// order, by sorting the values' buckets in hits: memory follows the values,
// not n. The keys of negative indexes go to spread.negative.
template <typename OnBucket>
void forEachBucketBySorting(const KeyValues& values, Hash hash, std::int32_t n, Spread& spread,
                            std::vector<std::pair<std::uint32_t, std::uint32_t>>& hits, OnBucket&& onBucket) {
    hits.clear();
    forEachHit(values, hash, n, spread,
               [&](std::uint32_t bucket, std::uint32_t keys) { hits.emplace_back(bucket, keys); });
    std::sort(hits.begin(), hits.end());
    for (std::size_t i = 0; i < hits.size();) {
        const std::uint32_t bucket = hits[i].first;
        std::uint64_t keys = 0;
        for (; i < hits.size() && hits[i].first == bucket; ++i) keys += hits[i].second;
        onBucket(bucket, keys);
    }
}

void countBySorting(const KeyValues& values, Hash hash, std::int32_t n, Spread& spread,
                    std::vector<std::pair<std::uint32_t, std::uint32_t>>& hits) {
    forEachBucketBySorting(values, hash, n, spread, hits,
                           [&](std::uint32_t, std::uint64_t keys) { addBucket(spread, keys); });
    if (spread.chainLengths.empty()) spread.chainLengths.resize(1);
    spread.chainLengths[0] = static_cast<std::uint64_t>(n) - spread.used;
}

}  // namespace

KeyValues keyValues(const KeySet& keys, bool keepEachKey) {
    std::vector<std::uint32_t> folds, squares;
    folds.reserve(keys.keys());
    squares.reserve(keys.keys());
    std::uint64_t wrapped = 0;
    keys.forEachKey([&](std::string_view key) {
        folds.push_back(fold(key));
        const std::int32_t sum = byteSum(key);
        squares.push_back(static_cast<std::uint32_t>(squareOfByteSum(sum)));
        wrapped += squareWraps(sum);
    });
    KeyValues values;
    values.wrapped = wrapped;
    values.words = keys.words();
    values.keys = keys.keys();
    if (keepEachKey) {
        values.keyFolds = folds;
        values.keySquares = squares;
    }
    values.folds = countValues(std::move(folds));
    values.squares = countValues(std::move(squares));
    return values;
}

double Spread::expectedEmpty() const {
    const double n = size;
    if (keys == 0) {
        return n;
    }
    return n * std::exp(static_cast<double>(keys) * std::log1p(-1.0 / n));
}

std::optional<double> Spread::uniformity() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    const double m = static_cast<double>(inTable()), n = size;
    return static_cast<double>(pairs) / ((m / (2 * n)) * (m + 2 * n - 1));
}

std::optional<double> Spread::uniformitySd() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    const double m = static_cast<double>(inTable()), p = 1.0 / size;
    const double pairsOfKeys = m * (m - 1) / 2;
    return std::sqrt(pairsOfKeys * p * (1 - p)) / (m + pairsOfKeys * p);
}

std::optional<double> Spread::deviationsFromRandom() const {
    const std::optional<double> u = uniformity(), sd = uniformitySd();
    if (!u || !sd) {
        return std::nullopt;
    }
    return *sd > 0 ? (*u - 1) / *sd : 0.0;
}

std::optional<double> Spread::lookupCost() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    return static_cast<double>(pairs) / static_cast<double>(inTable());
}

std::optional<double> Spread::expectedLookupCost() const {
    if (inTable() == 0) {
        return std::nullopt;
    }
    return 1 + (static_cast<double>(inTable()) - 1) / (2.0 * size);
}

double Spread::expectedDistinct() const {
    constexpr double values = 4294967296.0;
    return -values * std::expm1(static_cast<double>(keys) * std::log1p(-1 / values));
}

namespace {

Spread emptySpread(const KeyValues& values, Hash hash, std::int32_t n) {
    return {.hash = hash,
            .size = n,
            .words = values.words,
            .keys = values.keys,
            .negative = 0,
            .used = 0,
            .longest = 0,
            .pairs = 0,
            .distinctValues = values.of(hash).size(),
            .reachable = hash == Hash::myHash ? static_cast<std::uint64_t>(n) : reachableSquares(n),
            .wrapped = hash == Hash::myHash ? 0 : values.wrapped,
            .chainLengths = {}};
}

bool countedWithCounters(const KeyValues& values, Hash hash, std::int32_t n) {
    const auto buckets = static_cast<std::uint64_t>(n);
    return buckets <= alwaysCounted || buckets <= countersPerValue * values.of(hash).size();
}

// Whether n is counted with counters, to be folded to the counters of its
// divisors: folding n counters beats a pass over the values when there are
// fewer of them. myHash2 is never folded: its negative indexes do not fold,
// and it has few values anyway.
bool foldsToDivisors(const KeyValues& values, Hash hash, std::int32_t n) {
    return hash == Hash::myHash && static_cast<std::uint64_t>(n) < values.of(hash).size();
}

}  // namespace

Spread measureSpread(const KeyValues& values, Hash hash, std::int32_t n, SpreadScratch& scratch) {
    Spread spread = emptySpread(values, hash, n);
    if (countedWithCounters(values, hash, n)) {
        countWithCounters(values, hash, n, spread, scratch.counters);
    } else {
        countBySorting(values, hash, n, spread, scratch.hits);
    }
    return spread;
}

namespace {

// One list of sizes being measured, by one thread or several. The distinct
// sizes stand largest first, so that a size is taken before its divisors,
// which are then counted from its counters at once. Each size is claimed by
// the one thread that measures it, directly or by folding a multiple's
// counters: both give the same spread, so the results never depend on how
// many threads there are or which came first.
class SizeList {
public:
    SizeList(const KeyValues& values, Hash hash, std::span<const std::int32_t> sizes, SizesMeasured* progress)
        : values_(values), hash_(hash), distinct_(sizes.begin(), sizes.end()), progress_(progress) {
        std::sort(distinct_.begin(), distinct_.end(), std::greater<>());
        distinct_.erase(std::unique(distinct_.begin(), distinct_.end()), distinct_.end());
        measured_.resize(distinct_.size());
        claimed_ = std::make_unique<std::atomic<bool>[]>(distinct_.size());
    }

    std::size_t size() const { return distinct_.size(); }

    // Takes sizes and measures them until none is left, or until abandon()
    // says that the list will not be finished.
    void work(SpreadScratch& scratch) {
        for (std::size_t i; !abandoned_.load(std::memory_order_relaxed) &&
                            (i = next_.fetch_add(1, std::memory_order_relaxed)) < distinct_.size();) {
            if (claim(i)) measure(i, scratch);
        }
    }

    // Stops every thread at its next size: one of them has failed.
    void abandon() { abandoned_.store(true, std::memory_order_relaxed); }

    // The spreads in the order of sizes, once every thread has finished.
    std::vector<Spread> inOrder(std::span<const std::int32_t> sizes) const {
        std::vector<Spread> spreads;
        spreads.reserve(sizes.size());
        for (const std::int32_t n : sizes) spreads.push_back(*measured_[positionOf(n)]);
        return spreads;
    }

private:
    bool claim(std::size_t i) { return !claimed_[i].exchange(true, std::memory_order_relaxed); }

    // Where n stands among the distinct sizes, or size() when it is not one.
    std::size_t positionOf(std::int32_t n) const {
        const auto at = std::lower_bound(distinct_.begin(), distinct_.end(), n, std::greater<>());
        return at != distinct_.end() && *at == n ? static_cast<std::size_t>(at - distinct_.begin()) : size();
    }

    void keep(std::size_t i, Spread spread) {
        spread.chainLengths = std::vector<std::uint64_t>();  // frees them, as clear() would not
        measured_[i] = std::move(spread);
        if (progress_ != nullptr) progress_->fetch_add(1, std::memory_order_relaxed);
    }

    void measure(std::size_t i, SpreadScratch& scratch) {
        const std::int32_t n = distinct_[i];
        if (!foldsToDivisors(values_, hash_, n)) {
            keep(i, measureSpread(values_, hash_, n, scratch));
            return;
        }
        Spread spread = emptySpread(values_, hash_, n);
        countWithCounters(values_, hash_, n, spread, scratch.counters);
        keep(i, std::move(spread));
        forEachProperDivisor(n, [&](std::int32_t d) {
            const std::size_t at = positionOf(d);
            if (at == size() || !claim(at)) return;
            Spread folded = emptySpread(values_, hash_, d);
            foldCounters(scratch.counters, d, scratch.folded);
            addCounters(folded, scratch.folded);
            keep(at, std::move(folded));
        });
    }

    const KeyValues& values_;
    Hash hash_;
    std::vector<std::int32_t> distinct_;
    std::vector<std::optional<Spread>> measured_;  // each written by the one thread that claimed it
    std::unique_ptr<std::atomic<bool>[]> claimed_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> abandoned_{false};
    SizesMeasured* progress_;
};

// Below this much work a thread costs more than it saves: about a
// millisecond of reductions.
constexpr std::uint64_t workPerThread = std::uint64_t{1} << 20;

}  // namespace

void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work, const std::function<void()>& abandon) {
    std::mutex failure;
    std::exception_ptr thrown;
    const auto guarded = [&](unsigned t) {
        try {
            work(t);
        } catch (...) {
            abandon();
            const std::lock_guard lock(failure);
            if (!thrown) thrown = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(guarded, t);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: those running share the rest
        }
    }
    guarded(0);
    for (std::thread& helper : helpers) helper.join();
    if (thrown) std::rethrow_exception(thrown);
}

std::vector<Spread> measureSpreads(const KeyValues& values, Hash hash, std::span<const std::int32_t> sizes,
                                   unsigned threads, SizesMeasured* progress) {
    SizeList list(values, hash, sizes, progress);
    const std::uint64_t work = list.size() * std::max<std::uint64_t>(values.of(hash).size(), 1);
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>(work / workPerThread, 1, std::max(threads, 1u)));
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, list.size()));
    std::vector<SpreadScratch> scratch(std::max(threads, 1u));  // one set of counters per thread
    runOnThreads(
        static_cast<unsigned>(scratch.size()), [&](unsigned t) { list.work(scratch[t]); }, [&] { list.abandon(); });
    return list.inOrder(sizes);
}

namespace {

// Fuller first, then the lower bucket.
bool fuller(const BucketKeys& a, const BucketKeys& b) {
    return a.keys != b.keys ? a.keys > b.keys : a.bucket < b.bucket;
}

// Keeps the count fullest of the buckets offered, in a heap whose top is the
// least full of them.
class FullestKept {
public:
    explicit FullestKept(std::uint64_t count) : count_(count) {}

    void offer(BucketKeys bucket) {
        if (bucket.keys == 0) {
            return;
        }
        if (kept_.size() < count_) {
            kept_.push_back(bucket);
            std::push_heap(kept_.begin(), kept_.end(), fuller);
        } else if (fuller(bucket, kept_.front())) {
            std::pop_heap(kept_.begin(), kept_.end(), fuller);
            kept_.back() = bucket;
            std::push_heap(kept_.begin(), kept_.end(), fuller);
        }
    }

    std::vector<BucketKeys> fullestFirst() && {
        std::sort(kept_.begin(), kept_.end(), fuller);
        return std::move(kept_);
    }

private:
    std::uint64_t count_;
    std::vector<BucketKeys> kept_;
};

}  // namespace

std::vector<BucketKeys> fullestBuckets(const KeyValues& values, Hash hash, std::int32_t n, std::uint64_t count,
                                       SpreadScratch& scratch) {
    FullestKept kept(count);
    Spread ignored = emptySpread(values, hash, n);  // forEachHit counts the negative keys in it
    if (countedWithCounters(values, hash, n)) {
        fillCounters(values, hash, n, ignored, scratch.counters);
        for (std::size_t b = 0; b < scratch.counters.size(); ++b) {
            kept.offer({static_cast<std::uint32_t>(b), scratch.counters[b]});
        }
    } else {
        forEachBucketBySorting(values, hash, n, ignored, scratch.hits, [&](std::uint32_t bucket, std::uint64_t keys) {
            kept.offer({bucket, keys});
        });
    }
    return std::move(kept).fullestFirst();
}

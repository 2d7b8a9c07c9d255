#include "compare/sweep.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "compare/threads.h"

namespace {

// About a millisecond of reductions: less work than this per thread is not
// worth one.
constexpr std::uint64_t workPerThread = std::uint64_t{1} << 20;

// The counters of d buckets from those of a multiple of d.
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

// Whether hash at n is counted with counters to be folded to its divisors:
// never a hash that reduces signed, whose negative indexes do not fold.
bool foldsToDivisors(const KeyValues& values, Hash hash, std::int32_t n) {
    return !reducesSigned(hash) && static_cast<std::uint64_t>(n) < values.of(hash).size();
}

// Sizes that go together into one share, and the work of measuring them.
struct SizeGroup {
    std::vector<std::int32_t> sizes;
    std::uint64_t work;
};

// The groups dealt out into count shares: the most work first, each to the
// share with the least so far.
std::vector<std::vector<std::int32_t>> dealt(std::vector<SizeGroup> groups, std::size_t count) {
    std::sort(groups.begin(), groups.end(), [](const SizeGroup& a, const SizeGroup& b) { return a.work > b.work; });
    std::vector<std::vector<std::int32_t>> shares(count);
    std::vector<std::uint64_t> load(count);
    for (const SizeGroup& group : groups) {
        const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[least] += group.work;
        shares[least].insert(shares[least].end(), group.sizes.begin(), group.sizes.end());
    }
    return shares;
}

}  // namespace

Sweep::Sweep(const KeyValues& values, std::span<const Hash> hashes, std::span<const std::int32_t> sizes)
    : values_(values), hashes_(hashes.begin(), hashes.end()), sizes_(sizes), distinct_(sizes.begin(), sizes.end()) {
    assert(std::all_of(sizes.begin(), sizes.end(), [](std::int32_t n) { return n >= 1; }));
    std::sort(distinct_.begin(), distinct_.end(), std::greater<>());
    distinct_.erase(std::unique(distinct_.begin(), distinct_.end()), distinct_.end());
    measured_.resize(hashes_.size() * distinct_.size());
    claimed_ = std::make_unique<std::atomic<bool>[]>(measured_.size());
}

Sweep::~Sweep() = default;

std::size_t Sweep::positionOf(std::int32_t n) const {
    const auto at = std::lower_bound(distinct_.begin(), distinct_.end(), n, std::greater<>());
    return at != distinct_.end() && *at == n ? static_cast<std::size_t>(at - distinct_.begin()) : distinct_.size();
}

bool Sweep::claim(std::size_t place) {
    return !claimed_[place].exchange(true, std::memory_order_relaxed);
}

void Sweep::keep(std::size_t place, Spread spread) {
    measured_[place] = std::move(spread);
    if (progress_ != nullptr) progress_->fetch_add(1, std::memory_order_relaxed);
    if (onMeasured_) onMeasured_();
}

bool Sweep::work(SpreadScratch& scratch) {
    try {
        for (std::size_t place; !abandoned_.load(std::memory_order_relaxed) &&
                                (place = next_.fetch_add(1, std::memory_order_relaxed)) < measured_.size();) {
            if (claim(place)) measurePlace(place, scratch);
        }
        return true;
    } catch (const std::bad_alloc&) {
        scratch = SpreadScratch();  // for the threads left
        return false;
    }
}

bool Sweep::reopenUnmeasured() {
    bool any = false;
    for (std::size_t place = 0; place < measured_.size(); ++place) {
        if (measured_[place]) continue;
        claimed_[place].store(false, std::memory_order_relaxed);
        any = true;
    }
    next_.store(0, std::memory_order_relaxed);
    return any;
}

void Sweep::measurePlace(std::size_t place, SpreadScratch& scratch) {
    const std::size_t h = place % hashes_.size();
    const Hash hash = hashes_[h];
    const std::int32_t n = distinct_[place / hashes_.size()];
    if (!foldsToDivisors(values_, hash, n)) {
        keep(place, measuring::measureFigures(values_, hash, n, scratch));
        return;
    }
    Spread spread = measuring::emptySpread(values_, hash, n);
    spread.negative = measuring::fillCounters(values_, hash, n, scratch.counters);
    measuring::addCounters(spread, scratch.counters);
    keep(place, std::move(spread));
    forEachProperDivisor(n, [&](std::int32_t d) {
        const std::size_t at = positionOf(d);
        if (at == distinct_.size() || !claim(placeOf(at, h))) return;
        Spread folded = measuring::emptySpread(values_, hash, d);
        foldCounters(scratch.counters, d, scratch.folded);
        measuring::addCounters(folded, scratch.folded);
        keep(placeOf(at, h), std::move(folded));
    });
}

std::vector<std::vector<Spread>> Sweep::measure(unsigned threads, SizesMeasured* progress,
                                                std::function<void()> onMeasured) {
    progress_ = progress;
    onMeasured_ = std::move(onMeasured);
    std::uint64_t work = 0;
    for (const Hash hash : hashes_) {
        work += distinct_.size() * std::max<std::uint64_t>(values_.of(hash).size(), 1);
    }
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>(work / workPerThread, 1, std::max(threads, 1u)));
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, measured_.size()));
    std::vector<SpreadScratch> scratch(std::max(threads, 1u));  // one set of counters per thread
    // Rounds, each on the threads that did not run out of memory in the one
    // before, one at least, until every place is measured or the last
    // thread runs out too.
    for (auto running = static_cast<unsigned>(scratch.size());;) {
        std::atomic<unsigned> ranOut{0};
        runOnThreads(
            running, [&](unsigned t) { ranOut.fetch_add(this->work(scratch[t]) ? 0 : 1, std::memory_order_relaxed); },
            [&] { abandoned_.store(true, std::memory_order_relaxed); });
        if (!reopenUnmeasured()) break;
        if (running == 1) throw std::bad_alloc();
        running = std::max(running - ranOut.load(std::memory_order_relaxed), 1u);
    }
    return *spreads();
}

std::optional<std::vector<std::vector<Spread>>> Sweep::spreads() const {
    if (!std::all_of(measured_.begin(), measured_.end(),
                     [](const std::optional<Spread>& s) { return s.has_value(); })) {
        return std::nullopt;
    }
    std::vector<std::vector<Spread>> spreads(hashes_.size());
    for (std::size_t h = 0; h < spreads.size(); ++h) {
        spreads[h].reserve(sizes_.size());
        for (const std::int32_t n : sizes_) spreads[h].push_back(*measured_[placeOf(positionOf(n), h)]);
    }
    return spreads;
}

bool Sweep::take(Spread spread) {
    const auto hash = std::find(hashes_.begin(), hashes_.end(), spread.hash);
    const std::size_t position = positionOf(spread.size);
    if (hash == hashes_.end() || position == distinct_.size()) return false;
    const std::size_t place = placeOf(position, static_cast<std::size_t>(hash - hashes_.begin()));
    claimed_[place].store(true, std::memory_order_relaxed);
    measured_[place] = std::move(spread);
    return true;
}

std::uint64_t Sweep::workOf(std::int32_t n, std::optional<std::int32_t> multiple) const {
    std::uint64_t work = 0;
    for (const Hash hash : hashes_) {
        const std::uint64_t values = values_.of(hash).size();
        const bool folded = multiple && foldsToDivisors(values_, hash, *multiple);
        work += folded ? static_cast<std::uint64_t>(*multiple) + static_cast<std::uint64_t>(n)
                       : std::max<std::uint64_t>(values, 1) +
                             std::min<std::uint64_t>(static_cast<std::uint64_t>(n), values);
    }
    return work;
}

std::vector<std::vector<std::int32_t>> Sweep::shares(unsigned most, std::uint64_t workEach) const {
    // Groups, largest first: a size no other is a multiple of, and those of
    // its divisors that no larger size took, which it folds to.
    std::vector<SizeGroup> groups;
    std::vector<bool> grouped(distinct_.size());
    for (std::size_t at = 0; at < distinct_.size(); ++at) {
        if (grouped[at]) continue;
        const std::int32_t n = distinct_[at];
        SizeGroup group{{n}, workOf(n, std::nullopt)};
        const bool folds =
            std::any_of(hashes_.begin(), hashes_.end(), [&](Hash hash) { return foldsToDivisors(values_, hash, n); });
        if (folds) {
            forEachProperDivisor(n, [&](std::int32_t d) {
                const std::size_t position = positionOf(d);
                if (position == distinct_.size() || grouped[position]) return;
                grouped[position] = true;
                group.sizes.push_back(d);
                group.work += workOf(d, n);
            });
        }
        groups.push_back(std::move(group));
    }
    std::uint64_t work = 0;
    for (const SizeGroup& group : groups) work += group.work;
    // One share for each workEach of work, up to most, and no more than there are groups.
    const std::uint64_t worth =
        std::clamp<std::uint64_t>(work / std::max<std::uint64_t>(workEach, 1), 1, std::max(most, 1u));
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(worth, std::max<std::size_t>(groups.size(), 1)));
    return dealt(std::move(groups), count);
}

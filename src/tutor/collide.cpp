#include "tutor/collide.h"

#include <algorithm>
#include <deque>

#include "core/format.h"
#include "tutor/link.h"

namespace tutor {

namespace {

constexpr bool isAscii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

// A byte a trade may leave in a word: a visible ASCII byte, never
// whitespace, never one of 0x80 and above.
constexpr bool visible(int byte) {
    return byte >= 0x21 && byte <= 0x7E;
}

// The run of ASCII codes a byte may move within when another byte gives it
// one and the sum stays: its own letters or digits; none for any other.
struct Run {
    char first, last;
};
std::optional<Run> runOf(char byte) {
    for (const Run run : {Run{'a', 'z'}, Run{'A', 'Z'}, Run{'0', '9'}}) {
        if (byte >= run.first && byte <= run.last) return run;
    }
    return std::nullopt;
}

// Every order of the word's ASCII bytes, each within its lane when
// withinLanes, its other bytes where they stand: each lane's bytes (or all
// of them) go through their permutations in turn, as an odometer's wheels.
void orders(std::string_view word, bool withinLanes, const Offer& offer) {
    const std::size_t wheels = withinLanes ? 4 : 1;
    std::vector<std::vector<std::size_t>> positions(wheels);
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (isAscii(word[i])) positions[withinLanes ? i % 4 : 0].push_back(i);
    }
    std::vector<std::string> bytes(wheels);
    for (std::size_t w = 0; w < wheels; ++w) {
        for (const std::size_t i : positions[w]) bytes[w] += word[i];
        std::sort(bytes[w].begin(), bytes[w].end());
    }
    std::string made(word);
    for (;;) {
        for (std::size_t w = 0; w < wheels; ++w) {
            for (std::size_t k = 0; k < positions[w].size(); ++k) made[positions[w][k]] = bytes[w][k];
        }
        if (made != word && !offer(made)) return;
        std::size_t w = 0;
        while (w < wheels && !std::next_permutation(bytes[w].begin(), bytes[w].end())) ++w;
        if (w == wheels) return;
    }
}

// Breadth first from word over what trades makes of each word reached:
// trades(from, reach) calls reach with each word one trade away. Each word
// reached is offered once, when it is wanted.
template <typename Trades, typename Wanted>
void breadthFirst(std::string_view word, Trades&& trades, Wanted&& wanted, const Offer& offer) {
    std::unordered_set<std::string> seen{std::string(word)};
    std::deque<std::string> next{std::string(word)};
    bool more = true;
    while (more && !next.empty()) {
        const std::string from = std::move(next.front());
        next.pop_front();
        trades(from, [&](const std::string& made) {
            if (!more || !seen.insert(made).second) return;
            next.push_back(made);
            if (wanted(made)) more = offer(made);
        });
    }
}

// Words of the same byte sum and length: one byte raised by 1 and another
// lowered by 1, each kept within its run of letters or digits, so that the
// signed and the unsigned sum both stay. The word's anagrams are the bytes
// cause's, and not offered.
void sameSums(std::string_view word, const Offer& offer) {
    std::string sorted(word);
    std::sort(sorted.begin(), sorted.end());
    const auto trades = [](const std::string& from, const auto& reach) {
        for (std::size_t up = 0; up < from.size(); ++up) {
            const std::optional<Run> upRun = runOf(from[up]);
            if (!upRun || from[up] == upRun->last) continue;
            for (std::size_t down = 0; down < from.size(); ++down) {
                const std::optional<Run> downRun = runOf(from[down]);
                if (down == up || !downRun || from[down] == downRun->first) continue;
                std::string made = from;
                ++made[up];
                --made[down];
                reach(made);
            }
        }
    };
    const auto notAnAnagram = [&](const std::string& made) {
        std::string bytes = made;
        std::sort(bytes.begin(), bytes.end());
        return bytes != sorted;
    };
    breadthFirst(word, trades, notAnAnagram, offer);
}

// Words of the same value under h = trade h + b: two neighbouring ASCII
// bytes c d as c+1 d-trade, or c-1 d+trade, each left visible.
void pairTrades(std::string_view word, std::uint32_t trade, const Offer& offer) {
    const int t = static_cast<int>(trade);
    const auto trades = [t](const std::string& from, const auto& reach) {
        for (std::size_t i = 0; i + 1 < from.size(); ++i) {
            if (!isAscii(from[i]) || !isAscii(from[i + 1])) continue;
            const int c = static_cast<unsigned char>(from[i]), d = static_cast<unsigned char>(from[i + 1]);
            for (const int step : {1, -1}) {
                if (!visible(c + step) || !visible(d - step * t)) continue;
                std::string made = from;
                made[i] = static_cast<char>(c + step);
                made[i + 1] = static_cast<char>(d - step * t);
                reach(made);
            }
        }
    };
    breadthFirst(
        word, trades, [](const std::string&) { return true; }, offer);
}

}  // namespace

std::string whyOf(Cause cause, Hash hash) {
    const HashTraits& traits = traitsOf(hash);
    const std::string name(traits.name);
    switch (cause) {
    case Cause::bytes:
        return traits.orderBlind
                   ? "The same bytes in another order: " + name +
                         " adds each byte wherever it stands, so every order of them gives the same value."
                   : "The same bytes in another order, each kept in its lane (its position mod 4): " + name +
                         " shifts each byte by its lane alone, so such an order gives the same value.";
    case Cause::sum:
        return "Other bytes of the same sum: " + name +
               "'s value is made from the bytes' sum alone, so a word of the same sum has the same value.";
    case Cause::pairs: {
        const std::string t = decimal(traits.pairTrade);
        return "Two neighbouring bytes c d traded for c+1 d-" + t + ": " + name + "'s h = " + t +
               " h + b counts them as " + t +
               "c + d, which the trade leaves as it was, so the value is the same "
               "(Aa and BB).";
    }
    case Cause::search:
        return "Found by trying candidates: its value is another, but it leaves the same remainder modulo the size, "
               "and the remainder alone picks the bucket.";
    }
    return "";
}

void makeWords(Cause cause, Hash hash, std::string_view word, const Offer& offer) {
    const HashTraits& traits = traitsOf(hash);
    switch (cause) {
    case Cause::bytes: orders(word, !traits.orderBlind, offer); return;
    case Cause::sum: sameSums(word, offer); return;
    case Cause::pairs: pairTrades(word, traits.pairTrade, offer); return;
    case Cause::search: return;  // a search tries candidates, and makes nothing
    }
}

std::string_view MadeUpWords::next() {
    constexpr std::size_t batch = 4096;
    if (at_ == batch_.size()) {
        batch_ = practiceWords(seed_++, batch);
        at_ = 0;
    }
    return batch_[at_++];
}

Candidates madeUpCandidates() {
    return [](const std::function<bool(std::string_view)>& offer) {
        MadeUpWords words;
        while (offer(words.next())) {
        }
    };
}

namespace {

// Up to mostListed words of each cause, in the order found; the search's
// tries counted in tried.
std::array<std::vector<std::string>, causes.size()> wordsByCause(std::string_view word, Hash hash, std::int32_t n,
                                                                 std::int32_t bucket, const Candidates& candidates,
                                                                 std::uint64_t tries, std::uint64_t& tried) {
    std::array<std::vector<std::string>, causes.size()> found;
    for (const CauseTraits& cause : causes) {
        if (!holds(cause.cause, hash) || !cause.keepsTheValue) continue;
        std::vector<std::string>& words = found[static_cast<std::size_t>(cause.cause)];
        makeWords(cause.cause, hash, word, [&](const std::string& made) {
            if (bucketOf(hash, made, n) == bucket) words.push_back(made);
            return words.size() < mostListed;
        });
    }
    std::vector<std::string>& searched = found[static_cast<std::size_t>(Cause::search)];
    const std::uint32_t value = hashValue(hash, word);
    candidates([&](std::string_view candidate) {
        if (tried >= tries) return false;
        ++tried;
        if (candidate != word && bucketOf(hash, candidate, n) == bucket && hashValue(hash, candidate) != value &&
            std::find(searched.begin(), searched.end(), candidate) == searched.end()) {
            searched.emplace_back(candidate);
        }
        return searched.size() < mostListed && tried < tries;
    });
    return found;
}

}  // namespace

Collisions collisionsWith(std::string_view word, Hash hash, std::int32_t n, const Candidates& candidates,
                          std::uint64_t tries) {
    Collisions collisions{std::string(word), hash, n, bucketOf(hash, word, n), {}, 0};
    if (!hasBucket(collisions.bucket)) return collisions;
    const auto found = wordsByCause(word, hash, n, collisions.bucket, candidates, tries, collisions.tried);
    // The room goes round the causes, a word to each that has one left, so
    // that each cause found shows.
    std::array<std::size_t, causes.size()> shares{};
    for (std::size_t listed = 0, given = 1; listed < mostListed && given > 0;) {
        given = 0;
        for (std::size_t c = 0; c < causes.size() && listed < mostListed; ++c) {
            if (shares[c] < found[c].size()) {
                ++shares[c];
                ++listed;
                ++given;
            }
        }
    }
    for (std::size_t c = 0; c < causes.size(); ++c) {
        for (std::size_t i = 0; i < shares[c]; ++i) collisions.words.push_back({found[c][i], causes[c].cause});
    }
    return collisions;
}

FloodWords::FloodWords(Hash hash, std::int32_t n, std::size_t count)
    : hash_(hash), n_(n), count_(std::clamp<std::size_t>(count, 1, mostFlooded)),
      bucket_(bucketOf(hash, floodSeed, n)) {
    take(std::string(floodSeed), std::nullopt);
    for (const CauseTraits& cause : causes) {
        if (complete()) return;
        if (holds(cause.cause, hash) && cause.keepsTheValue) {
            makeWords(cause.cause, hash, floodSeed, [&](const std::string& made) { return take(made, cause.cause); });
        }
    }
}

std::size_t FloodWords::ofCause(Cause cause, std::size_t among) const {
    std::size_t before = 1;  // floodSeed
    for (const CauseTraits& c : causes) {
        const std::size_t made = ofCause_[static_cast<std::size_t>(c.cause)];
        if (c.cause == cause) return std::min(made, among - std::min(among, before));
        before += made;
    }
    return 0;
}

bool FloodWords::take(const std::string& word, std::optional<Cause> cause) {
    if (bucketOf(hash_, word, n_) == bucket_ && listed_.insert(word).second) {
        words_.push_back(word);
        if (cause) ++ofCause_[static_cast<std::size_t>(*cause)];
    }
    return !complete();
}

void FloodWords::search(std::uint64_t tries) {
    for (std::uint64_t t = 0; t < tries && !complete(); ++t) {
        ++tried_;
        take(std::string(candidates_.next()), Cause::search);
    }
}

std::vector<std::string> randomWords(std::size_t count) {
    // A seed far from the search's, whose made-up words it would take 2^32 batches to reach.
    MadeUpWords made(std::uint64_t{1} << 32);
    std::unordered_set<std::string> seen;
    std::vector<std::string> words;
    while (words.size() < count) {
        std::string word(made.next());
        if (seen.insert(word).second) words.push_back(std::move(word));
    }
    return words;
}

}  // namespace tutor

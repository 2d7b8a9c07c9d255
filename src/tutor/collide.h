// Words that collide with a word, each with its cause, and a flood: many
// words chosen to share one bucket, beside as many made up at random.
//
// A cause is a row of causes: what makes its words collide, and whether a
// hash has it, asked of the hash's traits (core/hashing.h), never of its
// name. Three causes leave the hash's whole value as it was, so that their
// words collide at every size:
//   - bytes: the same bytes in another order, every order for an
//     order-blind hash (myHash2, sum), for a lane-blind one (myHash) an
//     order that keeps each byte in its lane;
//   - sum: other bytes of the same sum, for a hash of the sum alone
//     (myHash2, sum);
//   - pairs: two neighbouring bytes c d traded for c+1 d-31, for a hash of
//     h = 31 h + b (poly31), at any position of the word, and again at
//     another;
// and one, search, holds for every hash: a candidate tried that leaves the
// same remainder with another value. The words of the first three are made
// from the word itself, changing only its bytes below 0x80 and keeping each
// a visible ASCII byte, so that a word of UTF-8 stays one and no word made
// holds whitespace. A search's candidates are a word list's distinct words,
// or, with none, made-up words like the practice's (tutor/link.h). Every
// word listed is checked with the hash's own bucketOf.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/hashing.h"

namespace tutor {

enum class Cause { bytes, sum, pairs, search };

struct CauseTraits {
    Cause cause;
    std::string_view name;  // as the page's data-cause names it
    bool (*holdsFor)(const HashTraits& traits);
    bool keepsTheValue;  // its words have the word's whole value, and collide at every size
};

inline constexpr std::array<CauseTraits, 4> causes = {{
    {Cause::bytes, "bytes", [](const HashTraits& t) { return t.laneBlind; }, true},
    {Cause::sum, "sum", [](const HashTraits& t) { return t.sumAlone; }, true},
    {Cause::pairs, "pairs", [](const HashTraits& t) { return t.pairTrade != 0; }, true},
    {Cause::search, "search", [](const HashTraits&) { return true; }, false},
}};

constexpr const CauseTraits& traitsOf(Cause cause) {
    return causes[static_cast<std::size_t>(cause)];
}

// Whether words of the cause collide under hash.
constexpr bool holds(Cause cause, Hash hash) {
    return traitsOf(cause).holdsFor(traitsOf(hash));
}

// The one sentence that says why words of the cause collide under hash.
std::string whyOf(Cause cause, Hash hash);

// Offered each word a cause makes, in order, until it returns false.
using Offer = std::function<bool(const std::string& word)>;

// The words of a cause that keeps the value, made from word under hash (a
// cause that holds for it), in the order they are made; never word itself.
void makeWords(Cause cause, Hash hash, std::string_view word, const Offer& offer);

// Made-up words like the practice's, one at a time: those of
// practiceWords's seeds first, first + 1, ..., a batch of each.
class MadeUpWords {
public:
    explicit MadeUpWords(std::uint64_t first = 0) : seed_(first) {}
    std::string_view next();

private:
    std::uint64_t seed_;
    std::vector<std::string> batch_;
    std::size_t at_ = 0;
};

// A search's candidates, each offered until the offer returns false.
using Candidates = std::function<void(const std::function<bool(std::string_view)>& offer)>;

// Made-up words, from the first seed.
Candidates madeUpCandidates();

// The most words the collisions of a word list, and the most candidates a
// search tries for them.
constexpr std::size_t mostListed = 20;
constexpr std::uint64_t searchTries = 2'000'000;

struct CollidingWord {
    std::string word;
    Cause cause;
};

// The words that land in a word's bucket, grouped by cause in the order of
// causes, up to mostListed, the causes sharing the room.
struct Collisions {
    std::string word;
    Hash hash;
    std::int32_t size;
    std::int32_t bucket;  // or its negative index, when it has no bucket: then none is listed
    std::vector<CollidingWord> words;
    std::uint64_t tried;  // the candidates the search tried
};

Collisions collisionsWith(std::string_view word, Hash hash, std::int32_t n, const Candidates& candidates,
                          std::uint64_t tries = searchTries);

// The words of a flood: a count of words that share one bucket, those of
// floodSeed and what the causes that keep its value make of it, then, as
// needed, made-up words found by a search, as far as its tries go.
constexpr std::string_view floodSeed = "abcdefghijklmnop";
constexpr std::size_t mostFlooded = 100'000;

class FloodWords {
public:
    FloodWords(Hash hash, std::int32_t n, std::size_t count);

    const std::vector<std::string>& words() const { return words_; }
    std::int32_t bucket() const { return bucket_; }
    std::size_t count() const { return count_; }
    bool complete() const { return words_.size() >= count_; }
    std::uint64_t tried() const { return tried_; }
    // The words of cause among the first among listed: floodSeed, the
    // first, is of none, and the others are listed cause by cause, in the
    // order of causes.
    std::size_t ofCause(Cause cause, std::size_t among = mostFlooded) const;
    // Tries up to tries more made-up words, while words are wanted.
    void search(std::uint64_t tries);

private:
    // Lists word, of cause, when it is new and lands in the bucket; whether more are wanted.
    bool take(const std::string& word, std::optional<Cause> cause);

    Hash hash_;
    std::int32_t n_;
    std::size_t count_;
    std::int32_t bucket_;
    std::vector<std::string> words_;
    std::unordered_set<std::string> listed_;
    MadeUpWords candidates_;
    std::uint64_t tried_ = 0;
    std::array<std::size_t, causes.size()> ofCause_{};
};

// count distinct made-up words, as they come, from a seed of their own.
std::vector<std::string> randomWords(std::size_t count);

}  // namespace tutor

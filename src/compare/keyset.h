// The distinct words of the input: an open-addressing set over an arena.
//
// Every word read goes through the set, so the common case, a word already
// in it, costs one hash of its bytes and one probe, and touches one slot: a
// key of up to 15 bytes is held in its slot whole, as two numbers, and is
// loaded and compared that way, with no branch on its length. Loading a word
// so needs bytes past its end, which the input's batches keep. All keys are
// also kept in the arena in the order they first came, each with its length
// before its bytes, so that walking them reads the arena from start to end.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "wordscan.h"
#include "wide.h"

namespace keyset_detail {

inline std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const Uint128 product = static_cast<Uint128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// A slot holds a key as two numbers, and is free while the second is 0. A
// key of up to 15 bytes is held whole: its bytes, zero past its end, with
// 0x10 plus its length in the top byte, which is never one of its own. A
// longer key is held by its first 8 bytes and, under 0xFF in the top byte,
// its number among the long keys.
constexpr std::size_t shortLength = 15;
constexpr std::uint64_t shortMark = std::uint64_t{0x10} << 56;
constexpr std::uint64_t longMark = std::uint64_t{0xFF} << 56;

// masks[k]: the first k bytes of a 16-byte load, for k from 0 to 15, and
// the top byte of a key of k bytes; one entry, so one address.
struct ShortMask {
    std::uint64_t low, high, top;
};
struct ShortMasks {
    ShortMask masks[shortLength + 1];
    constexpr ShortMasks() : masks() {
        for (std::size_t k = 0; k <= shortLength; ++k) {
            const std::size_t inLow = k < 8 ? k : 8, inHigh = k - inLow;
            masks[k].low = inLow == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * inLow)) - 1;
            masks[k].high = (std::uint64_t{1} << (8 * inHigh)) - 1;
            masks[k].top = shortMark + (std::uint64_t{k} << 56);
        }
    }
};
inline constexpr ShortMasks shortMasks;

// What a lookup needs of a word: the hash that picks its first slot, and
// its two numbers as a slot holds them; for a long word, high is longMark
// alone, its number being known only once it is found.
struct Probe {
    std::uint64_t hash, low, high;
};

// Words longer than 15 bytes: 8 bytes at a time, the last 8 loaded ending at
// the word's end.
inline std::uint64_t hashLong(std::string_view word) {
    const char* p = word.data();
    std::uint64_t hash = 0x9E3779B97F4A7C15u ^ word.size();
    for (std::size_t left = word.size(); left > 8; left -= 8, p += 8) {
        hash = mix(hash ^ load64(p), 0xA0761D6478BD642Fu);
    }
    return mix(hash ^ load64(word.data() + word.size() - 8), 0xE7037ED1A0B428DBu);
}

inline std::uint64_t hashShort(std::uint64_t low, std::uint64_t high) {
    return mix(low ^ 0x9E3779B97F4A7C15u, high ^ 0xE7037ED1A0B428DBu);
}

// The probe of a word; padded: it can be read 16 bytes past its start. The
// hash serves the set alone: hashing words for tables is hashing.h's business.
template <bool padded>
[[gnu::always_inline]] inline Probe probeOf(std::string_view word) {
    const std::size_t length = word.size();
    if (length > shortLength) {
        return {hashLong(word), load64(word.data()), longMark};
    }
    std::uint64_t low, high;
    if constexpr (padded) {
        low = load64(word.data());
        high = load64(word.data() + 8);
    } else {
        char copy[16] = {};
        std::memcpy(copy, word.data(), length);
        low = load64(copy);
        high = load64(copy + 8);
    }
    const ShortMask& mask = shortMasks.masks[length];
    low &= mask.low;
    high = (high & mask.high) | mask.top;
    return {hashShort(low, high), low, high};
}

inline std::uint64_t lengthOf(const char* key) {
    std::uint64_t length;
    std::memcpy(&length, key - sizeof length, sizeof length);
    return length;
}

}  // namespace keyset_detail

class KeySet {
public:
    // The bytes every word given to addAll can be read past its start.
    static constexpr std::size_t slack = wordscan::wordSlack;
    static_assert(slack >= 16);

    KeySet();

    // Counts word as read, and keeps it if it is new.
    void add(std::string_view word) {
        ++words_;
        insert(word, keyset_detail::probeOf<false>(word));
    }

    // Adds every word of words, as add() does; each must be readable slack
    // bytes past its start, as forEachWordBatch hands them. On a
    // large set, where nearly every lookup misses the caches, each slot is
    // fetched a few lookups ahead of its own.
    void addAll(std::span<const std::string_view> words);

    std::uint64_t words() const { return words_; }
    std::uint64_t keys() const { return keys_; }

    // Calls onKey with each key, as a view, in the order the keys first came.
    template <typename OnKey>
    void forEachKey(OnKey&& onKey) const;

private:
    // A key's two numbers, as Probe has them, but that a long key's high
    // also holds its number in longKeys_. Free: high 0.
    struct Slot {
        std::uint64_t low;
        std::uint64_t high;
    };
    // A key longer than 15 bytes, in the arena, and its hash, so that
    // growing the set never hashes a long key again.
    struct LongKey {
        const char* bytes;
        std::uint64_t hash;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t used;
        std::size_t capacity;
    };

    static constexpr std::size_t batchSize = 64;
    // Up to this size the slots stay in the caches: fetching ahead costs more
    // than it saves, and the set is kept an eighth full at most, so that a
    // lookup seldom probes twice, and seldom mispredicts. Beyond, three
    // quarters, so that fewer slots miss the caches.
    static constexpr std::size_t cachedSlotBytes = 1 << 20;

    bool cached() const { return (mask_ + 1) * sizeof(Slot) <= cachedSlotBytes; }
    Slot& home(std::uint64_t hash) { return slots_[static_cast<std::size_t>(hash >> shift_)]; }
    static bool isLong(const Slot& slot) {
        return (slot.high & keyset_detail::longMark) == keyset_detail::longMark;
    }
    const LongKey& longKeyOf(const Slot& slot) const {
        return longKeys_[static_cast<std::size_t>(slot.high & ~keyset_detail::longMark)];
    }
    bool holds(const Slot& slot, std::string_view word, const keyset_detail::Probe& probe) const;
    // Files a word that has been counted.
    void insert(std::string_view word, const keyset_detail::Probe& probe);
    void addBatch(std::span<const std::string_view> words);
    const char* store(std::string_view word);
    std::uint64_t hashOf(const Slot& slot) const;
    void grow();

    std::vector<Slot> slots_;
    std::vector<LongKey> longKeys_;
    std::vector<Block> arena_;
    std::uint64_t words_ = 0;
    std::uint64_t keys_ = 0;
    std::size_t mask_;  // slots_.size() - 1
    int shift_;         // the first slot of a hash is hash >> shift_
};

inline void KeySet::addAll(std::span<const std::string_view> words) {
    words_ += words.size();
    if (!cached()) {
        for (; words.size() > batchSize; words = words.subspan(batchSize)) {
            addBatch(words.first(batchSize));
        }
        addBatch(words);
        return;
    }
    // The common case, kept in registers: a word found at once.
    const Slot* slots = slots_.data();
    int shift = shift_;
    for (const std::string_view word : words) {
        const keyset_detail::Probe probe = keyset_detail::probeOf<true>(word);
        const Slot& slot = slots[static_cast<std::size_t>(probe.hash >> shift)];
        if (!holds(slot, word, probe)) [[unlikely]] {
            insert(word, probe);
            slots = slots_.data();
            shift = shift_;
        }
    }
}

inline void KeySet::addBatch(std::span<const std::string_view> words) {
    // Each slot is fetched a few lookups ahead of its own: far enough for
    // memory to answer, near enough not to flood it. The first few go out
    // while the rest of the batch is hashed.
    constexpr std::size_t ahead = 8;
    keyset_detail::Probe probes[batchSize];
    for (std::size_t i = 0; i < words.size(); ++i) {
        probes[i] = keyset_detail::probeOf<true>(words[i]);
        if (i < ahead) {
            __builtin_prefetch(&home(probes[i].hash));
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i + ahead < words.size()) {
            __builtin_prefetch(&home(probes[i + ahead].hash));
        }
        insert(words[i], probes[i]);
    }
}

inline bool KeySet::holds(const Slot& slot, std::string_view word, const keyset_detail::Probe& probe) const {
    if (word.size() <= keyset_detail::shortLength) {  // both numbers equal, tested at once
        return ((slot.low ^ probe.low) | (slot.high ^ probe.high)) == 0;
    }
    if (slot.low != probe.low || !isLong(slot)) {
        return false;
    }
    const LongKey& key = longKeyOf(slot);
    return key.hash == probe.hash && keyset_detail::lengthOf(key.bytes) == word.size() &&
           std::memcmp(key.bytes, word.data(), word.size()) == 0;
}

[[gnu::always_inline]] inline void KeySet::insert(std::string_view word, const keyset_detail::Probe& probe) {
    for (std::size_t i = static_cast<std::size_t>(probe.hash >> shift_);; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.high == 0) {
            const char* key = store(word);
            std::uint64_t high = probe.high;
            if (word.size() > keyset_detail::shortLength) {
                high |= longKeys_.size();
                longKeys_.push_back({key, probe.hash});
            }
            slot = {probe.low, high};
            ++keys_;
            if (cached() ? keys_ * 8 > mask_ : keys_ * 4 > 3 * mask_) {
                grow();
            }
            return;
        }
        if (holds(slot, word, probe)) {
            return;
        }
    }
}

template <typename OnKey>
void KeySet::forEachKey(OnKey&& onKey) const {
    for (const Block& block : arena_) {
        for (std::size_t at = 0; at < block.used;) {
            const char* key = block.bytes.get() + at + sizeof(std::uint64_t);
            const std::uint64_t length = keyset_detail::lengthOf(key);
            onKey(std::string_view(key, length));
            at += sizeof(std::uint64_t) + length;
        }
    }
}

// The distinct words of the input: an open-addressing set over an arena.
//
// Every word read goes through add(), so the common case, a word already in
// the set, costs one hash of its bytes, one probe and one comparison. Keys are
// kept in the order they first came, each with its length before its bytes,
// so that walking them reads the arena from start to end.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "wide.h"

class KeySet {
public:
    KeySet();

    // Counts word as read, and keeps it if it is new.
    void add(std::string_view word);

    // Adds every word of words, as add() does. The slots of a batch are
    // fetched from memory together, ahead of the lookups, and so are the keys
    // they point to: on a large set nearly every lookup misses the caches.
    void addAll(std::span<const std::string_view> words);

    std::uint64_t words() const { return words_; }
    std::uint64_t keys() const { return keys_; }

    // Calls onKey with each key, as a view, in the order the keys first came.
    template <typename OnKey>
    void forEachKey(OnKey&& onKey) const;

private:
    struct Slot {
        std::uint64_t hash;
        const char* key;  // the key's bytes, its length just before; null when free
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t used;
    };

    static constexpr std::size_t batchSize = 64;
    // Up to this size the slots stay in the caches, and fetching ahead costs
    // more than it saves.
    static constexpr std::size_t cachedSlotBytes = 1 << 20;

    void insert(std::string_view word, std::uint64_t hash);
    const Slot& home(std::uint64_t hash) const { return slots_[static_cast<std::size_t>(hash >> shift_)]; }
    const char* store(std::string_view word);
    void grow();

    std::vector<Slot> slots_;
    std::vector<Block> arena_;
    std::size_t capacity_ = 0;  // bytes of the last block
    std::uint64_t words_ = 0;
    std::uint64_t keys_ = 0;
    int shift_;  // the slot of a hash is hash >> shift_
};

namespace keyset_detail {

inline std::uint64_t lengthOf(const char* key) {
    std::uint64_t length;
    std::memcpy(&length, key - sizeof length, sizeof length);
    return length;
}

inline std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const Uint128 product = static_cast<Uint128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// The last 1 to 8 bytes of a word (none for the empty word) as one number,
// read with overlapping loads that stay inside the word.
inline std::uint64_t tailOf(const char* p, std::size_t length) {
    if (length >= 4) {
        return load32(p) << 32 | load32(p + length - 4);
    }
    if (length > 0) {
        return std::uint64_t{static_cast<unsigned char>(p[0])} << 16 |
               std::uint64_t{static_cast<unsigned char>(p[length / 2])} << 8 | static_cast<unsigned char>(p[length - 1]);
    }
    return 0;
}

// A fast hash of the bytes of a word, for the set alone; hashing words for
// tables is hashing.h's business. Mixes 8 bytes at a time with a 128-bit
// product.
inline std::uint64_t hashBytes(std::string_view word) {
    const char* p = word.data();
    std::size_t length = word.size();
    std::uint64_t hash = 0x9E3779B97F4A7C15u ^ length;
    for (; length > 8; length -= 8, p += 8) {
        hash = mix(hash ^ load64(p), 0xA0761D6478BD642Fu);
    }
    return mix(hash ^ tailOf(p, length), 0xE7037ED1A0B428DBu);
}

// a == b for two words of the same length; short ones without a call.
inline bool sameBytes(const char* a, const char* b, std::size_t length) {
    if (length > 16) {
        return std::memcmp(a, b, length) == 0;
    }
    if (length > 8) {
        return load64(a) == load64(b) && load64(a + length - 8) == load64(b + length - 8);
    }
    return tailOf(a, length) == tailOf(b, length);
}

}  // namespace keyset_detail

inline void KeySet::add(std::string_view word) {
    insert(word, keyset_detail::hashBytes(word));
}

inline void KeySet::addAll(std::span<const std::string_view> words) {
    if (slots_.size() * sizeof(Slot) <= cachedSlotBytes) {
        for (const std::string_view word : words) {
            add(word);
        }
        return;
    }
    for (; words.size() > batchSize; words = words.subspan(batchSize)) {
        addAll(words.first(batchSize));
    }
    std::uint64_t hashes[batchSize];
    for (std::size_t i = 0; i < words.size(); ++i) {
        hashes[i] = keyset_detail::hashBytes(words[i]);
        __builtin_prefetch(&home(hashes[i]));
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (const char* key = home(hashes[i]).key; key != nullptr) {
            __builtin_prefetch(key - sizeof(std::uint64_t));
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        insert(words[i], hashes[i]);
    }
}

inline void KeySet::insert(std::string_view word, std::uint64_t hash) {
    ++words_;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash >> shift_);; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.key == nullptr) {
            slot = {hash, store(word)};
            if (++keys_ * 2 > slots_.size()) {
                grow();
            }
            return;
        }
        if (slot.hash == hash && keyset_detail::lengthOf(slot.key) == word.size() &&
            keyset_detail::sameBytes(slot.key, word.data(), word.size())) {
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

// The distinct words of the input: an open-addressing set over an arena.
//
// Every word read goes through the set, so the common case, a word already
// in it, must cost little: one hash of its bytes, one probe, one slot read.
//
// Slots. A slot is two 64-bit numbers, low and high, and is free while high
// is 0. Its top byte, the top of high, tells what it holds:
//   - 0x10 + length, for a key of up to 15 bytes (so 0x10 to 0x1F): the key
//     itself, its bytes in low and high, zero past its end. A 15-byte key
//     ends just below the top byte, so the tag is never one of its bytes.
//   - 0xFF, for a longer key: its first 8 bytes in low, and in the rest of
//     high its number in a table of the long keys' arena addresses and
//     hashes, so that a slot never depends on how wide a pointer is.
// Most words are short, so most lookups compare two numbers, with no pointer
// to follow and no branch on the length: a short word is loaded whole, 16
// bytes and masked, which is why words come with slack bytes after them. A
// long word is compared by its first bytes and its hash before its bytes.
// Four slots share a cache line, none split across two.
//
// Load. While the slots fit in 1 MiB they stay in the caches, and the set is
// kept at most an eighth full, so that a lookup seldom probes twice and
// seldom mispredicts. A larger set misses the caches on nearly every lookup:
// it is kept three quarters full, so that fewer slots miss, and each batch
// fetches a word's first slot 8 lookups ahead of its own, far enough for
// memory to answer and near enough not to flood it. WebAssembly has no
// prefetch: there a batch first reads every word's first slot in a loop of
// nothing else, so that the misses overlap as far as the processor holds
// loads in flight, and its lookups then find them in the caches (the
// dictionary's words looked up again, under Node: 60 ms without, 40 with).
//
// Hash. Two rounds of wyhash's 128-bit multiply over the slot's numbers (or
// a long key's bytes, 8 at a time): the set's own, never the tables' hashes.
// Growing rehashes a short key from its slot; a long key's hash is kept.
//
// Arena. All keys are also kept in the order they first came, each behind
// its length, in blocks of 1 MiB, so that walking them reads memory in order.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "compare/keyset_detail.h"
#include "core/wordscan.h"

class KeySet {
public:
    // The bytes every word given to addAll can be read past its start.
    static constexpr std::size_t slack = wordscan::wordSlack;
    static_assert(slack >= 16);

    KeySet();

    // Counts word as read, and keeps it if it is new. For tests and other
    // callers whose words have no slack; the program reads through addAll.
    void add(std::string_view word) {
        ++words_;
        insert(word, keyset_detail::probeOf<false>(word));
    }

    // Adds every word of words, as add() does; each must be readable slack
    // bytes past its start, as forEachWordBatch hands them.
    void addAll(std::span<const std::string_view> words);

    std::uint64_t words() const { return words_; }
    std::uint64_t keys() const { return keys_; }

    // Calls onKey with each key, as a view, in the order the keys first came.
    template <typename OnKey>
    void forEachKey(OnKey&& onKey) const {
        forEachKeyWhile([&](std::string_view key) {
            onKey(key);
            return true;
        });
    }
    // The same while onKey returns true; whether it was called with every key.
    template <typename OnKey>
    bool forEachKeyWhile(OnKey&& onKey) const;

private:
    // A key's two numbers, as Probe has them, but that a long key's high
    // also holds its number in longKeys_.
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
    // Slots up to this size stay in the caches: see Load above.
    static constexpr std::size_t cachedSlotBytes = 1 << 20;

    bool cached() const { return (mask_ + 1) * sizeof(Slot) <= cachedSlotBytes; }
    Slot& home(std::uint64_t hash) { return slots_[static_cast<std::size_t>(hash >> shift_)]; }
    static bool isLong(const Slot& slot) { return (slot.high & keyset_detail::longMark) == keyset_detail::longMark; }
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
    // What a batch's first reads of its slots gave, kept so that they are made.
    [[maybe_unused]] std::uint64_t firstSlotsRead_ = 0;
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
    // The first slots go out while the rest of the batch is hashed.
    constexpr std::size_t ahead = 8;  // the prefetch distance: see Load above
    keyset_detail::Probe probes[batchSize];
    for (std::size_t i = 0; i < words.size(); ++i) {
        probes[i] = keyset_detail::probeOf<true>(words[i]);
        if (i < ahead) {
            __builtin_prefetch(&home(probes[i].hash));
        }
    }
#if defined(__wasm__)
    std::uint64_t read = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        read |= home(probes[i].hash).high;
    }
    firstSlotsRead_ |= read;
#endif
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

inline void KeySet::insert(std::string_view word, const keyset_detail::Probe& probe) {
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
bool KeySet::forEachKeyWhile(OnKey&& onKey) const {
    for (const Block& block : arena_) {
        for (std::size_t at = 0; at < block.used;) {
            const char* key = block.bytes.get() + at + sizeof(std::uint64_t);
            const std::uint64_t length = keyset_detail::lengthOf(key);
            if (!onKey(std::string_view(key, static_cast<std::size_t>(length)))) return false;
            at += sizeof(std::uint64_t) + static_cast<std::size_t>(length);
        }
    }
    return true;
}

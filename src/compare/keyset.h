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
#include <string_view>
#include <vector>

class KeySet {
public:
    KeySet();

    // Counts word as read, and keeps it if it is new.
    void add(std::string_view word);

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

// A fast hash of the bytes of a word for the set alone; hashing words for
// tables is hashing.h's business. Mixes 8 bytes at a time with a 128-bit
// product and reads short tails with overlapping loads.
std::uint64_t hashBytes(std::string_view word);

}  // namespace keyset_detail

inline void KeySet::add(std::string_view word) {
    ++words_;
    const std::uint64_t hash = keyset_detail::hashBytes(word);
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
            std::memcmp(slot.key, word.data(), word.size()) == 0) {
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

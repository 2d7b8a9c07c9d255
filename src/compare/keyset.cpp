#include "keyset.h"
#include "wide.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int initialSlotBits = 10;
constexpr std::size_t blockSize = std::size_t{1} << 20;
constexpr std::uint64_t seed = 0x9E3779B97F4A7C15u;

std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const Uint128 product = static_cast<Uint128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}  // namespace

std::uint64_t keyset_detail::hashBytes(std::string_view word) {
    const char* p = word.data();
    std::size_t length = word.size();
    std::uint64_t hash = seed ^ length;
    for (; length > 8; length -= 8, p += 8) {
        hash = mix(hash ^ load64(p), 0xA0761D6478BD642Fu);
    }
    // The last 1 to 8 bytes (none for the empty word), read without going
    // past them.
    std::uint64_t tail = 0;
    if (length >= 4) {
        tail = load32(p) << 32 | load32(p + length - 4);
    } else if (length > 0) {
        tail = std::uint64_t{static_cast<unsigned char>(p[0])} << 16 |
               std::uint64_t{static_cast<unsigned char>(p[length / 2])} << 8 |
               static_cast<unsigned char>(p[length - 1]);
    }
    return mix(hash ^ tail, 0xE7037ED1A0B428DBu);
}

KeySet::KeySet() : slots_(std::size_t{1} << initialSlotBits), shift_(64 - initialSlotBits) {}

// Copies word into the arena behind its length, in the last block when it
// fits, else in a new block of its own size at least.
const char* KeySet::store(std::string_view word) {
    const std::size_t need = sizeof(std::uint64_t) + word.size();
    if (arena_.empty() || capacity_ - arena_.back().used < need) {
        capacity_ = std::max(blockSize, need);
        arena_.push_back({std::make_unique_for_overwrite<char[]>(capacity_), 0});
    }
    Block& block = arena_.back();
    char* at = block.bytes.get() + block.used;
    const std::uint64_t length = word.size();
    std::memcpy(at, &length, sizeof length);
    std::memcpy(at + sizeof length, word.data(), word.size());
    block.used += need;
    return at + sizeof length;
}

void KeySet::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.key == nullptr) {
            continue;
        }
        std::size_t i = static_cast<std::size_t>(slot.hash >> shift_);
        while (slots_[i].key != nullptr) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }
}

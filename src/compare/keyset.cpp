#include "compare/keyset.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"

namespace {

constexpr int initialSlotBits = 10;
constexpr std::size_t blockSize = std::size_t{1} << 20;

}  // namespace

KeySet::KeySet() : slots_(std::size_t{1} << initialSlotBits), mask_(slots_.size() - 1), shift_(64 - initialSlotBits) {}

// Copies word into the arena behind its length, in the last block when it
// fits, else in a new block, of its own size when it is larger than a block.
const char* KeySet::store(std::string_view word) {
    const std::size_t need = sizeof(std::uint64_t) + word.size();
    if (arena_.empty() || arena_.back().capacity - arena_.back().used < need) {
        const std::size_t capacity = std::max(blockSize, need);
        arena_.push_back({uninitializedBytes(capacity), 0, capacity});
    }
    Block& block = arena_.back();
    char* at = block.bytes.get() + block.used;
    const std::uint64_t length = word.size();
    std::memcpy(at, &length, sizeof length);
    std::memcpy(at + sizeof length, word.data(), word.size());
    block.used += need;
    return at + sizeof length;
}

// The hash a slot's key was filed by.
std::uint64_t KeySet::hashOf(const Slot& slot) const {
    return isLong(slot) ? longKeyOf(slot).hash : keyset_detail::hashShort(slot.low, slot.high);
}

void KeySet::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.high == 0) {
            continue;
        }
        std::size_t i = static_cast<std::size_t>(hashOf(slot) >> shift_);
        while (slots_[i].high != 0) {
            i = (i + 1) & mask_;
        }
        slots_[i] = slot;
    }
}

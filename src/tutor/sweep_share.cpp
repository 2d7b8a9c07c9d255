/*
 * Turns a sweep's key values, a worker's share and the spreads it measured into flat bytes, and
 * back again. Each pair of functions goes through Writer and Reader, which hold no field names or
 * tags, so the order of the calls is the format and both sides of a pair must change together.
 * Reading is all or nothing: input that ends early, or has bytes left over, gives nullopt and no
 * partial result.
 */
#include "tutor/sweep_share.h"

#include <cstring>
#include <type_traits>

namespace tutor {

namespace {

// Bytes written a value at a time, each as it lies in memory.
class Writer {
public:
    template <typename T>
    void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::size_t at = bytes_.size();
        bytes_.resize(at + sizeof value);
        std::memcpy(bytes_.data() + at, &value, sizeof value);
    }

    // A vector's length, then its items.
    template <typename T>
    void putAll(const std::vector<T>& items) {
        static_assert(std::is_trivially_copyable_v<T>);
        put(static_cast<std::uint64_t>(items.size()));
        const std::size_t at = bytes_.size();
        bytes_.resize(at + items.size() * sizeof(T));
        if (!items.empty()) std::memcpy(bytes_.data() + at, items.data(), items.size() * sizeof(T));
    }

    // One byte, the hash's index, which getHash looks up in everyHash.
    void putHash(Hash hash) { put(static_cast<std::uint8_t>(hashIndex(hash))); }

    // Moves the buffer out, so it is called on a Writer that is finished with, hence
    // std::move(out) in the callers.
    Bytes written() && { return std::move(bytes_); }

private:
    Bytes bytes_;
};

// Reads what a Writer wrote, in the same order; each read is false, and
// reads nothing, where the bytes end first.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    template <typename T>
    bool get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (left() < sizeof value) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }

    template <typename T>
    bool getAll(std::vector<T>& items) {
        std::uint64_t count = 0;
        // Dividing what is left avoids a product that could overflow, and bounds the resize below
        // by the input: with 20 bytes left and items of 8, a count of 2 passes and 3 is refused.
        if (!get(count) || count > left() / sizeof(T)) return false;
        items.resize(static_cast<std::size_t>(count));
        if (count > 0) std::memcpy(items.data(), bytes_.data() + at_, items.size() * sizeof(T));
        at_ += items.size() * sizeof(T);
        return true;
    }

    bool getHash(Hash& hash) {
        std::uint8_t index = 0;
        if (!get(index) || index >= everyHash.size()) return false;
        hash = everyHash[index];
        return true;
    }

    bool atEnd() const { return left() == 0; }

private:
    // Cannot wrap below zero, since at_ moves only past bytes already checked to be there.
    std::size_t left() const { return bytes_.size() - at_; }

    // A view, not a copy: the caller's bytes must outlive the Reader.
    std::span<const unsigned char> bytes_;
    std::size_t at_ = 0;
};

// Calls onNumber on every number of a spread, in one order for writing and
// reading: all its fields but its hash and its chain lengths.
template <typename S, typename OnNumber>
void forEachNumber(S& spread, OnNumber&& onNumber) {
    // The same list serves both directions, S being const when writing. A number left out here is
    // not carried, and comes back as spreadsOf first set it.
    onNumber(spread.size);
    onNumber(spread.words);
    onNumber(spread.keys);
    onNumber(spread.negative);
    onNumber(spread.used);
    onNumber(spread.longest);
    onNumber(spread.pairs);
    onNumber(spread.distinctValues);
    onNumber(spread.reachable);
    onNumber(spread.wrapped);
}

}  // namespace

Bytes valuesBytes(const KeyValues& values) {
    Writer out;
    out.put(values.words);
    out.put(values.keys);
    out.put(values.wrapped);
    // The number of hashes is not written; valuesOf walks its own byHash in the same order.
    for (const HashValues& hashValues : values.byHash) {
        out.putAll(hashValues.single);
        out.putAll(hashValues.shared);
    }
    return std::move(out).written();
}

std::optional<KeyValues> valuesOf(std::span<const unsigned char> bytes) {
    Reader in(bytes);
    KeyValues values;
    bool whole = in.get(values.words) && in.get(values.keys) && in.get(values.wrapped);
    for (HashValues& hashValues : values.byHash) {
        // Once a read fails, whole stays false and the later reads are skipped.
        whole = whole && in.getAll(hashValues.single) && in.getAll(hashValues.shared);
    }
    return whole && in.atEnd() ? std::optional(std::move(values)) : std::nullopt;
}

Bytes shareBytes(const Share& share) {
    Writer out;
    out.put(static_cast<std::uint64_t>(share.hashes.size()));
    for (const Hash hash : share.hashes) out.putHash(hash);
    out.putAll(share.sizes);
    return std::move(out).written();
}

std::optional<Share> shareOf(std::span<const unsigned char> bytes) {
    Reader in(bytes);
    Share share;
    std::uint64_t hashes = 0;
    // Checked before the resize, so a wrong count cannot ask for a huge vector.
    if (!in.get(hashes) || hashes > everyHash.size()) return std::nullopt;
    share.hashes.resize(static_cast<std::size_t>(hashes));
    for (Hash& hash : share.hashes) {
        if (!in.getHash(hash)) return std::nullopt;
    }
    if (!in.getAll(share.sizes) || !in.atEnd()) return std::nullopt;
    // A size of zero or less refuses the whole share; an empty list of sizes passes.
    for (const std::int32_t n : share.sizes) {
        if (n < 1) return std::nullopt;
    }
    return share;
}

Bytes spreadsBytes(const std::vector<std::vector<Spread>>& spreads) {
    Writer out;
    // The grouping by hash is flattened: two lists of three spreads come back as one of six, told
    // apart by their own hash and size.
    for (const std::vector<Spread>& hashSpreads : spreads) {
        for (const Spread& spread : hashSpreads) {
            out.putHash(spread.hash);
            forEachNumber(spread, [&](const auto& number) { out.put(number); });
        }
    }
    return std::move(out).written();
}

std::optional<std::vector<Spread>> spreadsOf(std::span<const unsigned char> bytes) {
    Reader in(bytes);
    std::vector<Spread> spreads;
    // With no count written, records are read until the bytes run out, so empty input gives an
    // empty vector, not nullopt.
    while (!in.atEnd()) {
        Spread spread{};
        bool whole = in.getHash(spread.hash);
        forEachNumber(spread, [&](auto& number) { whole = whole && in.get(number); });
        if (!whole) return std::nullopt;
        spreads.push_back(std::move(spread));
    }
    return spreads;
}

}  // namespace tutor

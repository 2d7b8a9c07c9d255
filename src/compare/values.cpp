#include "compare/values.h"

#include "compare/keyset.h"

namespace {

// Sorts values ascending: three passes of a least-significant-digit radix
// sort on 11-bit digits, which on hundreds of thousands of keys takes a
// fraction of a comparison sort's time.
void radixSort(std::vector<std::uint32_t>& values) {
    constexpr int digitBits = 11;
    constexpr std::size_t digits = std::size_t{1} << digitBits;
    std::vector<std::uint32_t> sorted(values.size());
    for (int shift = 0; shift < 32; shift += digitBits) {
        std::vector<std::size_t> start(digits + 1, 0);
        for (const std::uint32_t value : values) {
            ++start[((value >> shift) & (digits - 1)) + 1];
        }
        for (std::size_t d = 0; d < digits; ++d) {
            start[d + 1] += start[d];
        }
        for (const std::uint32_t value : values) {
            sorted[start[(value >> shift) & (digits - 1)]++] = value;
        }
        values.swap(sorted);
    }
}

HashValues countValues(std::vector<std::uint32_t> values) {
    radixSort(values);
    HashValues counted;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i + 1;
        while (j < values.size() && values[j] == values[i]) ++j;
        if (j - i == 1) {
            counted.single.push_back(values[i]);
        } else {
            counted.shared.push_back({values[i], static_cast<std::uint32_t>(j - i)});
        }
        i = j;
    }
    return counted;
}

// Each key's value under hash, in the order the keys first came; for a
// hash that reaches only squares, whose value is the square of the byte
// sum, also the keys whose square wraps, counted from the sum. One loop for
// each kind, so that neither tests which it is at every key.
std::vector<std::uint32_t> valuesOfEachKey(const KeySet& keys, Hash hash, std::uint64_t& wrapped) {
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(keys.keys()));
    if (reachesOnlySquares(hash)) {
        keys.forEachKey([&](std::string_view key) {
            const std::int32_t sum = byteSum(key);
            wrapped += squareWraps(sum);
            values.push_back(static_cast<std::uint32_t>(squareOfByteSum(sum)));
        });
        return values;
    }
    const auto value = traitsOf(hash).value;
    keys.forEachKey([&](std::string_view key) { values.push_back(value(key)); });
    return values;
}

}  // namespace

KeyValues keyValues(const KeySet& keys, std::span<const Hash> hashes, bool keepEachKey) {
    KeyValues values;
    values.words = keys.words();
    values.keys = keys.keys();
    for (const Hash hash : hashes) {
        std::vector<std::uint32_t> each = valuesOfEachKey(keys, hash, values.wrapped);
        if (keepEachKey) values.eachKey[hashIndex(hash)] = each;
        values.byHash[hashIndex(hash)] = countValues(std::move(each));
    }
    return values;
}

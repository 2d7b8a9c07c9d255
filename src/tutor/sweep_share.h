// A sweep shared out among workers that have no memory in common, as the
// page's are (a page opened from a file has no SharedArrayBuffer), each
// with a module of its own: what a worker is given, the values every size
// is measured from and the hashes and sizes of its share, and what it gives
// back, the spreads it measured, each as bytes to post to it. The sweep
// that shared them out takes the spreads back (Sweep::take) and puts them
// together as its own. The bytes are read only by a module of the same
// build, in the same byte order; what they do not hold whole is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "compare/measure.h"
#include "compare/values.h"
#include "core/hashing.h"

namespace tutor {

using Bytes = std::vector<unsigned char>;

// The values of a sweep's keys under its hashes, but each key's own, which a
// sweep does not keep.
Bytes valuesBytes(const KeyValues& values);
std::optional<KeyValues> valuesOf(std::span<const unsigned char> bytes);

// A worker's share: the hashes it measures, at its sizes.
struct Share {
    std::vector<Hash> hashes;
    std::vector<std::int32_t> sizes;
};
Bytes shareBytes(const Share& share);
std::optional<Share> shareOf(std::span<const unsigned char> bytes);

// The spreads a share measured, each with its hash and size, but for their
// chain lengths, which a sweep does not keep.
Bytes spreadsBytes(const std::vector<std::vector<Spread>>& spreads);
std::optional<std::vector<Spread>> spreadsOf(std::span<const unsigned char> bytes);

}  // namespace tutor

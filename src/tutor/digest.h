// A keyed digest: SipHash-2-4 (Aumasson and Bernstein, 2012), 64 bits of a
// 128-bit key and any bytes, the same on every machine. An exercise's
// identity, a student's variant and a receipt's check code are each this
// digest under a key of their own, so that none of them can stand for
// another.
//
// A key written in the page's code keeps no secret: whoever reads the code
// can compute any digest under it. A digest under such a key tells text
// changed by hand from text the page wrote, and proves nothing more.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tutor {

using DigestKey = std::array<std::uint64_t, 2>;  // the key's two halves, its bytes 0 to 7 and 8 to 15 little-endian

// SipHash-2-4 of bytes under key.
std::uint64_t keyedDigest(const DigestKey& key, std::string_view bytes);

}  // namespace tutor

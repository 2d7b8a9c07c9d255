#include "tutor/digest.h"

#include <bit>
#include <cstddef>

namespace tutor {

namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }

    // Takes in one word of the message: two rounds, SipHash-2-4's c = 2.
    void take(std::uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

// Eight bytes from at, little-endian, whatever the machine's order.
std::uint64_t littleEndianAt(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    return word;
}

}  // namespace

std::uint64_t keyedDigest(const DigestKey& key, std::string_view bytes) {
    SipState s{key[0] ^ 0x736f6d6570736575u, key[1] ^ 0x646f72616e646f6du, key[0] ^ 0x6c7967656e657261u,
               key[1] ^ 0x7465646279746573u};
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) s.take(littleEndianAt(bytes, at, 8));
    // The last word: the bytes left over, and the message's length in its top byte.
    s.take(littleEndianAt(bytes, whole, bytes.size() - whole) | (std::uint64_t{bytes.size() & 0xFF} << 56));
    s.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i) s.round();  // d = 4
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace tutor

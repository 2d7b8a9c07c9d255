// A 128-bit unsigned integer, for the high half of 64-bit products.
#pragma once

__extension__ typedef unsigned __int128 Uint128;

#include <cstdint>

// a * b in full, from four 32-bit products: for WebAssembly, which has no
// 64 x 64 -> 128 multiply and whose compilers call a slower routine for one.
inline Uint128 multiplyWideBy32(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32, bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
    const std::uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    const std::uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFF);
    return (static_cast<Uint128>(high) << 64) | low;
}

// a * b in full, by the processor's own multiply where it has one.
inline Uint128 multiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__wasm__)
    return multiplyWideBy32(a, b);
#else
    return static_cast<Uint128>(a) * b;
#endif
}

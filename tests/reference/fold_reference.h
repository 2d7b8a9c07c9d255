// fold as its definition reads, one byte at a time: the oracle that the
// word-at-a-time fold is checked against, by the tests and by the fuzzer.
#pragma once

#include <cstdint>
#include <string_view>

inline std::uint32_t foldByteByByte(std::string_view s) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto val = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(s[i])));
        sum += val << (8 * (i % 4));
    }
    return sum;
}

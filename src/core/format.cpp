#include "core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Room for any figure in fixed notation with the decimals people are shown:
// the largest double has 309 digits before the point, and the smallest ones
// printed with six significant digits have at most 330 after it.
constexpr std::size_t fixedTextRoom = 400;

// The shortest form of any double takes at most 24 characters.
constexpr std::size_t shortestTextRoom = 32;

}  // namespace

std::string fixed(double x, int decimals) {
    char text[fixedTextRoom];
    const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return std::to_string(x);  // never for the figures shown; a figure all the same
    }
    return {text, end};
}

std::string shortest(double x) {
    char text[shortestTextRoom];
    const auto [end, error] = std::to_chars(text, text + sizeof text, x);
    return error == std::errc() ? std::string(text, end) : std::to_string(x);
}

std::string significant(double x) {
    const int magnitude = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    return fixed(x, std::max(0, 5 - magnitude));
}

std::string percent(std::uint64_t part, std::uint64_t whole) {
    if (part == 0 || whole == 0) {
        return "0.0";
    }
    const double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    return share < 0.05 ? "<0.1" : fixed(share, 1);
}

std::string hex(std::uint64_t value, int digits) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), hexDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0 || static_cast<int>(text.size()) < digits);
    return text;
}

std::string hex32(std::uint32_t value) {
    return "0x" + hex(value, 8);
}

std::string coordinate(double x) {
    return fixed(std::round(x * 10) / 10, 1);
}

std::string counted(std::uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count).append(" ").append(count == 1 ? one : many);
}

#include "core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Room for any figure in fixed notation with the decimals people are shown:
// the largest double has 309 digits before the point, and the smallest ones
// printed with six significant digits have at most 330 after it.
constexpr std::size_t fixedTextRoom = 400;

// The shortest form of any double takes at most 24 characters.
constexpr std::size_t shortestTextRoom = 32;

}  // namespace

// Where the standard library has no floating-point std::to_chars (so in
// Emscripten's libc++), the same text is made from snprintf, which rounds
// exactly as to_chars does; both are kept and checked against each other.
namespace format_detail {

std::string fixedByPrintf(double x, int decimals) {
    char text[fixedTextRoom];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, x);
    return length > 0 && static_cast<std::size_t>(length) < sizeof text
               ? std::string(text, static_cast<std::size_t>(length))
               : std::to_string(x);
}

// The shortest digits that read back as x come from the fewest significant
// digits that do, as "%.*e" writes them, correctly rounded; from those, the
// fixed and the exponent forms as to_chars writes them, the shorter one
// chosen and fixed on a tie.
std::string shortestByPrintf(double x) {
    if (x == 0) {
        return std::signbit(x) ? "-0" : "0";
    }
    // The fewest digits that read back. For a normal double, when some
    // k <= 15 do, 15 correctly rounded are those k and zeros, for it lies
    // within half a unit of the 15th digit of any decimal of 15 digits that
    // reads back as it (DBL_DIG); else 16 may, and 17 always do: at most
    // three tries, most values taking one. A subnormal has fewer bits, so
    // its digits are searched for, since once some number of them reads back
    // every larger number does.
    char text[shortestTextRoom];
    const auto readsBack = [&](int precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, x);
        return std::strtod(text, nullptr) == x;
    };
    if (std::fabs(x) < std::numeric_limits<double>::min()) {
        int low = 0, high = 16;  // digits after the first: high always reads back
        while (low < high) {
            const int middle = (low + high) / 2;
            if (readsBack(middle)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        readsBack(low);
    } else if (!readsBack(14) && !readsBack(15)) {
        std::snprintf(text, sizeof text, "%.*e", 16, x);
    }
    const std::string scientific(text);  // [-]d[.ddd]e[+-]XX
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::stoi(scientific.substr(e + 1));
    // to_chars's exponent form: at least two exponent digits, as printf's.
    std::string exponentForm(negative ? "-" : "");
    exponentForm.append(digits, 0, 1);
    if (digits.size() > 1) exponentForm.append(".").append(digits, 1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    exponentForm += exponentText;
    std::string fixedForm = negative ? "-" : "";
    const auto count = static_cast<int>(digits.size());
    if (exponent < 0) {
        fixedForm.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (exponent + 1 >= count) {
        // A whole number: to_chars writes all its digits, exactly, as "%.0f" does.
        char whole[fixedTextRoom];
        std::snprintf(whole, sizeof whole, "%.0f", x);
        fixedForm = whole;
    } else {
        const auto point = static_cast<std::size_t>(exponent) + 1;  // the digits before the point
        fixedForm.append(digits, 0, point).append(".").append(digits, point);
    }
    return fixedForm.size() <= exponentForm.size() ? fixedForm : exponentForm;
}

}  // namespace format_detail

#if defined(__cpp_lib_to_chars)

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

#else

std::string fixed(double x, int decimals) {
    return format_detail::fixedByPrintf(x, decimals);
}

std::string shortest(double x) {
    return format_detail::shortestByPrintf(x);
}

#endif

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
    return decimal(count).append(" ").append(count == 1 ? one : many);
}

std::string grouped(std::uint64_t value) {
    const std::string digits = decimal(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

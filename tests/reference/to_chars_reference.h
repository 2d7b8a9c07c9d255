// The standard library's floating-point to_chars, as strings: the oracle
// that shortest and fixed are checked against by the tests, and the
// baseline they are timed against by the benchmark.
#pragma once

#include <charconv>
#include <string>

inline std::string toChars(double x) {
    char text[32];  // the shortest form of any double takes at most 24 characters
    return {text, std::to_chars(text, text + sizeof text, x).ptr};
}

// Room for the largest double with 30 decimals and more.
inline std::string toCharsFixed(double x, int decimals) {
    char text[1100];
    return {text, std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals).ptr};
}

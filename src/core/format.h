// Numbers as people and programs read them: the one place every program of
// the project turns a number into text, so that the same figure is written
// the same way in a report, a CSV row, a picture and an explanation.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most characters an integer of 64 bits takes in decimal, its sign
// included.
constexpr std::size_t decimalRoom = 20;

// value in plain decimal, a minus sign before it when it is negative, into
// the decimalRoom bytes at text; returns the end of the digits. For lines
// rendered in place, as the dialogue's listing is.
template <std::integral Integer>
char* writeDecimal(char* text, Integer value) {
    return std::to_chars(text, text + decimalRoom, value).ptr;
}

// value in plain decimal, as every program writes an integer.
template <std::integral Integer>
std::string decimal(Integer value) {
    char text[decimalRoom];
    return {text, writeDecimal(text, value)};
}

// x in fixed notation with decimals decimals after the point, never an
// exponent, at any magnitude.
std::string fixed(double x, int decimals);

// The shortest text that reads back as the same double: fixed or with an
// exponent, whichever is shorter, fixed when they tie.
std::string shortest(double x);

// x with at least six significant digits, never an exponent.
std::string significant(double x);

// part of whole in percent with one decimal; "<0.1" for a share that is not
// none but would show as none.
std::string percent(std::uint64_t part, std::uint64_t whole);

// value in upper-case hexadecimal, with at least digits digits.
std::string hex(std::uint64_t value, int digits);

// A 32-bit value as "0x" and eight hexadecimal digits.
std::string hex32(std::uint32_t value);

// A coordinate of a picture: one decimal, finer than any screen needs.
std::string coordinate(double x);

// value in decimal with a comma before each group of three digits, as
// people read a large count: 1,234,567.
std::string grouped(std::uint64_t value);

// "1 key", "2 keys": count and the noun for one or for many.
std::string counted(std::uint64_t count, std::string_view one, std::string_view many);
// The same with the count grouped: "1 bucket", "2,147,483,647 buckets".
std::string countedGrouped(std::uint64_t count, std::string_view one, std::string_view many);

// The form of fixed made by snprintf, for a standard library without
// floating-point std::to_chars, for the figures fixed does not make
// exactly itself; visible so that tests can check it against to_chars
// wherever both are there.
namespace format_detail {
std::string fixedByPrintf(double x, int decimals);
}  // namespace format_detail

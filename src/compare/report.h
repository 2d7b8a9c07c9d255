// What the reports of hashchain-compare share: their lines, written without
// trailing spaces, and the figures and words as every report shows them.
// Each format has a unit of its own: csv.h, size_report.h, sweep_report.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OutputSink;

// Adds line to the report without its trailing spaces.
void addReportLine(OutputSink& out, std::string line);
void addReportLines(OutputSink& out, const std::vector<std::string>& lines);

// "K keys (distinct words) of W words read" and rest, wrapped to the width.
void addKeysLine(OutputSink& out, std::uint64_t words, std::uint64_t keys, std::string_view rest, std::size_t width);

// x with decimals decimals, or "-" for a figure that is not defined.
std::string fixedOrDash(const std::optional<double>& x, int decimals);

// A uniformity in four decimals, or "-".
std::string uniformityText(const std::optional<double>& uniformity);

// Whether a one-size table of hashes, a panel each, bands its panels when
// they do not all fit: with the program's two alone they stand all side by
// side or one to a band, as the report has always had them; more would make
// that long. (The sweep never bands: its bars are on one scale only while
// each band has the same room for them.)
constexpr bool bandsPanels(std::size_t hashes) {
    return hashes > 2;
}

// A word as the reports show it: itself when it reads as itself, else as
// hashchain-explain shows words.
std::string shownWord(std::string_view word);

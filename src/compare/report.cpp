#include "compare/report.h"

#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/wordtext.h"

std::string fixedOrDash(const std::optional<double>& x, int decimals) {
    return x ? fixed(*x, decimals) : "-";
}

std::string uniformityText(const std::optional<double>& uniformity) {
    return fixedOrDash(uniformity, 4);
}

// Adds line to the report without its trailing spaces.
void addReportLine(OutputSink& out, std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.addLine(line);
}

void addReportLines(OutputSink& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) addReportLine(out, line);
}

void addKeysLine(OutputSink& out, std::uint64_t words, std::uint64_t keys, std::string_view rest, std::size_t width) {
    addReportLines(out, paragraph({counted(keys, "key (distinct word)", "keys (distinct words)") + " of " +
                                   counted(words, "word", "words") + " read" + std::string(rest)},
                                  width));
}

// A word as the reports show it: itself when it reads as itself, else as
// hashchain-explain shows words.
std::string shownWord(std::string_view word) {
    return isPlainWord(word) ? std::string(word) : showWord(word);
}

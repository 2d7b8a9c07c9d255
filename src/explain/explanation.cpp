/*
 * Builds the explanation of a word as a list of parts, and lays such a list out as text. Building
 * works out the word's steps once and gives them to each hash's teaching, then to the result
 * lines, so both rest on the same numbers. Writing takes the parts in order, wrapping prose,
 * aligning tables and putting out the rest as single lines.
 */
#include "explain/explanation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/hashing.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/wordtext.h"
#include "explain/steps.h"
#include "explain/teaching.h"

namespace {

// The lines for scripts of one hash: its value, and its bucket at each size.
// A hash with a finish states its value in its own paragraphs, as myHash2
// states its square.
void resultsOf(ExplanationParts& parts, Hash hash, const std::string& shown, const WordSteps& steps,
               std::span<const std::int32_t> sizes) {
    if (traitsOf(hash).finish == nullptr) parts.result(valueFormula(hash, steps, shown));
    for (const std::int32_t n : sizes) {
        parts.result(std::string(hashName(hash)) + "(" + shown + ", " + decimal(n) +
                     ") = " + reductionFormula(hash, steps, n));
    }
}

// A table's columns as wide as their widest cell, or their least width.
std::vector<std::size_t> columnWidths(const ExplainedTable& table) {
    std::vector<std::size_t> widths;
    for (const ExplainedTable::Column& column : table.columns) {
        // The floor that cells can only widen: a least width of 6, a header of 4 and a widest cell
        // of 9 give 9.
        widths.push_back(std::max(column.least, displayWidth(column.header)));
    }
    for (const ExplainedTable::Row& row : table.rows) {
        // A note row has no cells, so a long note widens no column.
        for (std::size_t c = 0; c < row.cells.size(); ++c) widths[c] = std::max(widths[c], displayWidth(row.cells[c]));
    }
    return widths;
}

void writeTable(OutputSink& out, const ExplainedTable& table) {
    const std::vector<std::size_t> widths = columnWidths(table);
    // cellOf gives the text for a column index, so the header and the rows share one layout and
    // line up.
    const auto line = [&](const auto& cellOf) {
        std::string text;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const ExplainedTable::Column& column = table.columns[c];
            text.append(column.gap, ' ');
            text += column.leftAligned ? padRight(cellOf(c), widths[c]) : padLeft(cellOf(c), widths[c]);
        }
        out.addLine(text);
    };
    line([&](std::size_t c) { return table.columns[c].header; });
    for (const ExplainedTable::Row& row : table.rows) {
        if (row.cells.empty()) {
            // The note runs on past the other columns, unpadded.
            out.addLine(padLeft("...", widths[0]) + "  " + row.note);
            continue;
        }
        line([&](std::size_t c) { return row.cells[c]; });
    }
}

}  // namespace

Explanation explanationOf(std::string_view word, std::span<const std::int32_t> sizes, std::span<const Hash> hashes) {
    const WordSteps steps = stepsOf(word);
    const std::string shown = showWord(word);
    ExplanationParts parts;
    parts.title(shown + ", " + counted(steps.length, "byte", "bytes"));
    parts.blank();
    for (const Hash hash : hashes) {
        teachingOf(hash).explain(parts, word, steps, sizes);
        parts.blank();
    }
    // A second pass, so that the result lines stand together after all the teaching.
    for (const Hash hash : hashes) resultsOf(parts, hash, shown, steps, sizes);
    return std::move(parts).done();
}

void writeExplanation(OutputSink& out, const Explanation& explanation) {
    for (const ExplainedPart& part : explanation) {
        switch (part.kind) {
        case ExplainedPart::Kind::prose:
            // The indent comes off the width first: 4 spaces leave 76 columns for text. The
            // subtraction is unsigned, so an indent must stay below 80.
            for (const std::string& line : wrap({part.text}, explanationWidth - part.indent)) {
                out.addLine(std::string(part.indent, ' ') + line);
            }
            break;
        case ExplainedPart::Kind::table: writeTable(out, part.table); break;
        case ExplainedPart::Kind::title:
        case ExplainedPart::Kind::result:
        case ExplainedPart::Kind::blank: out.addLine(part.text); break;
        }
    }
}

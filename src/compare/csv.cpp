/*
 * Turns spreads into CSV text from one constant table of column names and cell functions. The
 * header and the rows walk that table in the same order, so names and cells line up, and a lookup
 * by name uses the same cell functions. Text is joined without quoting, so no name or cell may
 * hold a comma, a quote or a line break.
 */
#include "compare/csv.h"

#include <array>
#include <string>

#include "compare/report.h"
#include "core/format.h"
#include "core/hashing.h"

namespace {

// A column of the CSV: its name, and its cell for a spread.
struct CsvColumn {
    std::string_view name;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    std::string (*cell)(const Spread& spread);
};

// An undefined figure is empty in CSV.
std::string shortestOrEmpty(const std::optional<double>& x) {
    // Tests whether there is a value, not what it is: a figure of 0 is still written.
    return x ? shortest(*x) : "";
}

// The count must match the entries: one too few leaves a null cell function, which a row would
// call.
constexpr std::array<CsvColumn, 17> columns = {{
    {"size", [](const Spread& s) { return decimal(s.size); }},
    {"hash", [](const Spread& s) { return std::string(hashName(s.hash)); }},
    {"words", [](const Spread& s) { return decimal(s.words); }},
    {"keys", [](const Spread& s) { return decimal(s.keys); }},
    {"load", [](const Spread& s) { return shortest(s.load()); }},
    {"used", [](const Spread& s) { return decimal(s.used); }},
    {"empty", [](const Spread& s) { return decimal(s.empty()); }},
    {"expected_empty", [](const Spread& s) { return shortest(s.expectedEmpty()); }},
    {"longest", [](const Spread& s) { return decimal(s.longest); }},
    {"uniformity", [](const Spread& s) { return shortestOrEmpty(s.uniformity()); }},
    {"negative", [](const Spread& s) { return decimal(s.negative); }},
    {"uniformity_sd", [](const Spread& s) { return shortestOrEmpty(s.uniformitySd()); }},
    {"lookup_cost", [](const Spread& s) { return shortestOrEmpty(s.lookupCost()); }},
    {"distinct_values", [](const Spread& s) { return decimal(s.distinctValues); }},
    {"expected_distinct", [](const Spread& s) { return shortest(s.expectedDistinct()); }},
    {"reachable", [](const Spread& s) { return decimal(s.reachable); }},
    {"wrapped", [](const Spread& s) { return decimal(s.wrapped); }},
}};

}  // namespace

std::optional<std::string> csvCell(const Spread& spread, std::string_view column) {
    for (const CsvColumn& c : columns) {
        if (c.name == column) return c.cell(spread);
    }
    return std::nullopt;
}

std::string csvHeader() {
    std::string header;
    for (const CsvColumn& c : columns) header.append(header.empty() ? "" : ",").append(c.name);
    return header;
}

void writeCsvHeader(OutputSink& out) {
    addReportLine(out, csvHeader());
}

void writeCsvRow(OutputSink& out, const Spread& s) {
    std::string row;
    // The first column is told by its address, since an empty row could also mean that the cells
    // so far were empty.
    for (const CsvColumn& c : columns) row.append(&c == columns.data() ? "" : ",").append(c.cell(s));
    addReportLine(out, row);
}

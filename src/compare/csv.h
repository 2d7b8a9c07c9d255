// The measures as CSV, for programs: the header, then one row per size and
// hash. Counts are plain integers; floating-point figures are in the
// shortest form that reads back as the same double; a figure that has no
// value at a size (no key in the table) is an empty cell. The columns are
// one table, which the header, the rows and the help all take.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "compare/measure.h"

class OutputSink;

// A column of the CSV: its name, and its cell for a spread.
struct CsvColumn {
    std::string_view name;
    std::string (*cell)(const Spread& spread);
};

// The columns, in their order.
std::span<const CsvColumn> csvColumns();

// The cell of the column of that name for spread, as a row has it; nothing
// when there is no such column.
std::optional<std::string> csvCell(const Spread& spread, std::string_view column);

void writeCsvHeader(OutputSink& out);
void writeCsvRow(OutputSink& out, const Spread& spread);

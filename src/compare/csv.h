// The measures as CSV, for programs: the header, then one row per size and
// hash. Counts are plain integers; floating-point figures are in the
// shortest form that reads back as the same double; a figure that has no
// value at a size (no key in the table) is an empty cell. The columns are
// one table, which the header, the rows and the help all take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "compare/measure.h"

class OutputSink;

// The cell of the column of that name for spread, as a row has it; nothing
// when there is no such column.
std::optional<std::string> csvCell(const Spread& spread, std::string_view column);

// The header: the columns' names, separated by commas.
std::string csvHeader();

void writeCsvHeader(OutputSink& out);
void writeCsvRow(OutputSink& out, const Spread& spread);

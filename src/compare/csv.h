// The measures as CSV, for programs: the header, then one row per size and
// hash. Counts are plain integers; floating-point figures are in the
// shortest form that reads back as the same double; an undefined figure is
// empty.
#pragma once

#include "compare/measure.h"

class OutputSink;

void writeCsvHeader(OutputSink& out);
void writeCsvRow(OutputSink& out, const Spread& spread);

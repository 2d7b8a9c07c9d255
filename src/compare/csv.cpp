#include "compare/csv.h"

#include <string>

#include "compare/report.h"
#include "core/format.h"
#include "core/hashing.h"

namespace {

// An undefined figure is empty in CSV.
std::string shortestOrEmpty(const std::optional<double>& x) {
    return x ? shortest(*x) : "";
}

}  // namespace

void writeCsvHeader(OutputSink& out) {
    addReportLine(out,
                  "size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative,uniformity_sd,"
                  "lookup_cost,distinct_values,expected_distinct,reachable,wrapped");
}

void writeCsvRow(OutputSink& out, const Spread& s) {
    const std::string fields[] = {decimal(s.size),
                                  std::string(hashName(s.hash)),
                                  decimal(s.words),
                                  decimal(s.keys),
                                  shortest(s.load()),
                                  decimal(s.used),
                                  decimal(s.empty()),
                                  shortest(s.expectedEmpty()),
                                  decimal(s.longest),
                                  shortestOrEmpty(s.uniformity()),
                                  decimal(s.negative),
                                  shortestOrEmpty(s.uniformitySd()),
                                  shortestOrEmpty(s.lookupCost()),
                                  decimal(s.distinctValues),
                                  shortest(s.expectedDistinct()),
                                  decimal(s.reachable),
                                  decimal(s.wrapped)};
    std::string row = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i) row += "," + fields[i];
    addReportLine(out, row);
}

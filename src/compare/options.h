// hashchain-compare's command line: its options, parsed apart from the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/measure.h"
#include "compare/plan.h"
#include "core/cli.h"
#include "core/hashing.h"

inline constexpr std::string_view program = cli::compareName;

struct Options {
    std::vector<std::int32_t> sizes;                                       // empty: one size, the number of keys
    std::vector<Hash> hashes{defaultHashes.begin(), defaultHashes.end()};  // measured in this order
    bool csv = false;
    std::optional<std::uint64_t> fullest;  // --fullest: how many buckets, each with every word
    unsigned jobs = 1;               // threads for a list of sizes; from the command line, every processor by default
    std::optional<std::string> svg;  // --svg: where to draw the picture; "-" for standard output
    bool progress = true;            // on standard error, when it is a terminal
    std::vector<std::string> files;  // at least one; "-" is standard input

    // Whether the picture goes to standard output in place of the report.
    bool pictureOut() const { return svg == "-"; }

    // What the run measures and keeps for the outputs asked for.
    Plan plan() const {
        return {.sizes = sizes,
                .hashes = hashes,
                .report = !csv && !pictureOut(),
                .picture = svg.has_value(),
                .fullest = fullest,
                .threads = jobs};
    }

    bool operator==(const Options&) const = default;
};

namespace compareFlags {

enum Id : int { sizes, hash, csv, fullest, svg, jobs, noProgress, help, version };

// The table, in the help's order.
const std::vector<cli::Flag>& table();

}  // namespace compareFlags

// Parses the command line into options; returns -1 to go on, else the exit
// status, once --help or --version is written or a usage error said.
int parseOptions(int argc, char** argv, Options& options);

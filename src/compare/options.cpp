#include "compare/options.h"

#include <algorithm>
#include <sched.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "compare/csv.h"
#include "core/cli.h"
#include "core/format.h"
#include "core/sizes.h"

namespace {

// The help, each rule in it drawn from where it is defined: the sizes a
// list takes, the hashes, the CSV's columns.
std::string usage() {
    return "Usage: hashchain-compare [OPTION]... [FILE]...\n"
           "Measure how myHash and myHash2, or the hashes named, spread the distinct\n"
           "words of each FILE over tables of the given sizes, against a uniform random\n"
           "hash.\n"
           "\n"
           "With no FILE, or when FILE is -, read standard input. A word is a run of\n"
           "bytes other than space, tab, newline, vertical tab, form feed and carriage\n"
           "return; the keys are the distinct words.\n"
           "\n" +
           cli::flagsHelp(compareFlags::table()) +
           "\n"
           "Uniformity is 1 for a uniform random hash; larger is worse. The report for\n"
           "people fits COLUMNS when it is a whole number (40 to 1000), else the\n"
           "terminal it is written to, else 80 columns.\n"
           "\n"
           "Exit status:\n"
           " 0  all went well\n"
           " 1  a FILE could not be read, no word was read, memory ran out, or output\n"
           "    failed\n"
           " 2  a bad command-line argument\n";
}

// The most threads -j takes: more than any machine this runs on has.
constexpr std::uint64_t maxJobs = 1024;

// The processors this process may run on.
unsigned processorsToUse() {
    // The affinity mask counts the processors this process is allowed, so under taskset or a
    // cpuset the result can be lower than the machine's total.
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) {
        // The call fails, for one, when the kernel's mask does not fit in a cpu_set_t; one thread
        // always works.
        return 1;
    }
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

// text as a whole number from 1 to most, or nothing.
std::optional<std::uint64_t> countFrom1To(std::string_view text, std::uint64_t most) {
    const std::optional<std::uint64_t> value = cli::wholeNumber(text);
    // The test for a value comes first, as the comparisons dereference it. With most 1024, "1" and
    // "1024" pass, while "0" and "1025" give nothing.
    return value && *value >= 1 && *value <= most ? value : std::nullopt;
}

// What the picture at path would replace that it must not, as the usage
// error names it: the file of one of the inputs, standard input ("-") too,
// or the file standard output or standard error is written to, where the
// report and the messages go, by any of its names (the same device and
// inode); empty when none. Only a regular file is replaced; any other is
// written in place.
std::string overwritten(const std::string& path, const std::vector<std::string>& files) {
    struct stat target;
    // A path that does not exist yet has nothing to lose, so it passes. stat follows symbolic
    // links, so a link to an input is compared as the input itself.
    if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return {};
    // found is the result of the stat or fstat that filled file. It is tested first because a
    // failed call leaves the structure unset; a file that cannot be examined thus counts as no
    // match.
    const auto isTarget = [&](int found, const struct stat& file) {
        return found == 0 && file.st_dev == target.st_dev && file.st_ino == target.st_ino;
    };
    const bool anInput = std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        struct stat input;
        // Standard input has no path here, so its descriptor is examined: this catches words.txt
        // in "--svg=words.txt < words.txt".
        return isTarget(file == "-" ? ::fstat(STDIN_FILENO, &input) : ::stat(file.c_str(), &input), input);
    });
    if (anInput) return "the input file " + cli::quotedName(path);
    // With "--svg=out.txt > out.txt" the shell has opened out.txt before the program starts, so
    // the path exists and matches descriptor 1.
    for (const auto& [fd, stream] : {std::pair{STDOUT_FILENO, "standard output"}, {STDERR_FILENO, "standard error"}}) {
        struct stat output;
        if (isTarget(::fstat(fd, &output), output)) {
            return cli::quotedName(path) + ", the file " + stream + " is written to";
        }
    }
    return {};
}

}  // namespace

namespace compareFlags {

const std::vector<cli::Flag>& table() {
    static const std::vector<cli::Flag> flags = {
        sizesFlag(sizes, "measure", "as many as there are keys"),
        cli::hashesFlag(hash, "measure"),
        {.id = csv, .name = "csv", .help = "write CSV: " + csvHeader()},
        {.id = fullest,
         .name = "fullest",
         .argument = "K",
         .help = "list the K fullest buckets of each hash with every word in them (one size only, not with --csv)"},
        {.id = svg,
         .name = "svg",
         .argument = "FILE",
         .help = "also draw the measures as an SVG picture in FILE: uniformity by size for several sizes, the chain "
                 "lengths for one; with FILE -, on standard output in place of the report"},
        {.id = jobs,
         .name = "jobs",
         .letter = 'j',
         .argument = "N",
         .help = "measure a list of sizes on N threads (default, and at most: as many as there are processors this "
                 "may use)"},
        {.id = noProgress, .name = "no-progress", .help = "show no progress on standard error, even at a terminal"},
        cli::helpFlag(help),
        cli::versionFlag(version),
    };
    return flags;
}

}  // namespace compareFlags

int parseOptions(int argc, char** argv, Options& options) {
    options.jobs = processorsToUse();
    cli::CommandLine line(argc, argv, compareFlags::table());
    while (const std::optional<cli::CommandLine::Option> option = line.next()) {
        const std::string_view argument = option->argument;
        switch (static_cast<compareFlags::Id>(option->id)) {
        case compareFlags::sizes:
            if (!cli::assign(sizesArgument(program, argument), options.sizes)) return cli::usageStatus;
            break;
        case compareFlags::hash:
            if (!cli::assign(cli::hashesArgument(program, argument), options.hashes)) return cli::usageStatus;
            break;
        case compareFlags::csv: options.csv = true; break;
        case compareFlags::svg: options.svg = std::string(argument); break;
        case compareFlags::noProgress: options.progress = false; break;
        case compareFlags::jobs: {
            const std::optional<std::uint64_t> jobs = countFrom1To(argument, maxJobs);
            if (!jobs) {
                return cli::usageError(program, "invalid number of jobs " + cli::quoted(argument) +
                                                    ": expected a whole number from 1 to " + decimal(maxJobs));
            }
            // More threads than processors would only cost memory: each
            // has counters of its own.
            options.jobs = std::min(static_cast<unsigned>(*jobs), processorsToUse());
            break;
        }
        case compareFlags::fullest: {
            // No more buckets than a table can have.
            const std::optional<std::uint64_t> count = countFrom1To(argument, largestTableSize);
            if (!count) {
                return cli::usageError(program, "invalid count " + cli::quoted(argument) +
                                                    " for --fullest: expected a whole number " + tableSizeRange());
            }
            options.fullest = count;
            break;
        }
        case compareFlags::help: return cli::writeOut(program, usage());
        case compareFlags::version: return cli::writeOut(program, cli::versionLine(program));
        }
    }
    if (!line.error().empty()) return cli::usageError(program, line.error());
    if (options.fullest && options.sizes.size() > 1) {
        return cli::usageError(program, "--fullest takes one table size, not a list of them");
    }
    if (options.fullest && options.csv) {
        return cli::usageError(program, "--fullest does not go with --csv");
    }
    if (options.svg && options.svg->empty()) {
        return cli::usageError(program, "--svg needs a file name, or - for standard output");
    }
    const bool pictureOut = options.pictureOut();
    if (pictureOut && options.csv) {
        return cli::usageError(program, "--svg - does not go with --csv: both would be standard output");
    }
    if (pictureOut && options.fullest) {
        return cli::usageError(program, "--svg - does not go with --fullest, which is part of the report");
    }
    options.files.assign(line.operands().begin(), line.operands().end());
    if (options.files.empty()) {
        options.files.emplace_back("-");
    }
    if (options.svg && !pictureOut) {
        if (const std::string what = overwritten(*options.svg, options.files); !what.empty()) {
            return cli::usageError(program, "--svg would overwrite " + what);
        }
    }
    return -1;
}

// hashchain-compare: how myHash and myHash2 spread the distinct words of
// real text over tables of given sizes, against a uniform random hash.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <new>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "compare/fullest.h"
#include "compare/keyset.h"
#include "compare/progress.h"
#include "compare/report.h"
#include "compare/spread.h"
#include "compare/svg.h"
#include "compare/wholefile.h"
#include "core/cli.h"
#include "core/io.h"
#include "core/sizes.h"
#include "core/wordscan.h"

namespace {

constexpr const char* program = "hashchain-compare";

constexpr std::string_view usage =
    "Usage: hashchain-compare [OPTION]... [FILE]...\n"
    "Measure how myHash and myHash2 spread the distinct words of each FILE over\n"
    "tables of the given sizes, against a uniform random hash.\n"
    "\n"
    "With no FILE, or when FILE is -, read standard input. A word is a run of\n"
    "bytes other than space, tab, newline, vertical tab, form feed and carriage\n"
    "return; the keys are the distinct words.\n"
    "\n"
    "  -n, --sizes=LIST  measure tables of these sizes: whole numbers from 1 to\n"
    "                      2147483647 and ranges A-B, separated by commas, at\n"
    "                      most 100000 sizes (default: as many as there are keys)\n"
    "      --csv         write CSV: size,hash,words,keys,load,used,empty,\n"
    "                      expected_empty,longest,uniformity,negative,\n"
    "                      uniformity_sd,lookup_cost,distinct_values,\n"
    "                      expected_distinct,reachable,wrapped\n"
    "      --fullest=K   list the K fullest buckets of each hash with every\n"
    "                      word in them (one size only, not with --csv)\n"
    "  -j, --jobs=N      measure a list of sizes on N threads (default, and at\n"
    "                      most: as many as there are processors this may use)\n"
    "      --svg=FILE    also draw the measures as an SVG picture in FILE:\n"
    "                      uniformity by size for several sizes, the chain\n"
    "                      lengths for one; with FILE -, on standard output\n"
    "                      in place of the report\n"
    "      --no-progress show no progress on standard error, even at a terminal\n"
    "      --help        display this help and exit\n"
    "      --version     output version information and exit\n"
    "\n"
    "Uniformity is 1 for a uniform random hash; larger is worse. The report for\n"
    "people fits 80 columns, or COLUMNS when it is a whole number (40 to 1000).\n"
    "\n"
    "Exit status:\n"
    " 0  all went well\n"
    " 1  a FILE could not be read, no word was read, memory ran out, or output\n"
    "    failed\n"
    " 2  a bad command-line argument\n";

// The most threads -j takes: more than any machine this runs on has.
constexpr std::uint64_t maxJobs = 1024;

// The processors this process may run on.
unsigned processorsToUse() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

// text as a whole number from 1 to most, or nothing.
std::optional<std::uint64_t> countFrom1To(std::string_view text, std::uint64_t most) {
    const std::optional<std::uint64_t> value = cli::wholeNumber(text);
    return value && *value >= 1 && *value <= most ? value : std::nullopt;
}

struct Options {
    std::vector<std::int32_t> sizes;  // empty: one size, the number of keys
    bool csv = false;
    std::optional<std::uint64_t> fullest;  // --fullest: how many buckets, each with every word
    unsigned jobs = processorsToUse();
    std::optional<std::string> svg;  // --svg: where to draw the picture
    bool progress = true;            // on standard error, when it is a terminal
    std::vector<std::string> files;
};

// Whether the picture would overwrite one of the input files.
bool picturesAnInput(const std::string& path, const std::vector<std::string>& files) {
    struct stat target;
    if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
    return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        struct stat input;
        return file != "-" && ::stat(file.c_str(), &input) == 0 && input.st_dev == target.st_dev &&
               input.st_ino == target.st_ino;
    });
}

// Parses the command line into options; returns -1 to go on, else the exit status.
int parseOptions(int argc, char** argv, Options& options) {
    enum { csvOption = 1, fullestOption, svgOption, noProgressOption, helpOption, versionOption };
    static const option longOptions[] = {
        {"sizes", required_argument, nullptr, 'n'},
        {"csv", no_argument, nullptr, csvOption},
        {"fullest", required_argument, nullptr, fullestOption},
        {"jobs", required_argument, nullptr, 'j'},
        {"svg", required_argument, nullptr, svgOption},
        {"no-progress", no_argument, nullptr, noProgressOption},
        {"help", no_argument, nullptr, helpOption},
        {"version", no_argument, nullptr, versionOption},
        {nullptr, 0, nullptr, 0},
    };
    cli::nameInMessages(argv, program);
    for (int option; (option = getopt_long(argc, argv, "n:j:", longOptions, nullptr)) != -1;) {
        switch (option) {
        case 'n': {
            std::optional<std::vector<std::int32_t>> sizes = sizesArgument(program, optarg);
            if (!sizes) {
                return cli::usageStatus;
            }
            options.sizes = std::move(*sizes);
            break;
        }
        case csvOption: options.csv = true; break;
        case svgOption: options.svg = optarg; break;
        case noProgressOption: options.progress = false; break;
        case 'j': {
            const std::optional<std::uint64_t> jobs = countFrom1To(optarg, maxJobs);
            if (!jobs) {
                return cli::usageError(program, "invalid number of jobs " + cli::quoted(optarg) +
                                                    ": expected a whole number from 1 to " + std::to_string(maxJobs));
            }
            // More threads than processors would only cost memory: each
            // has counters of its own.
            options.jobs = std::min(static_cast<unsigned>(*jobs), processorsToUse());
            break;
        }
        case fullestOption: {
            const std::optional<std::uint64_t> count = countFrom1To(optarg, INT32_MAX);
            if (!count) {
                return cli::usageError(program, "invalid count " + cli::quoted(optarg) +
                                                    " for --fullest: expected a whole number from 1 to 2147483647");
            }
            options.fullest = count;
            break;
        }
        case helpOption: return cli::writeOut(program, usage);
        case versionOption: return cli::writeOut(program, cli::versionLine(program));
        default: return cli::usageError(program);
        }
    }
    if (options.fullest && options.sizes.size() > 1) {
        return cli::usageError(program, "--fullest takes one table size, not a list of them");
    }
    if (options.fullest && options.csv) {
        return cli::usageError(program, "--fullest does not go with --csv");
    }
    const bool pictureOut = options.svg == "-";  // the picture in place of the report
    if (pictureOut && options.csv) {
        return cli::usageError(program, "--svg - does not go with --csv: both would be standard output");
    }
    if (pictureOut && options.fullest) {
        return cli::usageError(program, "--svg - does not go with --fullest, which is part of the report");
    }
    options.files.assign(argv + optind, argv + argc);
    if (options.files.empty()) {
        options.files.emplace_back("-");
    }
    if (options.svg && !pictureOut && picturesAnInput(*options.svg, options.files)) {
        return cli::usageError(program, "--svg would overwrite the input file " + cli::quotedName(*options.svg));
    }
    return -1;
}

// Adds the words of one file to keys; says why and returns false when the
// file cannot be opened or read. The words read before a read error count.
bool scanFile(const std::string& name, KeySet& keys, Progress& progress) {
    const auto complain = [&](int error) {
        progress.aside([&] { cli::complain(program, cli::quotedName(name) + ": " + std::strerror(error)); });
        return false;
    };
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return complain(errno);
    }
    // The default read size: larger reads push the key set out of the caches.
    InputSource in = InputSource::fromFd(fd);
    const InputSource::Status status = forEachWordBatch(in, [&](std::span<const std::string_view> words) {
        keys.addAll(words);
        progress.reading(keys.keys());
    });
    if (!standardInput) {
        ::close(fd);
    }
    return status == InputSource::Status::Error ? complain(in.error()) : true;
}

std::size_t reportWidth() {
    return cli::reportWidth(std::getenv("COLUMNS"));
}

// The fullest buckets of both hashes at n, with their words.
FullestShown fullestShown(const KeySet& keys, const KeyValues& values, std::int32_t n,
                          std::optional<std::uint64_t> asked, SpreadScratch& scratch) {
    FullestShown shown{.buckets = {}, .everyWord = asked.has_value(), .asked = asked.value_or(1)};
    shown.buckets[0] = withoutWords(fullestBuckets(values, Hash::myHash, n, shown.asked, scratch));
    shown.buckets[1] = withoutWords(fullestBuckets(values, Hash::myHash2, n, shown.asked, scratch));
    addWords(keys, values, n, shown.buckets);
    return shown;
}

// Everything the output is made from, measured before a byte of it is
// written: one spread per size and hash; for one size, with chain lengths
// (for a report or a picture) and, for a report, the fullest buckets.
struct Measures {
    KeyValues values;
    std::vector<Spread> spreads[2];  // myHash's, myHash2's, in the order of the sizes
    FullestShown fullest;
    bool oneSize;  // measured as one size, chain lengths kept
};

Measures measure(const KeySet& keys, const Options& options, Progress& progress) {
    const std::vector<std::int32_t>& sizes = options.sizes;
    const bool report = !options.csv;
    Measures m{.values = {}, .spreads = {}, .fullest = {}, .oneSize = sizes.size() == 1 && (report || options.svg)};
    m.values = keyValues(keys, m.oneSize && report);  // a one-size report finds its fullest buckets' words
    if (m.oneSize) {
        SpreadScratch scratch;
        m.spreads[0].push_back(measureSpread(m.values, Hash::myHash, sizes[0], scratch));
        m.spreads[1].push_back(measureSpread(m.values, Hash::myHash2, sizes[0], scratch));
        if (report) {
            m.fullest = fullestShown(keys, m.values, sizes[0], options.fullest, scratch);
        }
        return m;
    }
    std::vector<std::int32_t> distinct(sizes.begin(), sizes.end());
    std::sort(distinct.begin(), distinct.end());
    const auto count = static_cast<std::uint64_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
    SizesMeasured& measured = progress.measuring(count, 2 * count);  // each size for each hash
    m.spreads[0] = measureSpreads(m.values, Hash::myHash, sizes, options.jobs, &measured);
    m.spreads[1] = measureSpreads(m.values, Hash::myHash2, sizes, options.jobs, &measured);
    return m;
}

void writeReport(OutputSink& out, const Measures& m, const Options& options) {
    if (options.csv) {
        writeCsvHeader(out);
        for (std::size_t i = 0; i < options.sizes.size(); ++i) {
            writeCsvRow(out, m.spreads[0][i]);
            writeCsvRow(out, m.spreads[1][i]);
        }
    } else if (m.oneSize) {
        writeSizeReport(out, m.spreads[0][0], m.spreads[1][0], m.fullest, reportWidth());
    } else {
        std::vector<SweepRow> rows;
        rows.reserve(options.sizes.size());
        for (std::size_t i = 0; i < options.sizes.size(); ++i) {
            rows.push_back(sweepRow(m.spreads[0][i], m.spreads[1][i]));
        }
        writeSweepReport(out, m.values.words, m.values.keys, rows, reportWidth());
    }
    out.flush();
}

// The input as a picture's title names it: the files, standard input as such.
std::string inputName(const std::vector<std::string>& files) {
    std::string name;
    for (const std::string& file : files) {
        name += name.empty() ? "" : ", ";
        name += file == "-" ? "standard input" : cli::quotedName(file);
    }
    return name;
}

void drawPicture(OutputSink& out, const Measures& m, const Options& options) {
    const PictureTitle title{inputName(options.files), m.values.keys};
    if (m.oneSize) {
        writeChainPicture(out, title, m.spreads[0][0], m.spreads[1][0]);
    } else {
        writeSweepPicture(out, title, m.spreads);
    }
}

// Writes the picture to the file path, whole or not at all; says why and
// returns false when it cannot.
bool writePicture(const std::string& path, const Measures& m, const Options& options) {
    WholeFile file(path);
    if (file.error() == 0) drawPicture(file.out(), m, options);
    if (const int error = file.commit(); error != 0) {
        cli::complain(program, cli::quotedName(path) + ": " + std::strerror(error));
        return false;
    }
    return true;
}

// Reads the files, measures and writes the output; returns the exit status.
int compare(Options& options) {
    const bool pictureOut = options.svg == "-";
    if (options.svg && !pictureOut) {
        // Before a word is read: a sweep can take minutes.
        if (const int error = WholeFile::checkWritable(*options.svg); error != 0) {
            cli::complain(program, cli::quotedName(*options.svg) + ": " + std::strerror(error));
            return 1;
        }
    }
    Progress progress(STDERR_FILENO, options.progress, reportWidth());
    const bool readsStandardInput = std::find(options.files.begin(), options.files.end(), "-") != options.files.end();
    if (readsStandardInput && ::isatty(STDIN_FILENO) == 1) {
        progress.holdWhileReading();  // what is typed there stays in sight
    }
    KeySet keys;
    int status = 0;
    for (const std::string& file : options.files) {
        if (!scanFile(file, keys, progress)) {
            status = 1;
        }
    }
    if (keys.words() == 0) {
        progress.finish();
        cli::complain(program, "no words read");
        return 1;
    }
    if (keys.keys() > UINT32_MAX) {
        progress.finish();
        cli::complain(program, "too many distinct words: at most 4294967295");
        return 1;
    }
    if (options.sizes.empty()) {
        options.sizes.push_back(static_cast<std::int32_t>(std::min<std::uint64_t>(keys.keys(), INT32_MAX)));
    }
    const Measures m = measure(keys, options, progress);
    progress.finish();
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    if (pictureOut) {
        drawPicture(out, m, options);
        out.flush();
    } else {
        writeReport(out, m, options);
    }
    if (out.failed()) {
        cli::complain(program, cli::writeError(out.error()));
        return 1;
    }
    if (options.svg && !pictureOut && !writePicture(*options.svg, m, options)) {
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = parseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    return cli::stoppedByLackOfMemory(program, [&] { return compare(options); });
}

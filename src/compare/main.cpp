// hashchain-compare: how myHash and myHash2 spread the distinct words of
// real text over tables of given sizes, against a uniform random hash.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "cli.h"
#include "fullest.h"
#include "io.h"
#include "keyset.h"
#include "report.h"
#include "sizes.h"
#include "spread.h"
#include "wordscan.h"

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
    "                      expected_distinct,reachable\n"
    "      --fullest=K   list the K fullest buckets of each hash with every\n"
    "                      word in them (one size only, not with --csv)\n"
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

struct Options {
    std::vector<std::int32_t> sizes;  // empty: one size, the number of keys
    bool csv = false;
    std::optional<std::uint64_t> fullest;  // --fullest: how many buckets, each with every word
    std::vector<std::string> files;
};

// Parses the command line into options; returns -1 to go on, else the exit status.
int parseOptions(int argc, char** argv, Options& options) {
    enum { csvOption = 1, fullestOption, helpOption, versionOption };
    static const option longOptions[] = {
        {"sizes", required_argument, nullptr, 'n'},
        {"csv", no_argument, nullptr, csvOption},
        {"fullest", required_argument, nullptr, fullestOption},
        {"help", no_argument, nullptr, helpOption},
        {"version", no_argument, nullptr, versionOption},
        {nullptr, 0, nullptr, 0},
    };
    cli::nameInMessages(argv, program);
    for (int option; (option = getopt_long(argc, argv, "n:", longOptions, nullptr)) != -1;) {
        switch (option) {
        case 'n': {
            std::string why;
            std::optional<std::vector<std::int32_t>> sizes = parseSizeList(optarg, why);
            if (!sizes) {
                return cli::usageError(program, invalidSizeList(optarg, why));
            }
            options.sizes = std::move(*sizes);
            break;
        }
        case csvOption: options.csv = true; break;
        case fullestOption: {
            std::uint64_t count = 0;
            const std::string_view text = optarg;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
            if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 1 ||
                count > INT32_MAX) {
                return cli::usageError(program, "invalid count '" + std::string(text) +
                                                    "' for --fullest: expected a whole number from 1 to 2147483647");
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
    options.files.assign(argv + optind, argv + argc);
    if (options.files.empty()) {
        options.files.emplace_back("-");
    }
    return -1;
}

// Adds the words of one file to keys; says why and returns false when the
// file cannot be opened or read. The words read before a read error count.
bool scanFile(const std::string& name, KeySet& keys) {
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        cli::complain(program, cli::quotedName(name) + ": " + std::strerror(errno));
        return false;
    }
    // The default read size: larger reads push the key set out of the caches.
    InputSource in = InputSource::fromFd(fd);
    const InputSource::Status status =
        forEachWordBatch(in, [&](std::span<const std::string_view> words) { keys.addAll(words); });
    if (!standardInput) {
        ::close(fd);
    }
    if (status == InputSource::Status::Error) {
        cli::complain(program, cli::quotedName(name) + ": " + std::strerror(in.error()));
        return false;
    }
    return true;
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

void writeReport(OutputSink& out, const KeySet& keys, const Options& options) {
    const std::vector<std::int32_t>& sizes = options.sizes;
    const bool oneSizeReport = !options.csv && sizes.size() == 1;
    const KeyValues values = keyValues(keys, oneSizeReport);  // a one-size report finds its fullest buckets' words
    SpreadScratch scratch;
    if (oneSizeReport) {
        const Spread first = measureSpread(values, Hash::myHash, sizes[0], scratch);
        const Spread second = measureSpread(values, Hash::myHash2, sizes[0], scratch);
        writeSizeReport(out, first, second, fullestShown(keys, values, sizes[0], options.fullest, scratch),
                        reportWidth());
        out.flush();
        return;
    }
    const std::vector<Spread> first = measureSpreads(values, Hash::myHash, sizes, scratch);
    const std::vector<Spread> second = measureSpreads(values, Hash::myHash2, sizes, scratch);
    if (options.csv) {
        writeCsvHeader(out);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            writeCsvRow(out, first[i]);
            writeCsvRow(out, second[i]);
        }
    } else {
        std::vector<SweepRow> rows;
        rows.reserve(sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            rows.push_back(sweepRow(first[i], second[i]));
        }
        writeSweepReport(out, values.words, values.keys, rows, reportWidth());
    }
    out.flush();
}

// Reads the files, measures and writes the output; returns the exit status.
int compare(Options& options) {
    KeySet keys;
    int status = 0;
    for (const std::string& file : options.files) {
        if (!scanFile(file, keys)) {
            status = 1;
        }
    }
    if (keys.words() == 0) {
        cli::complain(program, "no words read");
        return 1;
    }
    if (keys.keys() > UINT32_MAX) {
        cli::complain(program, "too many distinct words: at most 4294967295");
        return 1;
    }
    if (options.sizes.empty()) {
        options.sizes.push_back(static_cast<std::int32_t>(std::min<std::uint64_t>(keys.keys(), INT32_MAX)));
    }
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    writeReport(out, keys, options);
    if (out.failed()) {
        cli::complain(program, cli::writeError(out.error()));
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
    // Running out of memory unwinds to here, releasing the keys on the way.
    try {
        return compare(options);
    } catch (const std::bad_alloc&) {
        cli::complain(program, "out of memory");
        return 1;
    }
}

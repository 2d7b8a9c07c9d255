// hashchain-compare: how myHash and myHash2 spread the distinct words of
// real text over tables of given sizes, against a uniform random hash.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "compare/csv.h"
#include "compare/fullest.h"
#include "compare/keyset.h"
#include "compare/measure.h"
#include "compare/options.h"
#include "compare/progress.h"
#include "compare/size_report.h"
#include "compare/svg.h"
#include "compare/sweep.h"
#include "compare/sweep_report.h"
#include "compare/values.h"
#include "compare/wholefile.h"
#include "core/cli.h"
#include "core/io.h"
#include "core/wordscan.h"

namespace {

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

// Everything the output is made from, measured before a byte of it is
// written: one spread per size and hash; for one size, with chain lengths
// (for a report or a picture) and, for a report, the fullest buckets, found
// in the same count.
struct Measures {
    KeyValues values;
    std::array<std::vector<Spread>, 2> spreads;  // each hash's, in the order of the sizes
    FullestShown fullest;
    bool oneSize;  // measured as one size, chain lengths kept

    std::array<Spread, 2> atSize(std::size_t i) const { return {spreads[0][i], spreads[1][i]}; }
};

Measures measure(const KeySet& keys, const Options& options, Progress& progress) {
    const std::vector<std::int32_t>& sizes = options.sizes;
    const bool report = !options.csv && !options.pictureOut();
    Measures m{.values = {}, .spreads = {}, .fullest = {}, .oneSize = sizes.size() == 1 && (report || options.svg)};
    m.values = keyValues(keys, m.oneSize && report);  // a one-size report finds its fullest buckets' words
    if (!m.oneSize) {
        Sweep sweep(m.values, sizes);
        SizesMeasured& measured = progress.measuring(sweep.distinctSizes(), 2 * sweep.distinctSizes());
        m.spreads = sweep.measure(options.jobs, &measured);
        return m;
    }
    m.fullest.everyWord = options.fullest.has_value();
    m.fullest.asked = options.fullest.value_or(1);
    std::array<std::vector<BucketKeys>, 2> fullest;
    SpreadScratch scratch;
    for (std::size_t h = 0; h < measuredHashes.size(); ++h) {
        FullestKept kept(m.fullest.asked);
        m.spreads[h].push_back(measureSpread(m.values, measuredHashes[h], sizes[0], scratch, report ? &kept : nullptr));
        fullest[h] = std::move(kept).fullestFirst();
    }
    if (report) {
        m.fullest.buckets = withWords(keys, m.values, sizes[0], fullest);
    }
    return m;
}

void writeReport(OutputSink& out, const Measures& m, const Options& options) {
    if (options.csv) {
        writeCsvHeader(out);
        for (std::size_t i = 0; i < options.sizes.size(); ++i) {
            for (const std::vector<Spread>& spreads : m.spreads) writeCsvRow(out, spreads[i]);
        }
    } else if (m.oneSize) {
        writeSizeReport(out, m.atSize(0), m.fullest, reportWidth());
    } else {
        std::vector<SweepRow> rows;
        rows.reserve(options.sizes.size());
        for (std::size_t i = 0; i < options.sizes.size(); ++i) rows.push_back(sweepRow(m.atSize(i)));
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
        writeChainPicture(out, title, m.atSize(0));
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
    const bool pictureOut = options.pictureOut();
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

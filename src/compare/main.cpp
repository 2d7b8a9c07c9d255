// hashchain-compare: how myHash and myHash2, or the hashes named, spread the
// distinct words of real text over tables of given sizes, against a uniform
// random hash.
#include <algorithm>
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

#include "compare/keyset.h"
#include "compare/options.h"
#include "compare/progress.h"
#include "compare/run.h"
#include "compare/wholefile.h"
#include "core/cli.h"
#include "core/io.h"
#include "core/wordscan.h"

namespace {

// How much of a file was read: all of it, a part (up to a read error), or
// none (it could not be opened, or the first read failed).
enum class Read { whole, part, none };

// Adds the words of one file to keys; says why when the file cannot be
// opened or read. The words read before a read error count.
Read scanFile(const std::string& name, KeySet& keys, Progress& progress) {
    const auto complain = [&](int error) {
        progress.aside([&] { cli::complain(program, cli::quotedName(name) + ": " + std::strerror(error)); });
    };
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        complain(errno);
        return Read::none;
    }
    // The default read size: larger reads push the key set out of the caches.
    InputSource in = InputSource::fromFd(fd);
    bool anyWord = false;
    const InputSource::Status status = forEachWordBatch(in, [&](std::span<const std::string_view> words) {
        keys.addAll(words);
        anyWord = anyWord || !words.empty();
        progress.reading(keys.keys());
    });
    if (!standardInput) {
        ::close(fd);
    }
    if (status != InputSource::Status::Error) return Read::whole;
    complain(in.error());
    return anyWord ? Read::part : Read::none;
}

// The report's width: COLUMNS, else that of the terminal it is written to.
std::size_t reportWidth() {
    return cli::reportWidth(std::getenv("COLUMNS"), cli::terminalWidth(STDOUT_FILENO));
}

// Says why the picture cannot be written to the file path.
void complainOfPicture(const std::string& path, const std::string& why) {
    cli::complain(program, cli::quotedName(path) + ": " + why);
}

// Writes the picture of the files measured to the file path, whole or not
// at all; says why and returns false when it cannot.
bool writePicture(const std::string& path, const Measures& m, const std::vector<std::string>& measured) {
    WholeFile file(path);
    if (!file.failed()) drawPicture(file.out(), m, measured);
    const std::string why = file.commit();
    if (!why.empty()) complainOfPicture(path, why);
    return why.empty();
}

// Reads the files, measures and writes the output; returns the exit status.
int compare(const Options& options) {
    const bool pictureOut = options.pictureOut();
    if (options.svg && !pictureOut) {
        // Before a word is read: a sweep can take minutes.
        if (const std::string why = WholeFile::whyNotWritable(*options.svg); !why.empty()) {
            complainOfPicture(*options.svg, why);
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
    // What the picture's title names: the files whose words were measured,
    // and none that gave no word to measure by failing to be read.
    std::vector<std::string> measured;
    for (const std::string& file : options.files) {
        const Read read = scanFile(file, keys, progress);
        if (read != Read::whole) status = 1;
        if (read != Read::none) measured.push_back(file);
    }
    Plan plan = options.plan();
    if (const std::optional<std::string> why = readyFor(plan, keys)) {
        progress.finish();
        cli::complain(program, *why);
        return 1;
    }
    const Measures m = measure(
        keys, plan,
        {.measuring = [&](std::uint64_t sizes) { return &progress.measuring(sizes, plan.hashes.size() * sizes); },
         .onMeasured = {}});
    progress.finish();
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    if (pictureOut) {
        drawPicture(out, m, measured);
        out.flush();
    } else if (options.csv) {
        writeCsv(out, m, plan);
    } else {
        writeReport(out, m, plan, reportWidth());
    }
    if (out.failed()) {
        cli::complain(program, cli::writeError(out.error()));
        return 1;
    }
    if (options.svg && !pictureOut && !writePicture(*options.svg, m, measured)) {
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    cli::failWritesPastTheFileSizeLimit();
    Options options;
    if (const int status = parseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    return cli::stoppedByLackOfMemory(program, [&] { return compare(options); });
}

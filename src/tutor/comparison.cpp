#include "tutor/comparison.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "compare/keyset.h"
#include "compare/run.h"
#include "core/cli.h"
#include "core/sizes.h"
#include "core/wordscan.h"
#include "tutor/labs.h"

namespace tutor {

namespace {

// "hashchain-compare: message\n", as the program says it.
std::string lineOf(std::string_view message) {
    return writtenText([&](OutputSink& out) { cli::complain(out, cli::compareName, message); });
}

// What a measuring that measures nothing leaves: the line that says why.
Measured refused(std::string line) {
    Measured measured;
    measured.problem = std::move(line);
    return measured;
}

// The words of in, into keys; false after a read error.
bool scan(InputSource& in, KeySet& keys) {
    const InputSource::Status status =
        forEachWordBatch(in, [&](std::span<const std::string_view> words) { keys.addAll(words); });
    return status != InputSource::Status::Error;
}

}  // namespace

std::string readFailure(std::string_view exceptionName) {
    if (exceptionName == "NotFoundError") return std::strerror(ENOENT);
    if (exceptionName == "SecurityError" || exceptionName == "NotAllowedError") return std::strerror(EACCES);
    return "it changed or went away after it was picked: pick it again";
}

Comparison::Comparison() : keys_(std::make_unique<KeySet>()) {}

Comparison::~Comparison() = default;

std::string Comparison::sizesProblem(std::string_view list) {
    std::string why;
    return list.empty() || parseSizeList(list, why) ? "" : invalidSizeList(list, why);
}

template <typename Read>
bool Comparison::reading(Read&& read) {
    if (outOfMemory_) return false;
    try {
        return read();
    } catch (const std::bad_alloc&) {
        keys_ = std::make_unique<KeySet>();  // what was read goes, so that the page goes on
        outOfMemory_ = true;
        return false;
    }
}

bool Comparison::readFile(std::string_view name, const Reader& read) {
    files_.emplace_back(name);
    return reading([&] { return readFileWords(name, read); });
}

bool Comparison::readFileWords(std::string_view name, const Reader& read) {
    struct Reading {
        const Reader& read;
        std::string why;
    } reading{read, {}};
    const auto readSlice = [](void* context, char* buffer, std::size_t capacity) -> long {
        Reading& r = *static_cast<Reading*>(context);
        const long got = r.read(buffer, capacity, r.why);
        if (got < 0) errno = EIO;  // the source keeps that it failed; why says what failed
        return got;
    };
    // Slices of 8 MiB: each is a call into the browser, dearer than a read(2)
    // (the dictionary in 1 MiB slices: 32 ms of FileReaderSync; in one, 17).
    InputSource in = InputSource::fromReader(readSlice, &reading, std::size_t{1} << 23);
    if (scan(in, *keys_)) return true;
    messages_ += lineOf(cli::quotedName(name) + ": " + reading.why);
    return false;
}

void Comparison::readText(std::string_view text) {
    files_.emplace_back("-");
    reading([&] {
        InputSource in = InputSource::fromBytes(text);
        return scan(in, *keys_);
    });
}

std::uint64_t Comparison::words() const {
    return keys_->words();
}

std::uint64_t Comparison::keys() const {
    return keys_->keys();
}

std::string Comparison::firstKeys(std::size_t most) const {
    std::string keys;
    std::size_t given = 0;
    keys_->forEachKeyWhile([&](std::string_view key) {
        if (given == most) return false;
        keys.append(key).append("\n");
        ++given;
        return true;
    });
    return keys;
}

Measured Comparison::measure(std::string_view list, std::string_view hashes, std::size_t width,
                             const Progress& progress) {
    std::string why;
    std::optional<std::vector<Hash>> named = cli::parseHashList(hashes, why);
    if (!named) return refused(lineOf(why));
    if (outOfMemory_) return refused(lineOf("out of memory"));
    // The report, the CSV and the picture, all from one measuring, on the
    // one thread a page from a file has.
    Plan plan{.sizes = {}, .hashes = std::move(*named), .report = true, .picture = true, .fullest = {}, .threads = 1};
    if (!list.empty()) {
        std::optional<std::vector<std::int32_t>> sizes = parseSizeList(list, why);
        if (!sizes) return refused(lineOf(invalidSizeList(list, why)));
        plan.sizes = std::move(*sizes);
    }
    if (const std::optional<std::string> problem = readyFor(plan, *keys_)) return refused(lineOf(*problem));
    std::uint64_t total = 0, done = 0;
    const Measures m = ::measure(*keys_, plan,
                                 {.measuring = [&](std::uint64_t sizes) -> SizesMeasured* {
                                      total = plan.hashes.size() * sizes;
                                      return nullptr;
                                  },
                                  .onMeasured =
                                      [&] {
                                          if (progress && (++done % 16 == 0 || done == total)) progress(done, total);
                                      }});
    Measured measured;
    measured.columns = std::clamp(width, cli::minWidth, cli::maxWidth);
    measured.report = writtenText([&](OutputSink& out) { writeReport(out, m, plan, measured.columns); });
    measured.csv = writtenText([&](OutputSink& out) { writeCsv(out, m, plan); });
    measured.svg = writtenText([&](OutputSink& out) { drawPicture(out, m, files_); });
    measured.pagePicture =
        m.oneSize ? measured.svg
                  : writtenText([&](OutputSink& out) { drawPicture(out, m, files_, PictureMarks::sizes); });
    return measured;
}

MeasuredView Comparison::measured(std::string_view list, std::string_view hashes, int width, const Progress& progress) {
    try {
        Measured m = measure(list, hashes, static_cast<std::size_t>(std::max(width, 0)), progress);
        return {.problem = std::move(m.problem),
                .report = std::move(m.report),
                .csv = std::move(m.csv),
                .svg = std::move(m.svg),
                .messages = messages_,
                .columns = static_cast<double>(m.columns),
                .pagePicture = std::move(m.pagePicture)};
    } catch (const std::bad_alloc&) {
        return {.problem = lineOf("out of memory"),
                .report = {},
                .csv = {},
                .svg = {},
                .messages = messages_,
                .columns = 0,
                .pagePicture = {}};
    }
}

CollisionsView Comparison::collisions(std::string_view text, std::string_view hash, int n) const {
    const Candidates listed = [this](const std::function<bool(std::string_view)>& offer) {
        keys_->forEachKeyWhile(offer);
    };
    return collisionsView(text, hashNamed(hash).value_or(Hash::myHash), n, listed, "words of the word list");
}

CostPlotView Comparison::costPlot(std::string_view hash) const {
    return costPlotView(*keys_, hashNamed(hash).value_or(Hash::myHash), {inputName(files_), "The word list's words"});
}

}  // namespace tutor

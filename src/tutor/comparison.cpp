#include "tutor/comparison.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "compare/keyset.h"
#include "compare/run.h"
#include "compare/sweep.h"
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

// What is called after each (size, hash) measured: it counts it in done
// and tells progress, when there is one, every sixteenth and at the last of
// total. Both must outlive it.
std::function<void()> toldEach(std::uint64_t& done, const std::uint64_t& total, const Comparison::Progress& progress) {
    if (!progress) return [&done] { ++done; };
    return [&done, &total, progress] {
        if (++done % 16 == 0 || done == total) progress(done, total);
    };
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
    shared_.reset();
    held_.reset();  // of the words read before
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

std::optional<std::string> Comparison::planned(std::string_view list, std::string_view hashes, Plan& plan) const {
    std::string why;
    std::optional<std::vector<Hash>> named = cli::parseHashList(hashes, why);
    if (!named) return lineOf(why);
    if (outOfMemory_) return lineOf("out of memory");
    // The report, the CSV and the picture, all from one measuring, on the
    // one thread a page from a file has.
    plan = {.sizes = {}, .hashes = std::move(*named), .report = true, .picture = true, .fullest = {}, .threads = 1};
    if (!list.empty()) {
        std::optional<std::vector<std::int32_t>> sizes = parseSizeList(list, why);
        if (!sizes) return lineOf(invalidSizeList(list, why));
        plan.sizes = std::move(*sizes);
    }
    if (const std::optional<std::string> problem = readyFor(plan, *keys_)) return lineOf(*problem);
    return std::nullopt;
}

Measured Comparison::written(const Measures& m, const Plan& plan, std::size_t width) const {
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

Measured Comparison::measure(std::string_view list, std::string_view hashes, std::size_t width,
                             const Progress& progress) {
    Plan plan;
    if (const std::optional<std::string> problem = planned(list, hashes, plan)) return refused(*problem);
    std::uint64_t total = 0, done = 0;
    const Measures m = ::measure(*keys_, plan,
                                 {.measuring = [&](std::uint64_t sizes) -> SizesMeasured* {
                                      total = plan.hashes.size() * sizes;
                                      return nullptr;
                                  },
                                  .onMeasured = toldEach(done, total, progress)});
    return written(m, plan, width);
}

MeasuredView Comparison::viewOf(Measured m) const {
    return {.problem = std::move(m.problem),
            .report = std::move(m.report),
            .csv = std::move(m.csv),
            .svg = std::move(m.svg),
            .messages = messages_,
            .columns = static_cast<double>(m.columns),
            .pagePicture = std::move(m.pagePicture)};
}

MeasuredView Comparison::outOfMemory() const {
    return viewOf(refused(lineOf("out of memory")));
}

MeasuredView Comparison::measured(std::string_view list, std::string_view hashes, int width, const Progress& progress) {
    try {
        return viewOf(measure(list, hashes, static_cast<std::size_t>(std::max(width, 0)), progress));
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
}

std::optional<Bytes> measureShare(std::span<const unsigned char> values, std::span<const unsigned char> share,
                                  const Comparison::Progress& progress) {
    try {
        const std::optional<KeyValues> given = valuesOf(values);
        const std::optional<Share> asked = shareOf(share);
        if (!given || !asked) return std::nullopt;
        Sweep sweep(*given, asked->hashes, asked->sizes);
        std::uint64_t done = 0;
        const std::uint64_t total = asked->hashes.size() * sweep.distinctSizes();
        return spreadsBytes(sweep.measure(1, nullptr, toldEach(done, total, progress)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

const KeyValues& Comparison::heldValues(const std::vector<Hash>& hashes) {
    const auto held = [&](Hash hash) {
        return held_ && std::find(held_->hashes.begin(), held_->hashes.end(), hash) != held_->hashes.end();
    };
    if (!std::all_of(hashes.begin(), hashes.end(), held)) {
        held_.reset();  // before the new ones are made, so that memory holds one set at a time
        held_ = {hashes, keyValues(*keys_, hashes)};
    }
    return held_->values;
}

// A sweep readied for workers: its plan and values, the sweep that puts the
// shares together, the sizes of each share, and the values' bytes once made.
struct Comparison::Shared {
    Plan plan;
    const KeyValues* values = nullptr;  // those held
    std::optional<Sweep> sweep;
    std::vector<std::vector<std::int32_t>> shares;
    Bytes valuesBytes;
    std::uint64_t total = 0;  // the (size, hash) of the sweep
    std::uint64_t done = 0;   // those measured here
};

std::size_t Comparison::shareOut(std::string_view list, std::string_view hashes, unsigned most,
                                 std::uint64_t workEach) {
    shared_.reset();
    try {
        auto shared = std::make_unique<Shared>();
        if (planned(list, hashes, shared->plan) || shared->plan.sizes.size() == 1) return 0;
        shared->values = &heldValues(shared->plan.hashes);
        shared->sweep.emplace(*shared->values, shared->plan.hashes, shared->plan.sizes);
        shared->shares = shared->sweep->shares(most, workEach);
        shared->total = shared->plan.hashes.size() * shared->sweep->distinctSizes();
        shared_ = std::move(shared);
        return shared_->shares.size();
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

const Bytes& Comparison::sharedValues() const {
    if (shared_->valuesBytes.empty()) shared_->valuesBytes = valuesBytes(*shared_->values);
    return shared_->valuesBytes;
}

Bytes Comparison::share(std::size_t k) const {
    return shareBytes({.hashes = shared_->plan.hashes, .sizes = shared_->shares.at(k)});
}

void Comparison::measureOwnShare(const Progress& progress) {
    Shared& shared = *shared_;
    Bytes().swap(shared.valuesBytes);  // every other worker has them by now
    try {
        Sweep own(*shared.values, shared.plan.hashes, shared.shares.at(0));
        for (const std::vector<Spread>& spreads :
             own.measure(1, nullptr, toldEach(shared.done, shared.total, progress))) {
            for (const Spread& spread : spreads) shared.sweep->take(spread);
        }
    } catch (const std::bad_alloc&) {
        // What is not taken, putTogether measures, or says that memory ran out.
    }
}

bool Comparison::takeShare(std::span<const unsigned char> spreads) {
    try {
        std::optional<std::vector<Spread>> taken = spreadsOf(spreads);
        if (!taken) return false;
        for (Spread& spread : *taken) {
            if (!shared_->sweep->take(std::move(spread))) return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

MeasuredView Comparison::putTogether(int width, const Progress& progress) {
    try {
        Shared& shared = *shared_;
        Measures m{.values = {},
                   .spreads = shared.sweep->measure(1, nullptr, toldEach(shared.done, shared.total, progress)),
                   .fullest = {},
                   .oneSize = false};
        // A sweep's report and picture ask the values only for their counts:
        // a copy of the values themselves would hold a second set.
        m.values.words = shared.values->words;
        m.values.keys = shared.values->keys;
        const Measured outputs = written(m, shared.plan, static_cast<std::size_t>(std::max(width, 0)));
        shared_.reset();
        return viewOf(outputs);
    } catch (const std::bad_alloc&) {
        shared_.reset();
        return outOfMemory();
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

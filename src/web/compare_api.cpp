// What the page's comparison panel calls, in a Web Worker: hashchain-compare's
// own run over words read from files the page picked, a slice at a time, or
// from pasted text, leaving the report, the CSV and the picture as the
// program writes them. The host (the worker, or a test under Node) gives
// the module readSlice(pointer, capacity), which reads the next bytes of the
// file being read into memory and returns how many, 0 at its end, -1 when
// it cannot be read; and may give progress(phase, done, total).
#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/keyset.h"
#include "compare/options.h"
#include "compare/run.h"
#include "core/cli.h"
#include "core/io.h"
#include "core/sizes.h"
#include "core/wordscan.h"
#include "web/answer.h"

EM_JS(int, hc_read_slice, (char* buffer, int capacity), { return Module.readSlice(buffer, capacity); });

// phase 0: reading, done the keys so far; phase 1: measuring, done of total.
EM_JS(void, hc_progress, (int phase, double done, double total), {
    if (Module.progress) Module.progress(phase, done, total);
});

namespace {

struct Comparison {
    KeySet keys;
    std::vector<std::string> files;  // as the picture's title names them; "-" for the pasted text
    std::string messages;            // a line for each file that could not be read
    std::string report, csv, svg;
};

using web::answer;
using web::bytes;

std::unique_ptr<Comparison> comparison = std::make_unique<Comparison>();

long readSlice(void*, char* buffer, std::size_t capacity) {
    const int got = hc_read_slice(buffer, static_cast<int>(capacity));
    if (got < 0) errno = EIO;
    return got;
}

// The words of in, into the keys; false after a read error.
bool scan(InputSource& in) {
    std::uint64_t batches = 0;
    const InputSource::Status status = forEachWordBatch(in, [&](std::span<const std::string_view> words) {
        comparison->keys.addAll(words);
        if (++batches % 4096 == 0) hc_progress(0, static_cast<double>(comparison->keys.keys()), 0);
    });
    return status != InputSource::Status::Error;
}

}  // namespace

extern "C" {

// The reason a size list is bad, as hashchain-compare gives it, or nothing.
EMSCRIPTEN_KEEPALIVE int cmp_sizes_problem(const char* list, int length) {
    std::string why;
    const std::string_view text = bytes(list, length);
    return answer(text.empty() || parseSizeList(text, why) ? "" : invalidSizeList(text, why));
}

// Starts a comparison of no words.
EMSCRIPTEN_KEEPALIVE void cmp_begin() {
    comparison = std::make_unique<Comparison>();
}

// Reads a file through readSlice; when it cannot be read, its name and the
// reason join the messages, and the words read before count, as the program
// has it.
EMSCRIPTEN_KEEPALIVE int cmp_read_file(const char* name, int length) {
    const std::string file(bytes(name, length));
    comparison->files.push_back(file);
    // Slices of 8 MiB: each is a call into the browser, dearer than a read(2)
    // (the dictionary in 1 MiB slices: 32 ms of FileReaderSync; in one, 17).
    InputSource in = InputSource::fromReader(readSlice, nullptr, std::size_t{1} << 23);
    if (scan(in)) return 0;
    comparison->messages += cli::quotedName(file) + ": " + std::strerror(in.error()) + "\n";
    return 1;
}

// Reads pasted text, as standard input.
EMSCRIPTEN_KEEPALIVE int cmp_read_text(const char* text, int length) {
    comparison->files.emplace_back("-");
    InputSource in = InputSource::fromBytes(bytes(text, length));
    scan(in);
    return 0;
}

// Measures the words read under the hashes of hashList, a --hash list, at
// the sizes of list (empty: as many buckets as keys), for a report width
// columns wide; 1 with the reason in the answer when there are no words, or
// too many, and 2 when hashList is not a list of hashes.
EMSCRIPTEN_KEEPALIVE int cmp_measure(const char* list, int length, const char* hashList, int hashListLength,
                                     int width) {
    KeySet& keys = comparison->keys;
    std::string why;
    std::optional<std::vector<Hash>> hashes = cli::parseHashList(bytes(hashList, hashListLength), why);
    if (!hashes) {
        answer(why);
        return 2;
    }
    if (keys.words() == 0) {
        answer("no words read");
        return 1;
    }
    if (keys.keys() > UINT32_MAX) {
        answer("too many distinct words: at most 4294967295");
        return 1;
    }
    Options options;
    options.jobs = 1;  // a page from a file has no threads
    options.svg = "picture";
    options.files = comparison->files;
    options.hashes = std::move(*hashes);
    if (length > 0) options.sizes = *parseSizeList(bytes(list, length), why);
    if (options.sizes.empty()) {
        options.sizes.push_back(static_cast<std::int32_t>(std::min<std::uint64_t>(keys.keys(), INT32_MAX)));
    }
    std::uint64_t total = 0, done = 0;
    const Measures m = measure(keys, options,
                               {.measuring = [&](std::uint64_t sizes) -> SizesMeasured* {
                                    total = options.hashes.size() * sizes;
                                    return nullptr;
                                },
                                .onMeasured =
                                    [&] {
                                        if (++done % 16 == 0 || done == total) {
                                            hc_progress(1, static_cast<double>(done), static_cast<double>(total));
                                        }
                                    }});
    const auto written = [&](auto write) {
        std::string text;
        OutputSink out = OutputSink::toMemory(text);
        write(out);
        out.flush();
        return text;
    };
    comparison->report =
        written([&](OutputSink& out) { writeReport(out, m, options, static_cast<std::size_t>(width)); });
    Options csv = options;
    csv.csv = true;
    comparison->csv = written([&](OutputSink& out) { writeReport(out, m, csv, 0); });
    comparison->svg = written([&](OutputSink& out) { drawPicture(out, m, options); });
    answer("");
    return 0;
}

// The outputs of the last measuring, and the messages of the files read.
EMSCRIPTEN_KEEPALIVE int cmp_output(int which) {
    return answer(which == 0   ? comparison->report
                  : which == 1 ? comparison->csv
                  : which == 2 ? comparison->svg
                               : comparison->messages);
}

}  // extern "C"

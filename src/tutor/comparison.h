// The page's comparison: hashchain-compare's own run over words read from
// files the page picked, a slice at a time, or from pasted text, with the
// report, the CSV and the picture as the program writes them, and every
// message as the program's own line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compare/plan.h"
#include "compare/values.h"
#include "core/io.h"
#include "tutor/sweep_share.h"
#include "tutor/views.h"

class KeySet;
struct Measures;

namespace tutor {

// What a measuring leaves: its outputs, or the line that says why there
// are none.
struct Measured {
    std::string problem;  // "hashchain-compare: ..." with its newline, or empty
    std::string report, csv, svg;
    std::size_t columns = 0;  // the width the report is laid out to
    std::string pagePicture;  // svg, a sweep's points marked with their sizes for the page to open
};

// Why a file the page picked could not be read, from the name of the
// DOMException the browser gave: in the system's words where it has them,
// as the program would give it.
std::string readFailure(std::string_view exceptionName);

// The spreads of a worker's share of a sweep (Comparison::share), measured
// from the values given as bytes (Comparison::sharedValues), as bytes for
// Comparison::takeShare; progress, when given, is told of the (size, hash)
// measured and of all of the share's. Nothing when either is not whole, or
// memory runs out.
std::optional<Bytes> measureShare(std::span<const unsigned char> values, std::span<const unsigned char> share,
                                  const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

class Comparison {
public:
    Comparison();
    ~Comparison();
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    // The reason a size list is bad, as hashchain-compare gives it; empty
    // for a good list or none.
    static std::string sizesProblem(std::string_view list);

    // Reads the words of the file name through read, which fills a buffer
    // as read(2) does, but for saying why it failed in why, when it returns
    // -1. When it cannot be read, its line joins the messages, and the words
    // read before it count, as the program has it.
    using Reader = std::function<long(char* buffer, std::size_t capacity, std::string& why)>;
    bool readFile(std::string_view name, const Reader& read);
    // Reads pasted text, as standard input.
    void readText(std::string_view text);

    std::uint64_t words() const;
    std::uint64_t keys() const;
    // The first most keys, in the order they first came, each ended by a
    // newline: the words a table of a size measured opens with.
    std::string firstKeys(std::size_t most) const;

    // A line for each file that could not be read.
    // (Memory that runs out in reading is said by measure, once.)
    const std::string& messages() const { return messages_; }

    // Measures the words read under the hashes of a --hash list at the sizes
    // of list (empty: as many buckets as keys), the report width columns
    // wide, taken as COLUMNS is, from cli::minWidth to cli::maxWidth.
    // progress, when given, is told of each (size, hash) measured.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    Measured measure(std::string_view list, std::string_view hashes, std::size_t width, const Progress& progress = {});
    // The same as the page takes it, memory that runs out said as the
    // program says it.
    MeasuredView measured(std::string_view list, std::string_view hashes, int width, const Progress& progress = {});

    // A sweep shared out among workers, each with a module of its own (see
    // sweep_share.h): readied here, each other worker given the values and
    // its share's bytes, this one's own share measured here, the others'
    // spreads taken back, then the outputs put together, byte for byte those
    // of measure.
    //
    // Readies the sweep of the sizes of list under hashes for up to most
    // workers: how many shares it is worth, one at least; 0 when the run is
    // no sweep, or cannot be measured, which measured() then measures or
    // says why. Progress, here and below, is told of the (size, hash) this
    // module measured of the run and of all of them.
    // A share is worth a worker for each workEach values reduced: by
    // default about 30 ms of a sweep in a worker of the page, less being not
    // worth the values posted to another, nor the module it makes.
    static constexpr std::uint64_t workPerWorker = std::uint64_t{1} << 25;
    std::size_t shareOut(std::string_view list, std::string_view hashes, unsigned most,
                         std::uint64_t workEach = workPerWorker);
    // The calls below, once shareOut has readied a sweep, until putTogether:
    // the bytes of the values every share is measured from, and of the k-th
    // share, from 1 (the 0th is this one's).
    const Bytes& sharedValues() const;
    Bytes share(std::size_t k) const;
    // Measures the 0th share, once the others are given out.
    void measureOwnShare(const Progress& progress = {});
    // Takes the spreads a worker measured of its share; false when they are
    // not whole or of no size and hash of the run.
    bool takeShare(std::span<const unsigned char> spreads);
    // Measures what no share brought back, then the outputs, at a report
    // width of width columns, as measured() gives them.
    MeasuredView putTogether(int width, const Progress& progress = {});

    // The labs on the words read (tutor/labs.h): the words that collide
    // with the one word of text under the hash of that name at n, the
    // search trying the words read; and the cost of a lookup against the
    // load as tables grow under it.
    CollisionsView collisions(std::string_view text, std::string_view hash, int n) const;
    CostPlotView costPlot(std::string_view hash) const;

private:
    struct Shared;

    // Reads into the keys with read; memory that runs out lets the keys go,
    // and the measuring then says so, as the program would.
    template <typename Read>
    bool reading(Read&& read);
    bool readFileWords(std::string_view name, const Reader& read);
    // Makes the plan of a run of the sizes of list under hashes for the keys
    // read; or the line that says why there is none.
    std::optional<std::string> planned(std::string_view list, std::string_view hashes, Plan& plan) const;
    // The outputs of measures.
    Measured written(const Measures& m, const Plan& plan, std::size_t width) const;
    // The same as the page takes them.
    MeasuredView viewOf(Measured measured) const;
    MeasuredView outOfMemory() const;

    // The values of the keys under hashes, made for a sweep and held until
    // other words are read, so that a sweep at other sizes of the words held
    // takes them as they are (the dictionary's under the program's two
    // hashes: 18 ms of a sweep of 1,000 sizes on the page, 185 ms).
    const KeyValues& heldValues(const std::vector<Hash>& hashes);

    std::unique_ptr<KeySet> keys_;
    struct HeldValues {
        std::vector<Hash> hashes;
        KeyValues values;
    };
    std::optional<HeldValues> held_;
    std::unique_ptr<Shared> shared_;  // the sweep shared out, from shareOut on
    bool outOfMemory_ = false;
    std::vector<std::string> files_;  // as the picture's title names them; "-" for the pasted text
    std::string messages_;
};

}  // namespace tutor

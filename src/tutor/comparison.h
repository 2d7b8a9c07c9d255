// The page's comparison: hashchain-compare's own run over words read from
// files the page picked, a slice at a time, or from pasted text, with the
// report, the CSV and the picture as the program writes them, and every
// message as the program's own line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/io.h"
#include "tutor/views.h"

class KeySet;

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

    // The labs on the words read (tutor/labs.h): the words that collide
    // with the one word of text under the hash of that name at n, the
    // search trying the words read; and the cost of a lookup against the
    // load as tables grow under it.
    CollisionsView collisions(std::string_view text, std::string_view hash, int n) const;
    CostPlotView costPlot(std::string_view hash) const;

private:
    // Reads into the keys with read; memory that runs out lets the keys go,
    // and the measuring then says so, as the program would.
    template <typename Read>
    bool reading(Read&& read);
    bool readFileWords(std::string_view name, const Reader& read);

    std::unique_ptr<KeySet> keys_;
    bool outOfMemory_ = false;
    std::vector<std::string> files_;  // as the picture's title names them; "-" for the pasted text
    std::string messages_;
};

}  // namespace tutor

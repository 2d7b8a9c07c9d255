// The explanation of one word: how each hash takes it to its bucket at each
// size, step by step, as a document of parts in the order they are read:
// prose, tables of the bytes or the lanes, and the lines for scripts.
// hashchain-explain writes it as text, prose wrapped to 80 columns and the
// tables aligned; the page lays the same parts out for its own box, so that
// it never takes text apart to find what it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"

class OutputSink;

// A table of an explanation: a row for each byte or lane, or a note in place
// of the rows of bytes left out.
struct ExplainedTable {
    enum class Kind {
        bytes,    // fold's, byte by byte: position, byte, char, signed, lane, adds
        lanes,    // fold's, lane by lane, for a long word
        running,  // a running value, byte by byte: position, byte, char, unsigned, value
    };
    struct Column {
        std::string header;
        bool leftAligned;
        std::size_t gap;    // the spaces before it, as text
        std::size_t least;  // its least width, as text
    };
    struct Row {
        std::vector<std::string> cells;  // one per column; none for a note
        int lane;                        // the lane the row's byte or sum is in; -1 for a note
        std::string note;                // in place of rows left out: "... 384 bytes not shown"
    };
    Kind kind;
    std::vector<Column> columns;
    std::vector<Row> rows;
};

// One part of an explanation.
struct ExplainedPart {
    enum class Kind {
        title,   // the word as shown and its length
        prose,   // a paragraph
        table,   // a table of bytes, lanes or a running value
        result,  // a line for scripts: "myHash(W, N) = D mod N = R", one to a line
        blank,   // the space between two groups of parts
    };
    Kind kind;
    std::string text;      // but for a table or a blank
    std::size_t indent;    // a paragraph's, as text: spaces before each of its lines
    ExplainedTable table;  // for a table
};

using Explanation = std::vector<ExplainedPart>;

// The hashes explained unless others are named.
inline constexpr std::span<const Hash> explainedHashes = ownHashes;

// The word's steps under hashes, in their order, each in its own words
// (explain/teaching.h), then the lines that sum them up:
//   fold(W) = 0xHHHHHHHH = D
//   myHash(W, N) = D mod N = R       for each size N
//   myHash2(W, N) = Q rem N = R      for each size N
//   poly31(W) = 0xHHHHHHHH = D, and poly31(W, N) = D mod N = R; fnv1a's alike
// with W the word as showWord shows it.
Explanation explanationOf(std::string_view word, std::span<const std::int32_t> sizes,
                          std::span<const Hash> hashes = explainedHashes);

// For each size N once: "myHash2 can reach R of N buckets with a square
// that does not wrap", and what that means: myHash2's teaching, in
// explain/teaching.cpp.
Explanation reachOf(std::span<const std::int32_t> sizes);

// The parts as hashchain-explain writes them: lines of at most 80 columns
// but for words and numbers too long for any line.
void writeExplanation(OutputSink& out, const Explanation& explanation);

// The width the text is laid out to.
constexpr std::size_t explanationWidth = 80;

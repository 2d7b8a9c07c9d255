// A chained table's listing, kept rendered: a line for each bucket, which
// whoever holds the chains mends as they change. It knows lines and their
// entries, key:val, and nothing of the chains' nodes.
//
// Each occupied bucket has its line "Bucket #i| " and its entries, each
// "key:val, ", then the newline, in a BucketLine. The text sits at the end
// of its buffer and a new head entry is written in the free space before the
// old one; only the short "Bucket #i| " prefix moves. An empty bucket's line
// is made as it is written, its number stepped in place from the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/zeroed.h"

class OutputSink;

class BucketLine {
public:
    // The line of a chain of one entry, key:val.
    BucketLine(std::int32_t bucketId, std::string_view key, std::int64_t val);

    std::string_view text() const { return {buffer.get() + begin, capacity - begin}; }
    // The bytes of its entries, the prefix and the newline not counted.
    std::size_t entriesLength() const { return capacity - begin - prefixLength - 1; }

    // Puts the entry key:val in place of the first oldLength bytes of the
    // entries: 0 for a new head, the old head entry's length for a recount.
    // Returns the new entry's length.
    std::size_t replaceHead(std::size_t oldLength, std::string_view key, std::int64_t val);

private:
    // Ensures at least extra free bytes before the text, doubling the buffer.
    void reserveFront(std::size_t extra);

    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    std::size_t begin;
    std::size_t prefixLength;
};

// The bytes "key:val, " takes in a line.
std::size_t entryLength(std::string_view key, std::int64_t val);

// One line per bucket, rendered where a bucket holds words.
class Listing {
public:
    // For buckets buckets, with no line yet; allocated() tells whether the room
    // for them could be had.
    explicit Listing(std::int32_t buckets);
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool allocated() const { return lines.allocated(); }

    // The bytes write() writes.
    std::uint64_t bytes() const { return bytes_; }

    // Makes the line of an empty bucket, whose chain is now key:val alone.
    void startChain(std::int32_t bucketId, std::string_view key, std::int64_t val) {
        lines.at(bucketId) = new BucketLine(bucketId, key, val);
        bytes_ += entryLength(key, val);
    }
    // Frees the line of a bucket that holds words, which lists as empty
    // again; the table knows which do, so that no sweep of all n is needed.
    void release(std::int32_t bucketId) {
        BucketLine*& line = lines.at(bucketId);
        bytes_ -= line->entriesLength();
        delete line;
        line = nullptr;
    }
    // Puts key:val in place of the first oldLength bytes of the entries of
    // bucketId, a bucket that holds words (BucketLine::replaceHead).
    void replaceHead(std::int32_t bucketId, std::size_t oldLength, std::string_view key, std::int64_t val) {
        bytes_ += lines.at(bucketId)->replaceHead(oldLength, key, val) - oldLength;
    }

    // Writes every bucket's line to out, each as a write of its own, and
    // stops early if out has failed.
    void write(OutputSink& out) const;

private:
    std::int32_t n;
    ZeroedArray<BucketLine*> lines;  // null for an empty bucket
    std::uint64_t bytes_;
};

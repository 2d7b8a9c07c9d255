// The page's table: the dialogue of hashchain run one word at a time, as a
// student types, with what the page draws and says of each word.
//
// A session files words exactly as the dialogue does, through its own
// functions, and keeps the transcript the dialogue would have written so
// far, up to and including the pending prompt. The listing after every word
// makes a transcript grow fast (2,000 words in 1,000 buckets is 55 MB), so
// it is kept while it stays within transcriptLimit; a table whose every
// listing would pass it (2147483647 buckets lists 25 GB a word) stops
// keeping it, and says why, while the table goes on. What is kept is never
// a part of what hashchain writes: it is all of it, or nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"
#include "core/io.h"
#include "hashchain/table.h"

namespace web {

// The most bytes of transcript a session keeps.
constexpr std::uint64_t transcriptLimit = std::uint64_t{256} << 20;

// Why the text of a size field is no table size, in the dialogue's words;
// nothing for a whole number from 1 to 2147483647 and nothing else but
// whitespace around it.
std::optional<std::string> sizeProblem(std::string_view text);

class Session {
public:
    // A table of n buckets (a size sizeProblem accepts) hashed by hash.
    Session(std::int32_t n, Hash hash);

    // False when the table could not be allocated.
    bool allocated() const { return table_.allocated(); }

    std::int32_t size() const { return n_; }
    Hash hash() const { return hash_; }
    std::uint64_t filed() const { return filed_; }
    const ChainedTable& table() const { return table_; }

    // Files word as the dialogue's next turn does, and returns the filing
    // and the turn's lines but for the listing.
    struct Turn {
        Filing filing;
        std::string lines;
    };
    Turn file(std::string_view word);

    // The transcript so far, while it is kept.
    bool transcriptKept() const { return transcript_ != nullptr; }
    std::string_view transcript() const { return transcript_ ? std::string_view(*transcript_) : std::string_view(); }
    // The bytes the whole transcript has now, kept or not.
    std::uint64_t transcriptBytes() const { return transcriptBytes_; }

    // Searches word's bucket from the head, as a lookup does: the bucket
    // (negative when there is none), how many keys were compared, whether it
    // was found, and the line that says so.
    struct Search {
        std::int32_t bucketId;
        std::uint64_t compared;
        bool found;
        std::string line;
    };
    Search find(std::string_view word) const;

    // Whether a square that does not wrap reaches bucketId: always but for
    // myHash2, the one hash that cannot reach every bucket.
    bool reachable(std::int32_t bucketId) const;

    // The command line that writes the whole transcript with hashchain, the
    // size and the words filed in it, each quoted for a shell.
    std::string commandLine() const;

private:
    std::uint64_t listingBytes() const;
    void keepOrDrop(std::uint64_t more);

    std::int32_t n_;
    Hash hash_;
    ChainedTable table_;
    std::uint64_t filed_ = 0;
    std::uint64_t emptyListingBytes_;  // of a listing of n empty buckets
    std::string prompt_;               // the word prompt, as the dialogue writes it
    std::uint64_t entryBytes_ = 0;     // of "key:count, " over every entry, as the listing writes them
    std::uint64_t transcriptBytes_ = 0;
    std::unique_ptr<std::string> transcript_;
    std::vector<std::uint32_t> squares_;  // for myHash2: the reachable buckets, ascending
    std::string words_;                   // every word filed, each quoted for a shell and after a space
};

}  // namespace web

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
//
// Words typed or pasted wait in the session's queue and are filed one at a
// time, in the order they came, so that the page can file a long paste a
// slice at a time and a word typed meanwhile joins the queue behind it.
// The last word filed can be taken back: the table is made again from the
// words before it, which costs a pass over them and no listing, and the
// transcript, which only ever grows, is cut back to where it stood.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"
#include "hashchain/table.h"

namespace web {

// The most bytes of transcript a session keeps.
constexpr std::uint64_t transcriptLimit = std::uint64_t{256} << 20;

// Text kept in chunks, each given its room whole when it is begun, so that
// the text grows with no copy of what it holds: one string copies all its
// bytes at every doubling, 128 MiB at once on its way to 256, which holds a
// page up for a good part of a second. The first chunk has room for
// firstChunkBytes, and each chunk begun twice the room of the one before,
// up to chunkBytes, so that a short text holds little more than its bytes.
class ChunkedText {
public:
    static constexpr std::size_t firstChunkBytes = std::size_t{64} << 10;
    static constexpr std::size_t chunkBytes = std::size_t{16} << 20;

    // The chunk the next more bytes are to be appended to whole: the last,
    // or a new one when it has no room for them.
    std::string& roomFor(std::size_t more);
    // Keeps the first size bytes.
    void cut(std::size_t size);
    std::vector<std::string_view> chunks() const;

private:
    std::vector<std::string> chunks_;
    std::size_t size_ = 0;
};

// Why the text of a size field is no table size, in the dialogue's words;
// nothing for a whole number from 1 to 2147483647 and nothing else but
// whitespace around it.
std::optional<std::string> sizeProblem(std::string_view text);

// A word as the page's sentences quote it: as hashchain-explain shows it,
// but with valid UTF-8 as itself, since the page's text is UTF-8 throughout.
std::string quotedInSentence(std::string_view word);

// What filing one word did, as the page shows it.
struct FiledWord {
    std::string word;
    Filing::Kind kind;
    std::int32_t bucket;     // the bucket, or for noBucket the negative index
    std::string lines;       // the turn's lines but for the listing
    std::string shownLines;  // the same with every word of more than shownWordInLines bytes cut
    std::string said;        // where the word went and what became of it, in a sentence
};

// The most bytes of a word the page shows in a turn's lines: a longer word
// is cut there to as many, and its length said, so that a word of 100 KB
// does not make a line of 100 KB.
constexpr std::size_t shownWordInLines = 64;

// One bucket as the page draws it: its chain from the head, key and count.
struct DrawnBucket {
    std::int32_t bucket;
    bool reachable;  // whether a hash that reaches only squares can reach it without a wrap
    struct Entry {
        std::string_view key;  // a view into the table's chain
        std::int64_t count;
    };
    std::vector<Entry> entries;
};

// A row of the table's drawing: a bucket, or a run of empty buckets drawn as one.
struct DrawnRow {
    bool gap;
    std::int32_t first, last;  // the bucket, or the run's first and last
};

// Every bucket is drawn up to this many; above, those that hold a word, with
// a gap row for each run of empty ones between them.
constexpr std::int32_t drawnInFull = 1000;

// The outcome of a lookup.
struct Lookup {
    enum class Kind {
        none,        // no word in the text: nothing to say
        notOneWord,  // more than one word
        noBucket,    // the word's index is negative
        walked,      // the bucket's chain walked from the head
    };
    Kind kind;
    std::string word;
    std::int32_t bucket;     // or the negative index
    std::uint64_t compared;  // keys compared
    bool found;
    std::string line;  // what the page says of it
};

class Session {
public:
    // A table of n buckets (a size sizeProblem accepts) hashed by hash.
    Session(std::int32_t n, Hash hash);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the table could not be allocated; why, in the dialogue's words.
    bool allocated() const { return table_->allocated(); }
    std::string allocationProblem() const;

    std::int32_t size() const { return n_; }
    Hash hash() const { return hash_; }
    const ChainedTable& table() const { return *table_; }

    // Every word typed, in order, those with no bucket among them.
    const std::vector<std::string>& words() const { return words_; }

    // The words filed into a bucket, and those that had none.
    std::uint64_t filed() const { return filed_; }
    std::uint64_t notFiled() const { return words_.size() - filed_; }

    // Adds the words of text, by the dialogue's word rule, behind those
    // waiting; returns how many wait now.
    std::size_t queue(std::string_view text);
    std::size_t waiting() const { return queued_.size() - nextQueued_; }
    // Files the next word waiting, as the dialogue's next turn does; nothing
    // when none waits.
    std::optional<FiledWord> fileNext();
    // Adds words, each one word by the word rule, behind those waiting.
    void queueWords(std::vector<std::string> words);
    // The next word waiting, if any, before it is filed.
    std::optional<std::string_view> nextWaiting() const;
    // Drops the words still waiting.
    void dropQueue();

    // Files word, as the dialogue's next turn does.
    FiledWord file(std::string_view word);

    // Takes the last word filed back, as though it had never come; false
    // when no word has been filed.
    bool undo();
    // What filing the word filed last did, and where the transcript stood
    // before it; nothing before the first word.
    const FiledWord* last() const { return last_ ? &*last_ : nullptr; }
    std::uint64_t transcriptBeforeLast() const { return transcriptBefore_.empty() ? 0 : transcriptBefore_.back(); }

    // The transcript so far, in order, while it is kept.
    bool transcriptKept() const { return transcript_ != nullptr; }
    std::vector<std::string_view> transcript() const {
        return transcript_ ? transcript_->chunks() : std::vector<std::string_view>();
    }
    // The bytes the whole transcript has now, kept or not.
    std::uint64_t transcriptBytes() const { return transcriptBytes_; }

    // Looks up the one word of text by the dialogue's word rule, walking its
    // bucket from the head as a lookup does.
    Lookup find(std::string_view text) const;

    // Whether a square that does not wrap reaches bucketId: always but for
    // a hash that reaches only squares.
    bool reachable(std::int32_t bucketId) const;

    DrawnBucket bucket(std::int32_t bucketId) const;

    // Whether every bucket is drawn, each a row.
    bool drawnFully() const { return n_ <= drawnInFull; }
    // The rows of the drawing, in the order of the buckets.
    std::vector<DrawnRow> drawing() const;

    // What hashchain reads to write the whole transcript: the size, then
    // each word filed on a line of its own, byte for byte.
    std::string input() const;
    // "hashchain", with the option that names the table's hash unless it
    // is the default.
    std::string program() const;
    // The command that writes the transcript from input() in the file
    // inputFile.
    std::string commandLine(std::string_view inputFile) const;

private:
    void keepOrDrop(std::uint64_t more);

    std::int32_t n_;
    Hash hash_;
    std::unique_ptr<ChainedTable> table_;
    std::uint64_t filed_ = 0;
    std::string prompt_;  // the word prompt, as the dialogue writes it
    std::uint64_t transcriptBytes_ = 0;
    std::unique_ptr<ChunkedText> transcript_;
    std::vector<std::uint32_t> squares_;  // for a hash that reaches only squares: the buckets it reaches, ascending
    std::vector<std::string> words_;      // every word filed, in order
    // Where the transcript stood before each word, so that undo can cut it back.
    std::vector<std::uint64_t> transcriptBefore_;
    std::optional<FiledWord> last_;
    std::vector<std::string> queued_;
    std::size_t nextQueued_ = 0;
};

}  // namespace web

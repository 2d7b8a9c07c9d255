// The page's table: the dialogue's chained table, run one operation at a
// time as a student asks for them, with what the page draws and says of
// each.
//
// A session's history is the list of operations done to it: a word filed,
// a word deleted, the table grown. Filing a word is the dialogue's own turn,
// through its own functions; deleting and growing are the page's alone. The
// history is what the page's Undo takes back and what a link carries: the
// table is made again from the history, which costs a pass over it and no
// listing.
//
// A table files by one rule (hashchain/table.h's FilingRule), chosen when it
// is made, as its hash is: hashchain's, which compares the head alone, or a
// map's, which walks the chain. A rule fixed for the table's life lets a
// history replay to the same table by it alone, with nothing in the history
// to say which rule each filing took, and keeps a map's table a map: no
// word ever stands in its chain twice.
//
// While the history holds only operations the dialogue makes the same way,
// the session keeps the transcript the dialogue would have written for
// them, up to and including the pending prompt. A filing by the map's rule
// is the dialogue's own but for one that finds its word further down the
// chain, which the dialogue, comparing the head alone, files as a new head:
// while no filing has, the two tables are the same, node for node, and so
// are the lines. From the first such filing, delete or growth on, the
// dialogue could not have written what follows, and the transcript stays
// what it was before it. The listing after every word makes a transcript
// grow fast (2,000 words in 1,000 buckets is 55 MB), so it is kept while it
// stays within transcriptLimit; a table whose every listing would pass it
// (2147483647 buckets lists 25 GB a word) stops keeping it, and says why,
// while the table goes on. What is kept is never a part of what hashchain
// writes: it is all of it, or nothing.
//
// With a load factor set, a filing that links a new node and leaves the
// load above it grows the table once, by the growth rule. That growth is an
// operation of the history of its own, marked as automatic, so that a
// history replays to the same table whatever the settings are when it
// replays; Undo takes it back with the filing that asked for it.
//
// Words typed or pasted wait in the session's queue and are filed one at a
// time, in the order they came, so that the page can file a long paste a
// slice at a time and a word typed meanwhile joins the queue behind it.
//
// A session may have a plan: operations still to come, after its history,
// that a lecture does one at a time (the page's Next). The plan's next
// operation joins the queue, as a word typed does, and is done in its turn:
// a filing as a word typed is filed, the load growing the table as the
// table grows now, a delete, and a growth by the rule the plan names,
// whatever the table's. Done, it leaves the plan for the history, marked as
// planned, and Undo puts it back first in the plan; an operation done by
// hand is never planned, so that a digression leaves the plan as it was.
// A planned operation waiting in the queue is still the plan's until it is
// done, so that what a link carries of the plan is all of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/hashing.h"
#include "hashchain/table.h"
#include "tutor/growth.h"
#include "tutor/operation.h"

namespace tutor {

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

// The nodes a table holds of each key, counted by a fingerprint of the
// key, so that whether a word stands in a table is asked of a count and
// not of a walk of its chain, which a table of few buckets makes thousands
// of nodes long. Keys that share a fingerprint share a count: none says no
// node holds the key, and some that one may, which a walk then settles.
class KeyCounts {
public:
    void linked(std::string_view key) { ++nodes_[fingerprint(key)]; }
    void unlinked(std::string_view key);
    bool mayHold(std::string_view key) const { return nodes_.contains(fingerprint(key)); }
    void clear() { nodes_.clear(); }

private:
    static std::size_t fingerprint(std::string_view key) { return std::hash<std::string_view>{}(key); }

    std::unordered_map<std::size_t, std::uint64_t> nodes_;  // no count of 0: its entry is erased
};

// Why the text of a size field is no table size, in the dialogue's words;
// nothing for a whole number from 1 to 2147483647 and nothing else but
// whitespace around it.
std::optional<std::string> sizeProblem(std::string_view text);

// How a session grows: at a load factor, by a rule; never, without one.
struct Growing {
    std::optional<LoadFactor> at;
    GrowthRule rule = GrowthRule::doubling;
};

// What a growth did: the sizes it went between, and each node it moved, in
// the order it moved them.
struct Grown {
    std::int32_t from, to;
    GrowthRule rule;
    bool automatic;
    std::optional<LoadFactor> at;  // for an automatic growth, the load factor it passed
    std::uint64_t nodes;           // the nodes before it
    std::vector<Move> moves;       // every node, old buckets from 0 up, each chain from its head
    std::uint64_t left;            // the words of the nodes that had no bucket at the new size, counts and all
};

// A word as the page's sentences quote it: as hashchain-explain shows it,
// but with valid UTF-8 as itself, since the page's text is UTF-8 throughout.
std::string quotedInSentence(std::string_view word);

// The sentence for a new head of word while the chain holds word further
// down too: why a word can stand in its chain twice.
std::string furtherDownSentence(std::string_view word);

// What filing one word did, as the page shows it.
struct FiledWord {
    std::string word;
    Filing::Kind kind;
    std::int32_t bucket;     // the bucket, or for noBucket the negative index
    std::uint64_t compared;  // the keys compared, from the head
    std::uint64_t position;  // where the word's node stands once filed, from the head at 0
    std::int64_t count;      // that node's count once filed; 0 for noBucket
    std::string lines;       // the turn's lines but for the listing
    std::string shownLines;  // the same with every word of more than shownWordInLines bytes cut
    bool furtherDown;        // a new head of a word that a node further down the chain holds too
    bool inTranscript;       // whether the dialogue's transcript kept holds its turn
    std::string said;        // where the word went and what became of it, in a sentence
    bool grew;               // the load then grew the table: the last growth is that growth
    // With furtherDown, the sentence that says so, for the word's lines; else "".
    std::string furtherDownLine;
};

// What deleting one count of a word did.
struct RemovedWord {
    std::string word;
    Removal removal;
    std::string line;  // what the page says of it, in one sentence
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

// The one word of text by the dialogue's word rule, as Find and Delete take
// it; nothing, with why set when text holds more than one.
std::optional<std::string> oneWordOf(std::string_view text, std::string& why);

// The first operation of a history the dialogue could not have made, as the
// page's sentences name it: "the first delete or growth", or, for a filing,
// "the first word found further down its chain".
std::string_view firstNotTheDialogues(Operation::Kind kind);

class Session {
public:
    // A table of n buckets (a size sizeProblem accepts) hashed by hash, each
    // word filed by rule.
    Session(std::int32_t n, Hash hash, FilingRule rule = FilingRule::head);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the table could not be allocated; why, in the dialogue's words.
    bool allocated() const { return table_->allocated(); }
    std::string allocationProblem() const;

    // The buckets the table has now, and those it was made with.
    std::int32_t size() const { return table_->size(); }
    std::int32_t firstSize() const { return firstSize_; }
    Hash hash() const { return hash_; }
    FilingRule filingRule() const { return rule_; }
    const ChainedTable& table() const { return *table_; }

    const std::vector<Operation>& history() const { return history_; }
    // Whether every operation so far is a filing the dialogue makes the same way.
    bool dialogueAlone() const { return dialogueFilings_ == history_.size(); }
    // The kind of the first operation the dialogue could not have made, where
    // the transcript stops: a delete, a growth, or a filing that found its
    // word further down the chain; nothing while there is none.
    std::optional<Operation::Kind> transcriptStop() const;

    // The words the table holds, each counted as often as its count, and
    // the words filed that have no bucket.
    std::uint64_t filed() const { return filed_; }
    std::uint64_t notFiled() const { return unfiled_.size(); }
    const std::vector<std::string>& unfiled() const { return unfiled_; }

    const Growing& growing() const { return growing_; }
    // From now on, grows as growing says; the history stays as it is.
    void growAs(const Growing& growing) { growing_ = growing; }

    // Adds the words of text, by the dialogue's word rule, behind those
    // waiting; returns how many wait now.
    std::size_t queue(std::string_view text);
    std::size_t waiting() const { return queued_.size() - nextQueued_; }
    // Does the next operation waiting: a word filed as the dialogue's next
    // turn does (and the table grown when the load asks for it), or a
    // link's delete or growth; its kind, or nothing when none waits. What it
    // did is the last operation's.
    std::optional<Operation::Kind> applyNext();
    // Adds words, each one word by the word rule, behind those waiting.
    void queueWords(std::vector<std::string> words);
    // Adds a link's operations, to be done as its history has them.
    void queueOperations(std::vector<Operation> ops);
    // The next word waiting to be filed, if the next operation is a filing.
    std::optional<std::string_view> nextWaiting() const;
    // The next operation waiting, of any kind; nullptr when none waits.
    const Operation* nextOperationWaiting() const;
    // Drops the words still waiting, and the plan's operations among them,
    // which stay the plan's.
    void dropQueue();

    // The operations still to come, first the next; none automatic or planned.
    const std::vector<Operation>& plan() const { return plan_; }
    // Takes plan as the operations still to come, in place of any; while no
    // planned operation waits.
    void planAs(std::vector<Operation> plan);
    // The plan's next operation not yet waiting; nullptr when none is to come.
    const Operation* nextPlanned() const;
    // Queues the plan's next operation not yet waiting behind those waiting;
    // false when none is to come.
    bool queuePlanned();
    // Whether the session has a plan: operations still to come, or done from
    // one and still in its history, which Undo would put back.
    bool hasPlan() const;

    // Files word, as the dialogue's next turn does, then grows the table
    // when the load asks for it.
    FiledWord file(std::string_view word);
    // Deletes one count of word: the first node of its chain equal to it.
    RemovedWord remove(std::string_view word);
    // Grows the table once by the rule, whatever its load; nothing when it
    // has the largest size already.
    std::optional<Grown> grow();
    // Does op, as the history has it; false for a growth the table cannot make.
    bool apply(const Operation& op);

    // Takes the last operation back, as though it had never been asked for,
    // an automatic growth with the filing that asked for it; one done from
    // the plan is then its next again. False when the history is empty.
    bool undo();
    // The operations undo keeps, the first of the history's; the next is the
    // one it takes back, with any automatic growth after it.
    std::size_t keptByUndo() const;
    // The last operation, and what it did: each of the three below is
    // there only when the last operation is of its kind (a filing that grew
    // the table has both a filing and a growth).
    const Operation* lastOperation() const { return history_.empty() ? nullptr : &history_.back(); }
    const FiledWord* lastFiling() const { return lastFiled_ ? &*lastFiled_ : nullptr; }
    const RemovedWord* lastRemoval() const { return lastRemoved_ ? &*lastRemoved_ : nullptr; }
    const Grown* lastGrowth() const { return lastGrown_ ? &*lastGrown_ : nullptr; }
    // The word of the first node a growth would move: the head of the
    // lowest bucket that holds one; nothing when the table is empty.
    std::optional<std::string_view> firstMoved() const;
    // Where the transcript stood before the last filing it keeps.
    std::uint64_t transcriptBeforeLast() const { return transcriptBefore_.empty() ? 0 : transcriptBefore_.back(); }

    // The transcript so far, in order, while it is kept: the dialogue's for
    // the filings before any other operation.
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
    bool drawnFully() const { return size() <= drawnInFull; }
    // The rows of the drawing, in the order of the buckets.
    std::vector<DrawnRow> drawing() const;

    // What hashchain reads to write the transcript kept: the size, then
    // each word of the filings it covers on a line of its own, byte for byte.
    std::string input() const;
    // "hashchain", with the option that names the table's hash unless it
    // is the default.
    std::string program() const;
    // The command that writes the transcript from input() in the file
    // inputFile.
    std::string commandLine(std::string_view inputFile) const;

private:
    void keepOrDrop(std::uint64_t more);
    void forgetLast();
    // Each operation on the table alone: the history and the transcript
    // are the callers'.
    FiledWord fileTurn(std::string_view word);
    // Counts what filing word did: a node linked, a word filed or not.
    void countFiling(std::string_view word, const Filing& filing);
    RemovedWord removeWord(std::string_view word);
    std::optional<Grown> growBy(GrowthRule rule, bool automatic);  // nothing at the largest size
    // Grows the table as op, a growth of a history, has it; false when it cannot.
    bool growAsRecorded(const Operation& op);
    // Whether the load a filing leaves asks the table to grow.
    bool asksToGrow(const FiledWord& filed) const;
    // Adds the turn of a filing to the transcript, as the dialogue writes it.
    void keepTurn(const FiledWord& filed);
    // Does op, as apply does, and keeps it in the history, with nothing said of it.
    void applyQuietly(const Operation& op);

    std::int32_t firstSize_;
    Hash hash_;
    FilingRule rule_;
    std::unique_ptr<ChainedTable> table_;
    KeyCounts held_;  // the table's nodes
    Growing growing_;
    std::vector<Operation> history_;
    std::size_t dialogueFilings_ = 0;  // the filings the dialogue makes the same way, before any other operation
    std::uint64_t filed_ = 0;
    std::vector<std::string> unfiled_;
    std::string prompt_;  // the word prompt, as the dialogue writes it
    std::uint64_t transcriptBytes_ = 0;
    std::unique_ptr<ChunkedText> transcript_;
    std::vector<std::uint32_t> squares_;  // for a hash that reaches only squares: the buckets it reaches, ascending
    // Where the transcript stood before each filing it keeps, so that undo
    // can cut it back.
    std::vector<std::uint64_t> transcriptBefore_;
    std::optional<FiledWord> lastFiled_;
    std::optional<RemovedWord> lastRemoved_;
    std::optional<Grown> lastGrown_;
    // An operation waiting: a word typed, filed as the load has it, one of a
    // link's, done as its history has it, or the plan's next, done as typed
    // when it is a filing and as recorded when it is not.
    struct Waiting {
        Operation op;
        bool asRecorded;
        bool fromPlan = false;
    };
    std::vector<Waiting> queued_;
    std::size_t nextQueued_ = 0;
    std::vector<Operation> plan_;
    std::size_t plannedWaiting_ = 0;  // the plan's first operations that wait in the queue
};

}  // namespace tutor

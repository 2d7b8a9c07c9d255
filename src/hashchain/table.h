// The chained bucket table: an array of singly linked chains, newest first.
//
// Filing a word changes the chains and returns what it did, a Filing; the
// dialogue's lines about it are written from that outcome alone, so that a
// program that draws the table (the web page) files words as the dialogue
// does, and walks the chains themselves, head to tail, to draw them.
//
// hashTable and counts are the table's record of the words. Beside them the
// table keeps each occupied bucket's listing line rendered (a Listing, in
// hashchain/listing.h), so that printTable writes ready-made lines: a
// listing after every word then costs little more than its own writes.
// Filing only ever changes a chain's head, so keeping a line up to date
// costs the length of the head entry alone.
//
// A bucket is empty exactly when its head links no node. counts[b], the
// dialogue's occupancy mark, is 1 exactly then not, and the bucket's listing
// line and its place in the occupied list come and go with it. The table
// holds that between any two of its calls: a chain's links are changed only
// by the private verbs below, each of which leaves all five in step (the
// chain, its mark, its line, the occupied list and the count of nodes)
// before it returns, and a count changed in place has its line mended at
// once, so that a look at the table at any point, even from within a
// move's newBucket, finds them agreeing.
//
// The dialogue only files, by hashchain's rule (FilingRule::head): only the
// head is compared. The page's table may also file by a map's rule
// (FilingRule::chain): the chain is walked, and a count rises wherever the
// word stands in it. It also removes a word (a count
// lowered, or its node unlinked from wherever it stands in the chain) and
// grows: every node moved, with its count, into a larger table, as a classic
// rehash moves them (old buckets from 0 up, each chain from its head, each
// node linked at the head of its new bucket's chain), each old bucket left
// empty as its chain is taken.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/zeroed.h"

class OutputSink;
class Listing;

// One entry of a chain: a word and how many times it was counted there. The
// count is 64-bit so that it goes on counting past 2147483647 duplicates;
// below that its digits are those of a 32-bit count.
struct Node {
    std::string key;
    std::int64_t val;
    Node* next;

    Node(std::string _key, std::int64_t _val);
};

// How a word is filed in a chain that holds words already, each rule a
// function of the table of its own.
enum class FilingRule {
    head,   // hashchain's, ChainedTable::file: only the head is compared
    chain,  // a map's, ChainedTable::fileInChain: the chain is walked for the word
};

// Each rule's name, as the page and its links name it, whose rule it is in
// a word or two, and what it does in a sentence, in the order of
// FilingRule.
struct FilingRuleTraits {
    FilingRule rule;
    std::string_view name;
    std::string_view summary;
    std::string_view sentence;
};
inline constexpr std::array<FilingRuleTraits, 2> filingRules = {{
    {FilingRule::head, "head", "hashchain's",
     "Only the head is compared: a word equal to it raises its count, any other becomes the new head, as "
     "hashchain files."},
    {FilingRule::chain, "chain", "a map's",
     "The chain is walked from the head, as a map files: a key equal to the word anywhere in it raises its count, "
     "and a new key becomes the new head."},
}};

constexpr const FilingRuleTraits& traitsOf(FilingRule rule) {
    return filingRules[static_cast<std::size_t>(rule)];
}

// The rule of that name, or nothing; names are case-sensitive.
std::optional<FilingRule> filingRuleNamed(std::string_view name);

// What filing one word did.
struct Filing {
    enum class Kind {
        newChain,   // the first word of an empty bucket
        duplicate,  // equal to a key of the chain (by the head rule, the head's), whose count rose by one
        collision,  // equal to no key compared, and now the head before them
        noBucket,   // a negative index, as myHash2 gives: nothing filed
    };
    Kind kind;
    std::int32_t bucketId;
    const Node* head;  // the bucket's head after filing; nothing for noBucket
    // The keys compared, from the head: by the head rule 1 at most; by the
    // chain rule, to the word's node or the whole chain.
    std::uint64_t compared = 0;
    // Where the word's node stands once it is filed, from the head at 0:
    // other than 0 only for a duplicate further down the chain.
    std::uint64_t position = 0;
};

// What removing one count of a word did.
struct Removal {
    enum class Kind {
        lowered,   // the first node equal to the word counts one less
        unlinked,  // its count reached 0: the node is unlinked and freed
        absent,    // no node of the chain is the word: nothing changed
        noBucket,  // a negative index: nothing compared
    };
    Kind kind;
    std::int32_t bucketId;
    std::uint64_t compared;    // the keys compared, from the head
    bool sameWordFurtherDown;  // another node of the word stays further down the chain
};

// One node a growth moved: its word and count, and its bucket before and
// after; to is negative when the word has no bucket at the new size (a
// wrapped square of myHash2 that the old size divided), and the node then
// leaves the table.
struct Move {
    std::string key;
    std::int64_t val;
    std::int32_t from, to;
};

class ChainedTable {
public:
    // A table of buckets empty buckets (at least 1). The arrays are zeroed
    // arrays (core/zeroed.h): a bucket costs no memory until a word is filed
    // in it. Check allocated() before any other call.
    explicit ChainedTable(std::int32_t buckets);
    ~ChainedTable();
    ChainedTable(const ChainedTable&) = delete;
    ChainedTable& operator=(const ChainedTable&) = delete;

    // False when the arrays for n buckets could not be allocated.
    bool allocated() const;

    // Files word in bucket bucketId (bucketId < n) by the head rule: a word
    // equal to the head raises the head's count, any other word becomes the
    // new head. A negative bucketId files nothing.
    Filing file(std::string_view word, std::int32_t bucketId);

    // Files word in bucket bucketId (bucketId < n) by the chain rule: the
    // chain is walked from the head, and the first node equal to the word
    // counts one more; a word equal to none becomes the new head. A negative
    // bucketId files nothing.
    Filing fileInChain(std::string_view word, std::int32_t bucketId);

    // Files word in bucket bucketId by rule: file or fileInChain.
    Filing fileBy(FilingRule rule, std::string_view word, std::int32_t bucketId);

    // Removes one count of word from bucket bucketId (bucketId < n): the
    // chain is walked from the head, and the first node equal to the word
    // counts one less; a count that reaches 0 unlinks the node, and a chain
    // left empty leaves its bucket empty. A negative bucketId removes
    // nothing.
    Removal remove(std::string_view word, std::int32_t bucketId);

    // Moves every node into into, a table with no node: the buckets from 0
    // up, each chain from its head to its tail, each node linked at the head
    // of the chain of newBucket(key) in into, with its count. A node whose
    // new bucket is negative is freed. Each bucket is empty from the moment
    // its chain is taken, before newBucket is asked of its first node, and
    // the table is empty at the end; returns the moves in the order they
    // were made. A table moved into itself is refused with
    // std::invalid_argument, and nothing is changed.
    std::vector<Move> moveInto(ChainedTable& into, const std::function<std::int32_t(std::string_view)>& newBucket);

    // Files word as file() does and writes what happened to out.
    void insertWord(std::string_view word, std::int32_t bucketId, OutputSink& out);

    // Writes one line per bucket to out, each as a write of its own, and
    // stops early if out has failed.
    void printTable(OutputSink& out) const;

    // The bytes printTable writes now.
    std::uint64_t listingBytes() const;

    // For tests only: makes the count of bucketId's head val, listing line
    // included, as val - 1 duplicates after its first filing would, which a
    // test could not file in reasonable time near the count's limit.
    void setHeadCountForTesting(std::int32_t bucketId, std::int64_t val);

    std::int32_t size() const { return n; }
    // The nodes the table holds, each once whatever its count.
    std::uint64_t nodes() const { return nodes_; }
    // Whether bucketId's chain holds no node.
    bool empty(std::int32_t bucketId) const { return counts[bucketId] == 0; }
    // The head of bucketId's chain, or nothing while it is empty; each entry
    // links to the next toward the oldest.
    const Node* head(std::int32_t bucketId) const { return hashTable[bucketId]; }
    // The buckets that hold a word, in the order each got its first since
    // it was last empty; while a move is under way, those it has yet to
    // take, the next last.
    std::span<const std::int32_t> occupied() const { return occupied_; }

private:
    // The verbs that change a chain, each leaving the table whole.
    // Makes node the first of bucketId's chain, which was empty.
    void startChain(std::int32_t bucketId, Node* node);
    // Links node at the head of bucketId's chain, which is not empty.
    void linkBeforeHead(std::int32_t bucketId, Node* node);
    // Links node at the head of bucketId's chain, empty or not.
    void linkAtHead(std::int32_t bucketId, Node* node);
    // Unlinks node from bucketId's chain and frees it: before is the node
    // that links to it, or nullptr when node is the head. A chain left
    // empty ends; any other is listed again.
    void unlink(std::int32_t bucketId, Node* before, Node* node);
    // Takes bucketId's whole chain, which is not empty, out of the table,
    // which holds the bucket empty from then on; returns its head, whose
    // nodes are then the caller's.
    Node* detachChain(std::int32_t bucketId);

    // Raises node's count, node of bucketId's chain, by one, and mends the
    // bucket's line: in place at the head, rendered again further down.
    void raiseCount(std::int32_t bucketId, Node* node);

    // What the verbs share.
    // Marks bucketId empty: no head, no mark, no line, not occupied.
    void endChain(std::int32_t bucketId);
    // Renders bucketId's line again from its chain, which is not empty: for
    // a change away from the head, which filing never makes.
    void relist(std::int32_t bucketId);

    std::int32_t n;
    std::uint64_t nodes_ = 0;
    ZeroedArray<Node*> hashTable;
    ZeroedArray<std::int32_t> counts;  // 1 once the bucket holds a word: occupancy, not length
    std::unique_ptr<Listing> listing;
    std::vector<std::int32_t> occupied_;  // so that release need not sweep all n buckets
};

// The lines that tell what filing word did: none for a new chain, the
// duplicate line, the collision and head lines, or the line for a word with
// no bucket.
void writeFiling(OutputSink& out, std::string_view word, const Filing& filing);

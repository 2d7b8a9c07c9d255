// The chained bucket table: an array of singly linked chains, newest first.
//
// hashTable and counts are the table's record of the words; next to them each
// occupied bucket keeps its listing line rendered, so that printTable writes
// ready-made lines. Only a chain's head ever changes, so keeping a line up to
// date costs the length of the head entry alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OutputSink;

// One entry of a chain: a word and how many times it was counted there. The
// count is 64-bit so that it goes on counting past 2147483647 duplicates;
// below that its digits are those of a 32-bit count.
struct Node {
    std::string key;
    std::int64_t val;
    Node* next;

    Node(std::string _key, std::int64_t _val);
};

class BucketLine;

class ChainedTable {
public:
    // A table of n empty buckets (n >= 1) that writes its messages to out.
    // The arrays come zeroed from the allocator, so a bucket costs no memory
    // until a word is filed in it. Check allocated() before any other call.
    ChainedTable(std::int32_t n, OutputSink& out);
    ~ChainedTable();
    ChainedTable(const ChainedTable&) = delete;
    ChainedTable& operator=(const ChainedTable&) = delete;

    // False when the arrays for n buckets could not be allocated.
    bool allocated() const;

    // Files word in bucket bucketId (0 <= bucketId < n). A word equal to the
    // head raises the head's count; any other word becomes the new head,
    // after a line saying whom it collides with, if the bucket was occupied.
    void insertWord(std::string_view word, std::int32_t bucketId);

    // Writes one line per bucket, each as a write of its own, and stops early
    // if out has failed.
    void printTable();

    // For tests only: makes the count of bucketId's head val, listing line
    // included, as val - 1 duplicates after its first filing would, which a
    // test could not file in reasonable time near the count's limit.
    void setHeadCountForTesting(std::int32_t bucketId, std::int64_t val);

    std::int32_t size() const { return n; }
    const Node* head(std::int32_t bucketId) const { return hashTable[bucketId]; }

private:
    void startChain(std::string_view word, std::int32_t bucketId);
    void countDuplicate(std::int32_t bucketId);
    void pushHead(std::string_view word, std::int32_t bucketId);

    std::int32_t n;
    Node** hashTable;
    std::int32_t* counts;                // 1 once the bucket holds a word: occupancy, not length
    BucketLine** lines;                  // rendered listing line of each occupied bucket
    std::vector<std::int32_t> occupied;  // so that release need not sweep all n buckets
    OutputSink& out;
};

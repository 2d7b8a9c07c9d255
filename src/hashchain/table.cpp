#include "hashchain/table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "core/format.h"
#include "core/hashing.h"
#include "core/io.h"
#include "core/memory.h"
#include "hashchain/table_listing.h"

Node::Node(std::string _key, std::int64_t _val) : key(std::move(_key)), val(_val), next(nullptr) {}

namespace {

constexpr std::string_view linePrefix = "Bucket #";
constexpr std::string_view entrySeparator = ", ";

// The decimal text of 0, 1, 2, ..., stepped in place, which is cheaper than
// formatting every bucket index of a listing afresh.
class DecimalCounter {
public:
    std::string_view text() const { return {digits, length}; }

    void increment() {
        for (std::size_t i = length; i > 0; --i) {
            if (digits[i - 1] != '9') {
                ++digits[i - 1];
                return;
            }
            digits[i - 1] = '0';
        }
        std::memmove(digits + 1, digits, length);
        digits[0] = '1';
        ++length;
    }

private:
    char digits[16] = {'0'};
    std::size_t length = 1;
};

}  // namespace

std::size_t entryLength(std::string_view key, std::int64_t val) {
    char digits[decimalRoom];
    const char* end = writeDecimal(digits, val);
    return key.size() + 1 + static_cast<std::size_t>(end - digits) + entrySeparator.size();
}

BucketLine::BucketLine(std::int32_t bucketId, std::string_view key, std::int64_t val) {
    char text[32];
    std::memcpy(text, linePrefix.data(), linePrefix.size());
    char* end = writeDecimal(text + linePrefix.size(), bucketId);
    *end++ = '|';
    *end++ = ' ';
    prefixLength = static_cast<std::size_t>(end - text);
    *end++ = '\n';
    const auto length = static_cast<std::size_t>(end - text);
    capacity = length + 2 * entryLength(key, val);
    buffer = uninitializedBytes(capacity);
    begin = capacity - length;
    std::memcpy(buffer.get() + begin, text, length);
    replaceHead(0, key, val);
}

std::size_t BucketLine::replaceHead(std::size_t oldLength, std::string_view key, std::int64_t val) {
    char digits[decimalRoom];
    const auto digitsLength = static_cast<std::size_t>(writeDecimal(digits, val) - digits);
    const std::size_t newLength = key.size() + 1 + digitsLength + entrySeparator.size();
    if (newLength > oldLength) {
        reserveFront(newLength - oldLength);
    }
    const std::size_t entryBegin = begin + prefixLength + oldLength - newLength;
    std::memmove(buffer.get() + entryBegin - prefixLength, buffer.get() + begin, prefixLength);
    begin = entryBegin - prefixLength;
    char* p = buffer.get() + entryBegin;
    p = std::copy(key.begin(), key.end(), p);
    *p++ = ':';
    p = std::copy(digits, digits + digitsLength, p);
    std::memcpy(p, entrySeparator.data(), entrySeparator.size());
    return newLength;
}

void BucketLine::reserveFront(std::size_t extra) {
    if (begin >= extra) {
        return;
    }
    const std::size_t length = capacity - begin;
    const std::size_t grown = std::max(2 * capacity, length + extra);
    auto bigger = uninitializedBytes(grown);
    std::memcpy(bigger.get() + grown - length, buffer.get() + begin, length);
    buffer = std::move(bigger);
    begin = grown - length;
    capacity = grown;
}

namespace {

// The bytes of "Bucket #0| \n" to "Bucket #(n-1)| \n": the line's 11 for
// each bucket and the digits of every number below n.
std::uint64_t emptyListingBytes(std::int32_t n) {
    const auto buckets = static_cast<std::uint64_t>(n);
    std::uint64_t bytes = (linePrefix.size() + 3) * buckets;
    for (std::uint64_t low = 1, digits = 1; low <= buckets; low *= 10, ++digits) {
        const std::uint64_t high = std::min(low * 10 - 1, buckets - 1);
        const std::uint64_t first = low == 1 ? 0 : low;
        if (high >= first) bytes += digits * (high - first + 1);
    }
    return bytes;
}

}  // namespace

Listing::Listing(std::int32_t buckets) : n(buckets), lines(buckets), bytes_(emptyListingBytes(buckets)) {}

void Listing::write(OutputSink& out) const {
    char emptyLine[32];
    std::memcpy(emptyLine, linePrefix.data(), linePrefix.size());
    DecimalCounter index;
    for (std::int32_t b = 0; b < n && !out.failed(); ++b, index.increment()) {
        if (const BucketLine* line = lines[b]) {
            out.putLine(line->text());
            continue;
        }
        const std::string_view digits = index.text();
        char* end = std::copy(digits.begin(), digits.end(), emptyLine + linePrefix.size());
        std::memcpy(end, "| \n", 3);
        out.putLine({emptyLine, static_cast<std::size_t>(end + 3 - emptyLine)});
    }
}

void Listing::redraw(std::int32_t bucketId, const Node* head) {
    std::vector<const Node*> chain;
    for (const Node* node = head; node != nullptr; node = node->next) chain.push_back(node);
    release(bucketId);
    startChain(bucketId, chain.back()->key, chain.back()->val);
    for (auto node = chain.rbegin() + 1; node != chain.rend(); ++node) {
        replaceHead(bucketId, 0, (*node)->key, (*node)->val);
    }
}

ChainedTable::ChainedTable(std::int32_t buckets)
    : n(buckets), hashTable(buckets), counts(buckets), listing(std::make_unique<Listing>(buckets)) {
    assert(buckets >= 1);
}

ChainedTable::~ChainedTable() {
    for (const std::int32_t b : occupied_) {
        for (Node* node = hashTable.at(b); node != nullptr;) {
            delete std::exchange(node, node->next);
        }
        listing->release(b);
    }
}

bool ChainedTable::allocated() const {
    return hashTable.allocated() && counts.allocated() && listing->allocated();
}

void ChainedTable::startChain(std::int32_t bucketId, Node* node) {
    ++nodes_;
    hashTable.at(bucketId) = node;
    counts.at(bucketId) = 1;
    listing->startChain(bucketId, node->key, node->val);
    occupied_.push_back(bucketId);
}

void ChainedTable::endChain(std::int32_t bucketId) {
    hashTable.at(bucketId) = nullptr;
    counts.at(bucketId) = 0;
    listing->release(bucketId);
    // From the back, where a growth ends every chain, each at once.
    occupied_.erase(std::find(occupied_.rbegin(), occupied_.rend(), bucketId).base() - 1);
}

void ChainedTable::linkBeforeHead(std::int32_t bucketId, Node* node) {
    ++nodes_;
    Node*& head = hashTable.at(bucketId);
    node->next = head;
    head = node;
    listing->replaceHead(bucketId, 0, node->key, node->val);
}

void ChainedTable::linkAtHead(std::int32_t bucketId, Node* node) {
    if (empty(bucketId)) {
        startChain(bucketId, node);
    } else {
        linkBeforeHead(bucketId, node);
    }
}

// The page shows this function beside a filing's steps, each taken by the
// line marked with its name.
// | file(word, b):
// |   if b is below 0: there is no bucket  @no-bucket
// |   if bucket b is empty:  @empty
// |     word starts its chain, count 1  @new-chain
// |   else if the head's key is word:  @compare
// |     the head's count rises by 1  @count
// |   else: word becomes the new head  @new-head
Filing ChainedTable::file(std::string_view word, std::int32_t bucketId) {
    if (!hasBucket(bucketId)) {  // step: no-bucket
        return {Filing::Kind::noBucket, bucketId, nullptr};
    }
    if (empty(bucketId)) {                                     // step: empty
        startChain(bucketId, new Node(std::string(word), 1));  // step: new-chain
        return {Filing::Kind::newChain, bucketId, hashTable[bucketId]};
    }
    Node* head = hashTable[bucketId];
    if (head->key == word) {  // step: compare
        const std::size_t oldLength = entryLength(head->key, head->val);
        head->val += 1;  // step: count
        listing->replaceHead(bucketId, oldLength, head->key, head->val);
        return {Filing::Kind::duplicate, bucketId, head};
    }
    linkBeforeHead(bucketId, new Node(std::string(word), 1));  // step: new-head
    return {Filing::Kind::collision, bucketId, hashTable[bucketId]};
}

// The page shows this function beside a delete's steps, each taken by the
// line marked with its name.
// | delete(word, b):
// |   if b is below 0: there is no bucket  @delete-no-bucket
// |   node = the head of bucket b  @delete-walk
// |   while node's key is not word: node = next  @delete-compare
// |   if no node is word: nothing is deleted  @delete-absent
// |   count = count - 1; above 0, the node stays  @delete-lower
// |   at 0: the link to it now skips it  @delete-unlink
// |   the chain is as the delete left it  @delete-end
Removal ChainedTable::remove(std::string_view word, std::int32_t bucketId) {
    Removal removal{Removal::Kind::absent, bucketId, 0, false};
    if (!hasBucket(bucketId)) {  // step: delete-no-bucket
        removal.kind = Removal::Kind::noBucket;
        return removal;
    }
    Node* before = nullptr;
    Node* node = hashTable[bucketId];               // step: delete-walk
    while (node != nullptr && node->key != word) {  // step: delete-compare
        ++removal.compared;
        before = std::exchange(node, node->next);
    }
    if (node == nullptr) return removal;  // step: delete-absent
    ++removal.compared;
    for (const Node* later = node->next; later != nullptr; later = later->next) {
        removal.sameWordFurtherDown = removal.sameWordFurtherDown || later->key == word;
    }
    if (--node->val > 0) {  // step: delete-lower
        removal.kind = Removal::Kind::lowered;
    } else {
        removal.kind = Removal::Kind::unlinked;
        (before == nullptr ? hashTable.at(bucketId) : before->next) = node->next;  // step: delete-unlink
        --nodes_;
        delete node;
    }
    if (hashTable[bucketId] == nullptr) {
        endChain(bucketId);
    } else {
        listing->redraw(bucketId, hashTable[bucketId]);
    }
    return removal;  // step: delete-end
}

// The page shows this function beside a growth's steps, each taken by the
// line marked with its name.
// | move every node into a table of the new size:
// |   for each old bucket, from 0 up:  @grow-buckets
// |     for each node, from the head:  @grow-walk
// |       b = hash(key), reduced at the new size  @grow-rehash
// |       link the node at the head of bucket b  @grow-link
// |   the old table is left empty  @grow-end
std::vector<Move> ChainedTable::moveInto(ChainedTable& into,
                                         const std::function<std::int32_t(std::string_view)>& newBucket) {
    std::vector<std::int32_t> buckets = occupied_;
    std::sort(buckets.begin(), buckets.end());  // step: grow-buckets
    std::vector<Move> moves;
    moves.reserve(static_cast<std::size_t>(nodes_));
    for (const std::int32_t from : buckets) {
        for (Node* node = hashTable[from]; node != nullptr;) {  // step: grow-walk
            Node* next = std::exchange(node->next, nullptr);
            const std::int32_t to = newBucket(node->key);  // step: grow-rehash
            moves.push_back({node->key, node->val, from, to});
            if (hasBucket(to)) {
                into.linkAtHead(to, node);  // step: grow-link
            } else {
                delete node;
            }
            node = next;
        }
    }
    while (!occupied_.empty()) endChain(occupied_.back());  // step: grow-end
    nodes_ = 0;
    return moves;
}

void ChainedTable::insertWord(std::string_view word, std::int32_t bucketId, OutputSink& out) {
    writeFiling(out, word, file(word, bucketId));
}

void ChainedTable::printTable(OutputSink& out) const {
    listing->write(out);
}

std::uint64_t ChainedTable::listingBytes() const {
    return listing->bytes();
}

void ChainedTable::setHeadCountForTesting(std::int32_t bucketId, std::int64_t val) {
    Node* head = hashTable.at(bucketId);
    const std::size_t oldLength = entryLength(head->key, head->val);
    head->val = val;
    listing->replaceHead(bucketId, oldLength, head->key, head->val);
}

void writeFiling(OutputSink& out, std::string_view word, const Filing& filing) {
    switch (filing.kind) {
    case Filing::Kind::newChain: return;
    case Filing::Kind::duplicate:
        out.put(" incrementing duplicates count for ");
        out.put(word);
        out.endLine();
        return;
    case Filing::Kind::collision:
        out.put(word);
        out.put(" collides with ");
        out.put(filing.head->next->key);
        out.endLine();
        out.put(word);
        out.put(" inserted at head of bucket ");
        out.putNumber(filing.bucketId);
        out.endLine();
        return;
    case Filing::Kind::noBucket:
        // myHash2's remainder keeps the sign of its square.
        out.put(word);
        out.put(" is not filed: there is no bucket ");
        out.putNumber(filing.bucketId);
        out.endLine();
        return;
    }
}

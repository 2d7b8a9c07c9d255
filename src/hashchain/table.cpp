#include "hashchain/table.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/hashing.h"
#include "core/io.h"
#include "hashchain/listing.h"

Node::Node(std::string _key, std::int64_t _val) : key(std::move(_key)), val(_val), next(nullptr) {}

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
    // From the back, where a move takes every bucket, each at once.
    occupied_.erase(std::find(occupied_.rbegin(), occupied_.rend(), bucketId).base() - 1);
}

void ChainedTable::unlink(std::int32_t bucketId, Node* before, Node* node) {
    (before == nullptr ? hashTable.at(bucketId) : before->next) = node->next;
    --nodes_;
    delete node;
    if (hashTable[bucketId] == nullptr) {
        endChain(bucketId);
    } else {
        relist(bucketId);
    }
}

Node* ChainedTable::detachChain(std::int32_t bucketId) {
    Node* head = hashTable.at(bucketId);
    for (const Node* node = head; node != nullptr; node = node->next) --nodes_;
    endChain(bucketId);
    return head;
}

void ChainedTable::raiseCount(std::int32_t bucketId, Node* node) {
    if (node != hashTable[bucketId]) {
        node->val += 1;
        relist(bucketId);
        return;
    }
    const std::size_t oldLength = entryLength(node->key, node->val);
    node->val += 1;
    listing->replaceHead(bucketId, oldLength, node->key, node->val);
}

void ChainedTable::relist(std::int32_t bucketId) {
    std::vector<const Node*> chain;
    for (const Node* node = hashTable.at(bucketId); node != nullptr; node = node->next) chain.push_back(node);
    listing->release(bucketId);
    listing->startChain(bucketId, chain.back()->key, chain.back()->val);
    for (auto node = chain.rbegin() + 1; node != chain.rend(); ++node) {
        listing->replaceHead(bucketId, 0, (*node)->key, (*node)->val);
    }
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
        return {Filing::Kind::noBucket, bucketId, nullptr, 0, 0};
    }
    if (empty(bucketId)) {                                     // step: empty
        startChain(bucketId, new Node(std::string(word), 1));  // step: new-chain
        return {Filing::Kind::newChain, bucketId, hashTable[bucketId], 0, 0};
    }
    Node* head = hashTable[bucketId];
    if (head->key == word) {         // step: compare
        raiseCount(bucketId, head);  // step: count
        return {Filing::Kind::duplicate, bucketId, head, 1, 0};
    }
    linkBeforeHead(bucketId, new Node(std::string(word), 1));  // step: new-head
    return {Filing::Kind::collision, bucketId, hashTable[bucketId], 1, 0};
}

// The page shows this function beside a filing's steps under the map's
// rule, each taken by the line marked with its name.
// | file in the chain(word, b):
// |   if b is below 0: there is no bucket  @chain-no-bucket
// |   if bucket b is empty:  @chain-empty
// |     word starts its chain, count 1  @chain-new-chain
// |   node = the head of bucket b  @chain-walk
// |   while node's key is not word: node = next  @chain-compare
// |   if a node is word: its count rises by 1  @chain-count
// |   else: word becomes the new head  @chain-new-head
Filing ChainedTable::fileInChain(std::string_view word, std::int32_t bucketId) {
    if (!hasBucket(bucketId)) {  // step: chain-no-bucket
        return {Filing::Kind::noBucket, bucketId, nullptr, 0, 0};
    }
    if (empty(bucketId)) {                                     // step: chain-empty
        startChain(bucketId, new Node(std::string(word), 1));  // step: chain-new-chain
        return {Filing::Kind::newChain, bucketId, hashTable[bucketId], 0, 0};
    }
    std::uint64_t passed = 0;
    Node* node = hashTable[bucketId];               // step: chain-walk
    while (node != nullptr && node->key != word) {  // step: chain-compare
        ++passed;
        node = node->next;
    }
    if (node != nullptr) {
        raiseCount(bucketId, node);  // step: chain-count
        return {Filing::Kind::duplicate, bucketId, hashTable[bucketId], passed + 1, passed};
    }
    linkBeforeHead(bucketId, new Node(std::string(word), 1));  // step: chain-new-head
    return {Filing::Kind::collision, bucketId, hashTable[bucketId], passed, 0};
}

Filing ChainedTable::fileBy(FilingRule rule, std::string_view word, std::int32_t bucketId) {
    switch (rule) {
    case FilingRule::head: return file(word, bucketId);
    case FilingRule::chain: return fileInChain(word, bucketId);
    }
    return file(word, bucketId);  // no other rule: for compilers that cannot tell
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
        relist(bucketId);
    } else {
        removal.kind = Removal::Kind::unlinked;
        unlink(bucketId, before, node);  // step: delete-unlink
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
    if (&into == this) throw std::invalid_argument("a table cannot be moved into itself");
    std::vector<Move> moves;
    moves.reserve(static_cast<std::size_t>(nodes_));
    // Bucket 0 last in the list, so that each bucket taken leaves from its back.
    std::sort(occupied_.begin(), occupied_.end(), std::greater<>());  // step: grow-buckets
    while (!occupied_.empty()) {
        const std::int32_t from = occupied_.back();
        for (Node* node = detachChain(from); node != nullptr;) {  // step: grow-walk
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
    return moves;  // step: grow-end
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

std::optional<FilingRule> filingRuleNamed(std::string_view name) {
    for (const FilingRuleTraits& traits : filingRules) {
        if (traits.name == name) return traits.rule;
    }
    return std::nullopt;
}

static_assert(
    [] {
        for (std::size_t r = 0; r < filingRules.size(); ++r) {
            if (static_cast<std::size_t>(filingRules[r].rule) != r) return false;
        }
        return true;
    }(),
    "filingRules stands in the order of FilingRule");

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

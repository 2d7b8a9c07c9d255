#include "hashchain/table.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "core/io.h"

Node::Node(std::string _key, std::int64_t _val) : key(std::move(_key)), val(_val), next(nullptr) {}

namespace {

constexpr std::string_view linePrefix = "Bucket #";
constexpr std::string_view entrySeparator = ", ";

// Room for any count in decimal.
constexpr std::size_t countDigits = 20;

std::size_t entryLength(std::string_view key, std::int64_t val) {
    char digits[countDigits];
    const auto end = std::to_chars(digits, digits + sizeof digits, val).ptr;
    return key.size() + 1 + static_cast<std::size_t>(end - digits) + entrySeparator.size();
}

// calloc, because for a large n its pages come zeroed from the kernel and stay
// unbacked until first written.
template <typename T>
T* zeroedArray(std::int32_t n) {
    // NOLINTNEXTLINE(bugprone-sizeof-expression): T is a pointer for the arrays of links, as meant
    return static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T)));
}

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

// The listing line of one occupied bucket: "Bucket #i| " then its entries,
// each "key:val, ", then the newline. The text sits at the end of its buffer
// and a new head entry is written in the free space before the old one; only
// the short "Bucket #i| " prefix moves.
class BucketLine {
public:
    BucketLine(std::int32_t bucketId, std::string_view key) {
        char text[32];
        std::memcpy(text, linePrefix.data(), linePrefix.size());
        char* end = std::to_chars(text + linePrefix.size(), text + sizeof text, bucketId).ptr;
        *end++ = '|';
        *end++ = ' ';
        prefixLength = static_cast<std::size_t>(end - text);
        *end++ = '\n';
        const auto length = static_cast<std::size_t>(end - text);
        capacity = length + 2 * entryLength(key, 1);
        buffer = std::make_unique_for_overwrite<char[]>(capacity);
        begin = capacity - length;
        std::memcpy(buffer.get() + begin, text, length);
        replaceHead(0, key, 1);
    }

    std::string_view text() const { return {buffer.get() + begin, capacity - begin}; }

    // Puts the entry key:val in place of the first oldLength bytes of the
    // entries: 0 for a new head, the old head entry's length for a recount.
    void replaceHead(std::size_t oldLength, std::string_view key, std::int64_t val) {
        char digits[countDigits];
        const auto digitsLength =
            static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, val).ptr - digits);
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
    }

private:
    // Ensures at least extra free bytes before the text, doubling the buffer.
    void reserveFront(std::size_t extra) {
        if (begin >= extra) {
            return;
        }
        const std::size_t length = capacity - begin;
        const std::size_t grown = std::max(2 * capacity, length + extra);
        auto bigger = std::make_unique_for_overwrite<char[]>(grown);
        std::memcpy(bigger.get() + grown - length, buffer.get() + begin, length);
        buffer = std::move(bigger);
        begin = grown - length;
        capacity = grown;
    }

    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    std::size_t begin;
    std::size_t prefixLength;
};

ChainedTable::ChainedTable(std::int32_t buckets, OutputSink& sink)
    : n(buckets), hashTable(zeroedArray<Node*>(buckets)), counts(zeroedArray<std::int32_t>(buckets)),
      lines(zeroedArray<BucketLine*>(buckets)), out(sink) {}

ChainedTable::~ChainedTable() {
    for (const std::int32_t b : occupied) {
        for (Node* node = hashTable[b]; node != nullptr;) {
            delete std::exchange(node, node->next);
        }
        delete lines[b];
    }
    std::free(hashTable);
    std::free(counts);
    std::free(lines);
}

bool ChainedTable::allocated() const {
    return hashTable != nullptr && counts != nullptr && lines != nullptr;
}

void ChainedTable::insertWord(std::string_view word, std::int32_t bucketId) {
    if (counts[bucketId] == 0) {
        startChain(word, bucketId);
    } else if (hashTable[bucketId]->key == word) {
        countDuplicate(bucketId);
    } else {
        pushHead(word, bucketId);
    }
}

void ChainedTable::startChain(std::string_view word, std::int32_t bucketId) {
    hashTable[bucketId] = new Node(std::string(word), 1);
    counts[bucketId] = 1;
    lines[bucketId] = new BucketLine(bucketId, word);
    occupied.push_back(bucketId);
}

void ChainedTable::countDuplicate(std::int32_t bucketId) {
    Node* head = hashTable[bucketId];
    const std::size_t oldLength = entryLength(head->key, head->val);
    head->val += 1;
    lines[bucketId]->replaceHead(oldLength, head->key, head->val);
    out.put(" incrementing duplicates count for ");
    out.put(head->key);
    out.endLine();
}

void ChainedTable::setHeadCountForTesting(std::int32_t bucketId, std::int64_t val) {
    Node* head = hashTable[bucketId];
    const std::size_t oldLength = entryLength(head->key, head->val);
    head->val = val;
    lines[bucketId]->replaceHead(oldLength, head->key, head->val);
}

void ChainedTable::pushHead(std::string_view word, std::int32_t bucketId) {
    Node* entry = new Node(std::string(word), 1);
    entry->next = hashTable[bucketId];
    out.put(word);
    out.put(" collides with ");
    out.put(entry->next->key);
    out.endLine();
    hashTable[bucketId] = entry;
    lines[bucketId]->replaceHead(0, word, 1);
    out.put(word);
    out.put(" inserted at head of bucket ");
    out.putNumber(bucketId);
    out.endLine();
}

void ChainedTable::printTable() {
    char emptyLine[32];
    std::memcpy(emptyLine, linePrefix.data(), linePrefix.size());
    DecimalCounter index;
    for (std::int32_t b = 0; b < n && !out.failed(); ++b, index.increment()) {
        if (lines[b] != nullptr) {
            out.putLine(lines[b]->text());
            continue;
        }
        const std::string_view digits = index.text();
        char* end = std::copy(digits.begin(), digits.end(), emptyLine + linePrefix.size());
        std::memcpy(end, "| \n", 3);
        out.putLine({emptyLine, static_cast<std::size_t>(end + 3 - emptyLine)});
    }
}

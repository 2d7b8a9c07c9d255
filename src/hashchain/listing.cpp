/*
 * Turns a chained table's buckets into text and writes them in bucket order, mixing lines kept in
 * buffers with lines made on the spot. An occupied bucket's text runs to the last byte of its
 * buffer, so its length is capacity minus begin and it grows only at the front. The listing's byte
 * total starts as if every bucket were empty and then changes by entry lengths alone, so the
 * computed lengths must match the bytes written.
 */
#include "hashchain/listing.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/format.h"
#include "core/io.h"
#include "core/memory.h"

namespace {

constexpr std::string_view linePrefix = "Bucket #";
constexpr std::string_view entrySeparator = ", ";

// The decimal text of 0, 1, 2, ..., stepped in place, which is cheaper than
// formatting every bucket index of a listing afresh.
class DecimalCounter {
public:
    std::string_view text() const { return {digits, length}; }

    // Carries from the last digit: 199 becomes 200 by zeroing two nines and raising the 1. When
    // all digits are nines, as in 99, the loop leaves 00, which shifts right to make room for a
    // leading 1.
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

// Must count the same bytes as replaceHead writes: "cat" with 12 takes 3 + 1 + 2 + 2 = 8.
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
    // Leaves room for this entry and another as long before the buffer must grow.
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
        // May replace the buffer and change begin, so it comes before any position is worked out;
        // key must not point into this buffer.
        reserveFront(newLength - oldLength);
    }
    const std::size_t entryBegin = begin + prefixLength + oldLength - newLength;
    // The prefix moves before the entry is written, which could otherwise overwrite it; its old
    // and new places may overlap. Recounting "cat:9, " to "cat:10, " moves it one byte forward.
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
    // Doubling keeps repeated insertions from copying the text each time; the other bound covers
    // an entry too long for that.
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
    // For n = 12, the ten one-digit numbers add 10 and the numbers 10 and 11 add 4, giving 132 +
    // 14 = 146. For n = 10 the second round has high 9 below first 10 and adds nothing.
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
    // The index steps in the loop header so that occupied buckets, which leave by continue, are
    // counted too.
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

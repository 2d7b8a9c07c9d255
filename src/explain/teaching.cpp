#include "explain/teaching.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/layout.h"
#include "core/sizes.h"
#include "core/squares.h"
#include "core/wordtext.h"

namespace {

// ---- What the sections share ----------------------------------------------

// A byte as a table's char column shows it: itself when printable, else nothing.
std::string charOf(unsigned char byte) {
    return isPrintableAscii(static_cast<char>(byte)) ? std::string(1, static_cast<char>(byte)) : "";
}

// The parameters come as least, then gap, but the column is filled gap first. So right("bytes", 0,
// 2) has the same spacing as the column written out as 2, 0 in laneTable.
ExplainedTable::Column right(std::string header, std::size_t least, std::size_t gap = 0) {
    return {std::move(header), false, gap, least};
}

// A running value's table, byte by byte: every byte of a word of up to 16,
// else the first 8 and the last 8 with a note for those between; each
// value in hexadecimal, or as valueText writes it.
ExplainedTable runningTable(const WordSteps& steps, Hash hash, std::string (*valueText)(std::uint32_t) = hex32) {
    ExplainedTable table{
        ExplainedTable::Kind::running,
        {right("position", 10), right("byte", 6), right("char", 6), right("unsigned", 10), right("value", 12)},
        {}};
    for (const ByteStep& b : steps.bytes) {
        if (!steps.everyByteShown() && b.position == steps.length - WordSteps::shownAtEachEnd) {
            table.rows.push_back({{}, -1, counted(steps.bytesLeftOut(), "byte", "bytes") + " not shown"});
        }
        table.rows.push_back(
            {{decimal(b.position), hex(b.byte, 2), charOf(b.byte), decimal(b.byte), valueText(b.runningOf(hash))},
             b.lane,
             {}});
    }
    return table;
}

// A whole number of any size, as few 32-bit limbs as it needs, least first:
// for the values a hash would reach if its arithmetic never wrapped.
class Whole {
public:
    // limbs_ starts with one limb and never shrinks, which is what lets xorLow and modulo use it
    // without a test for empty.
    explicit Whole(std::uint32_t value) : limbs_{value} {}

    void times(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // The largest case, (2^32 - 1)^2 + (2^32 - 1), is still below 2^64, so the product and
            // the carry fit together.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        // The carry left over is below 2^32, so one multiplication lengthens the number by one
        // limb at most.
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    void plus(std::uint32_t addend) {
        std::uint64_t carry = addend;
        // Stops as soon as nothing is carried, so adding a byte seldom goes past the lowest limb.
        // A carry out of the top limb gets a new one to land in.
        for (std::size_t i = 0; carry != 0; ++i) {
            if (i == limbs_.size()) limbs_.push_back(0);
            const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
            limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }
    // An xor carries nothing upwards, so the lowest limb alone changes.
    void xorLow(std::uint32_t byte) { limbs_[0] ^= byte; }
    std::uint32_t modulo(std::uint32_t n) const {
        std::uint64_t rest = 0;
        // Long division from the highest limb down. rest is below n, so shifted up by 32 bits and
        // joined with the next limb it still fits in 64 bits. n must not be 0. Limbs 5 and 1,
        // least first, are 4294967301, and modulo 10 give 1.
        for (std::size_t i = limbs_.size(); i > 0; --i) rest = ((rest << 32) | limbs_[i - 1]) % n;
        return static_cast<std::uint32_t>(rest);
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// The longest word whose value is worked out without a wrap: beyond it the
// number grows past what is worth a student's while.
constexpr std::size_t longestUnwrapped = 256;

// ---- myHash: fold, then the remainder -------------------------------------

// The positions of one lane's bytes: "0, 4, 8, ..., 396".
std::string lanePositions(int lane, std::uint64_t bytes) {
    if (bytes == 0) {
        return "none";
    }
    std::string text = decimal(lane);
    // Names at most the first three positions; beyond three bytes the last one follows after the
    // dots. Four bytes in lane 0 read "0, 4, 8, ..., 12".
    for (std::int64_t k = 1; k < static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, 3)); ++k) {
        text += ", " + decimal(lane + 4 * k);
    }
    if (bytes > 3) {
        text += ", ..., " + decimal(lane + 4 * static_cast<std::int64_t>(bytes - 1));
    }
    return text;
}

ExplainedTable byteTable(const WordSteps& steps) {
    ExplainedTable table{ExplainedTable::Kind::bytes,
                         {right("position", 10), right("byte", 6), right("char", 6), right("signed", 8),
                          right("lane", 6), right("adds", 12)},
                         {}};
    for (const ByteStep& b : steps.bytes) {
        table.rows.push_back(
            {{decimal(b.position), hex(b.byte, 2), charOf(b.byte), decimal(b.value), decimal(b.lane), hex32(b.adds)},
             b.lane,
             {}});
    }
    return table;
}

ExplainedTable laneTable(const WordSteps& steps) {
    ExplainedTable table{ExplainedTable::Kind::lanes,
                         {right("lane", 6),
                          {"positions", true, 2, 0},
                          right("bytes", 0, 2),
                          right("signed sum", 0, 2),
                          right("adds", 12)},
                         {}};
    for (int lane = 0; lane < 4; ++lane) {
        const LaneStep& l = steps.lanes[lane];
        table.rows.push_back(
            {{decimal(lane), lanePositions(lane, l.bytes), decimal(l.bytes), decimal(l.sum), hex32(l.adds)}, lane, {}});
    }
    return table;
}

// What sign extension does to this word, when it holds a byte of 0x80 or above.
void explainSignExtension(ExplanationParts& parts, const WordSteps& steps) {
    // Below 0x80 the signed and the unsigned byte are the same number, so there is nothing to
    // explain.
    if (steps.highBytes == 0) {
        return;
    }
    const std::string count =
        steps.highBytes == 1 ? std::string("One byte is") : decimal(steps.highBytes) + " bytes are";
    // stepsOf sets firstExtended at the first high byte outside lane 3, so high bytes without it
    // mean that all of them are in lane 3.
    if (!steps.firstExtended) {
        parts.prose(count +
                        " 0x80 or above, in lane 3 only: sign extension sets the bits above the lane, which fall "
                        "above bit 31 and are lost, so " +
                        (steps.highBytes == 1 ? "it adds" : "each adds") + " what its unsigned byte would.",
                    2);
        return;
    }
    // For 0xE9 at position 1 the text sets 0xFFFFE900, what the byte adds, against 0x0000E900,
    // what it would add unsigned.
    const ByteStep& b = *steps.firstExtended;
    parts.prose(count + " 0x80 or above. 0x" + hex(b.byte, 2) + " at position " + decimal(b.position) + " is " +
                    decimal(b.value) +
                    " as a signed byte, and its sign extension sets every bit above its lane: it adds " +
                    hex32(b.adds) + ", where the unsigned byte would add " +
                    hex32(static_cast<std::uint32_t>(b.byte) << (8 * b.lane)) +
                    ". Read as unsigned bytes, the word would fold to " + hex32(steps.unsignedFold) + ", not " +
                    hex32(steps.fold) + ".",
                2);
}

void explainFold(ExplanationParts& parts, const WordSteps& steps) {
    parts.prose(
        "fold takes each byte as a signed byte from -128 to 127, sign-extends it to 32 bits, shifts it left "
        "8 bits for each lane (the lane is its position mod 4), and adds it, modulo 2^32.");
    if (steps.length == 0) {
        parts.prose("No bytes: the fold is 0.", 2);
        return;
    }
    if (steps.everyByteShown()) {
        parts.table(byteTable(steps));
    } else {
        parts.prose(
            "Lane by lane, as for a word of any length: each lane adds the sum of its signed bytes, shifted "
            "into place, modulo 2^32.",
            2);
        parts.table(laneTable(steps));
    }
    explainSignExtension(parts, steps);
    if (steps.foldWraps()) {
        parts.prose("The bytes add up to 0x" + hex(steps.termsAdded, 8) +
                        ", past 2^32: the sum wraps, and the fold is what is left below 2^32, " + hex32(steps.fold) +
                        ".",
                    2);
    } else if (steps.fold > INT32_MAX) {
        parts.prose("The bytes add up to " + hex32(steps.fold) +
                        ", below 2^32: no wrap. It is past 2147483647, where a signed 32-bit sum would have turned "
                        "negative; the fold is unsigned, so myHash divides " +
                        decimal(steps.fold) + ".",
                    2);
    } else {
        parts.prose("The bytes add up to " + hex32(steps.fold) + ", below 2^32: no wrap.", 2);
    }
}

// What the lane-0 rule means for word: a word it folds alike with, where
// swapping two of its bytes in one lane makes one; else one that shares its
// bucket at these sizes but folds apart, with another byte at position 1,
// where a byte adds a multiple of 256; for the empty word, the rule alone.
std::string laneZeroConsequence(std::string_view word) {
    const std::string shown = showWord(word);
    // Looks for the first two unequal bytes four places apart, which share a lane, so swapping
    // them leaves that lane's sum as it was: "abcde" gives "ebcda". Writing i + 4 < size, not i <
    // size - 4, keeps a short word from wrapping the unsigned subtraction.
    for (std::size_t i = 0; i + 4 < word.size(); ++i) {
        if (word[i] != word[i + 4]) {
            std::string swapped(word);
            std::swap(swapped[i], swapped[i + 4]);
            return "So " + shown + " and " + showWord(swapped) +
                   " fold alike, and any two words that agree on those bytes share a bucket.";
        }
    }
    if (word.empty()) {
        return "So any two words that agree on those bytes share a bucket.";
    }
    // Reached by words of up to four bytes and by longer ones that repeat every four, such as
    // "abcdabcd". Changing the byte at position 1 by d moves the fold by 256 d, which is never 0
    // modulo 2^32, so the folds do differ.
    std::string other(word);
    if (other.size() == 1) {
        other += 'x';
    } else {
        // The replacement must differ from the byte it replaces: "cat" becomes "cxt", but "cxt"
        // becomes "cyt".
        other[1] = other[1] == 'x' ? 'y' : 'x';
    }
    return "So " + shown + " and " + showWord(other) +
           " share a bucket at these sizes, though they fold apart, as do any two words that agree on those bytes.";
}

void explainRemainderOfFold(ExplanationParts& parts, std::string_view word, const WordSteps& steps,
                            std::span<const std::int32_t> sizes) {
    parts.prose("myHash is the fold modulo the table size, divided as unsigned 32-bit numbers.");
    // The set drops repeated sizes and puts them in rising order, so sizes 16, 10, 8, 16 are
    // reported as 8 and 16.
    const std::set<std::int32_t> distinct(sizes.begin(), sizes.end());
    std::vector<std::string> powers, remainders;
    for (const std::int32_t n : distinct) {
        if (onlyLaneZeroDecides(n)) {
            powers.push_back(decimal(n));
            // Uses the exact signed sum of lane 0, not its wrapped adds. Both leave the same
            // remainder, because each size listed here divides 2^32.
            remainders.push_back(decimal(steps.lanes[0].sum) + " mod " + decimal(n) + " = " +
                                 decimal(laneZeroModulo(steps, n)));
        }
    }
    if (powers.empty()) {
        return;
    }
    parts.prose("At " + listed(powers, " and ") + (powers.size() == 1 ? ", a power of two" : ", powers of two") +
                    " up to 256, only the bytes at positions 0, 4, 8, ... decide the bucket: every other lane adds a "
                    "multiple of 256. Here their signed bytes add up to " +
                    decimal(steps.lanes[0].sum) + ", and " + listed(remainders, " and ") + ". " +
                    laneZeroConsequence(word),
                2);
}

void explainMyHash(ExplanationParts& parts, std::string_view word, const WordSteps& steps,
                   std::span<const std::int32_t> sizes) {
    explainFold(parts, steps);
    parts.blank();
    explainRemainderOfFold(parts, word, steps, sizes);
}

// Begins with a comma because it carries on a sentence that has already named the byte. The fold
// it states already includes this byte.
std::string myHashByteTaken(const ByteStep& b) {
    return ", " + decimal(b.value) + " as a signed byte, in lane " + decimal(b.lane) +
           (b.byte < 0x80 ? ""
            : b.lane < 3  ? ", whose sign extension sets every bit above the lane"
                          : ", whose sign extension sets bits above bit 31, which are lost") +
           ": it adds " + hex32(b.adds) + ", and the fold is " + hex32(b.runningOf(Hash::myHash)) + ".";
}

std::string myHashLaneTaken(const WordSteps& steps, int lane) {
    std::uint32_t fold = 0;
    // Adds the lanes up to and including this one, letting the unsigned sum wrap as the fold does,
    // so at lane 3 it equals steps.fold.
    for (int l = 0; l <= lane; ++l) fold += steps.lanes[l].adds;
    const LaneStep& l = steps.lanes[lane];
    return "Lane " + decimal(lane) + " holds " + counted(l.bytes, "byte", "bytes") + ", whose signed sum " +
           decimal(l.sum) + " adds " + hex32(l.adds) + ": the fold is " + hex32(fold) + ".";
}

std::vector<std::int64_t> myHashUnsignedBytes(std::string_view, const WordSteps& steps, std::int32_t n) {
    return {reduce(Hash::myHash, steps.unsignedFold, n)};
}

std::vector<std::int64_t> myHashByteSum(std::string_view, const WordSteps& steps, std::int32_t n) {
    // The bytes added without their lane shifts. A negative sum is read as unsigned, as the fold
    // is: -1 becomes 4294967295, which goes to bucket 5 of 10.
    return {reduce(Hash::myHash, static_cast<std::uint32_t>(steps.sum), n)};
}

std::vector<std::int64_t> myHashNoWrap(std::string_view, const WordSteps& steps, std::int32_t n) {
    // Each byte's term is still its 32-bit one; only the wrap of their sum is left out. Seventeen
    // "z" go to bucket 4 of 10 this way and to bucket 8 with the wrap. At a power of two the two
    // agree, because the size divides 2^32.
    return {static_cast<std::int64_t>(steps.termsAdded % static_cast<std::uint32_t>(n))};
}

constexpr HashTeaching myHashTeaching{
    .hash = Hash::myHash,
    .explain = explainMyHash,
    .byteTaken = myHashByteTaken,
    .laneTaken = myHashLaneTaken,
    .finished = nullptr,
    .valueTaken = nullptr,
    .unsignedBytes = myHashUnsignedBytes,
    .signedBytes = nullptr,
    .byteSum = myHashByteSum,
    .noWrap = myHashNoWrap,
    .fnv1Order = nullptr,
    .letterPlaces = nullptr,
    .byteLeftOut = nullptr,
};

// ---- myHash2: the square of the sum, its remainder keeping the sign -------

void explainMyHash2(ExplanationParts& parts, std::string_view, const WordSteps& steps,
                    std::span<const std::int32_t> sizes) {
    parts.prose(
        "myHash2 adds the signed bytes, so their order does not matter and anagrams always share a bucket. It "
        "squares that sum plus 3 in signed 32-bit arithmetic, and takes the remainder, which keeps the sign "
        "of the square.");
    // A signed byte is at most 128 in magnitude, so it takes more than 16777216 bytes to get here.
    if (steps.sumWraps()) {
        parts.prose("sum = " + decimal(steps.byteSum) + ", which wraps in signed 32-bit to " + decimal(steps.sum), 2);
    } else {
        parts.prose("sum = " + decimal(steps.sum), 2);
    }
    const std::string square = squareFormula(steps);
    // A sum of 46338 is the first positive one to wrap: 46341 squared is 2147488281, which becomes
    // -2147479015.
    if (steps.squareWraps()) {
        parts.prose(square + ", past 2147483647: it wraps, modulo 2^32, to " + decimal(steps.dividend), 2);
    } else {
        parts.prose(square + ", within 2147483647: no wrap", 2);
    }
    // A square can wrap and still come out at 0 or above. Then no remainder is below 0, and there
    // is nothing to warn of.
    if (steps.dividend >= 0) {
        return;
    }
    // Takes the first size, in the order given, whose remainder has no bucket, to serve as the
    // example in the text below.
    const auto negativeAt = std::find_if(sizes.begin(), sizes.end(),
                                         [&](std::int32_t n) { return !hasBucket(steps.bucketAt(Hash::myHash2, n)); });
    if (negativeAt == sizes.end()) {
        parts.prose("The square is negative, but every size here divides it: no remainder is below 0.", 2);
        return;
    }
    const std::int32_t n = *negativeAt;
    parts.prose("The square is negative, so at every size that does not divide it the remainder is below 0 (at " +
                    decimal(n) + ": " + decimal(steps.bucketAt(Hash::myHash2, n)) +
                    "), and no table has such a bucket: the dialogue files no word there.",
                2);
}

std::string myHash2ByteTaken(const ByteStep& b) {
    // Running values are held unsigned, so the cast is what shows a sum below 0 as negative.
    return ", " + decimal(b.value) + " as a signed byte: the sum is " +
           decimal(static_cast<std::int32_t>(b.runningOf(Hash::myHash2))) + ".";
}

std::string myHash2Finished(const WordSteps& steps) {
    return squareFormula(steps) + (steps.squareWraps()
                                       ? ", past 2147483647: it wraps to " + decimal(steps.dividend) + "."
                                       : ", within 2147483647: no wrap.");
}

std::vector<std::int64_t> myHash2UnsignedBytes(std::string_view word, const WordSteps&, std::int32_t n) {
    std::uint32_t sum = 0;
    // steps keeps the signed sums alone, so the bytes are added again from the word: 0xE9 counts
    // as 233 here, not as -23.
    for (const char byte : word) sum += static_cast<unsigned char>(byte);
    return {reduce(Hash::myHash2, squareStep(sum), n)};
}

std::vector<std::int64_t> myHash2NoWrap(std::string_view, const WordSteps& steps, std::int32_t n) {
    const auto buckets = static_cast<std::uint32_t>(n);
    // Starts from byteSum, the exact sum, not from sum, which may have wrapped. Dropping the sign
    // does not change the square and lets the remainder be taken unsigned.
    const auto root = static_cast<std::uint64_t>(steps.byteSum + 3 < 0 ? -(steps.byteSum + 3) : steps.byteSum + 3);
    // Reducing the root before squaring keeps the product below n squared, which fits in 64 bits.
    // A byte sum of 46338 at size 10 leaves 1, and 1 squared is bucket 1, where the wrapped square
    // leaves -5.
    return {static_cast<std::int64_t>((root % buckets) * (root % buckets) % buckets)};
}

constexpr HashTeaching myHash2Teaching{
    .hash = Hash::myHash2,
    .explain = explainMyHash2,
    .byteTaken = myHash2ByteTaken,
    .laneTaken = nullptr,
    .finished = myHash2Finished,
    .valueTaken = nullptr,
    .unsignedBytes = myHash2UnsignedBytes,
    .signedBytes = nullptr,
    .byteSum = nullptr,
    .noWrap = myHash2NoWrap,
    .fnv1Order = nullptr,
    .letterPlaces = nullptr,
    .byteLeftOut = nullptr,
};

}  // namespace

// What holds for every word under myHash2, the hash that reaches only the
// squares: its reach at each size (declared in explanation.h).
Explanation reachOf(std::span<const std::int32_t> sizes) {
    ExplanationParts parts;
    std::set<std::int32_t> written;
    for (const std::int32_t n : sizes) {
        if (written.insert(n).second) {
            parts.result("myHash2 can reach " + decimal(reachableSquares(n)) + " of " +
                         counted(static_cast<std::uint64_t>(n), "bucket", "buckets") +
                         " with a square that does not wrap");
        }
    }
    parts.prose(
        "Those are the squares of 0 to 46340 modulo the size, and up to 92681 buckets every square modulo "
        "it. The square of a word of up to 362 bytes never wraps; one that wraps past 2147483647 can land on "
        "any bucket, or below 0.");
    return std::move(parts).done();
}

namespace {

// ---- sum: the unsigned bytes added, as by hand ----------------------------

// The most a byte adds: a word of L bytes sums to at most L times it.
constexpr std::uint64_t largestByte = 255;

// The bytes taken unsigned and added exactly, before any wrap at 2^32: each
// byte of 0x80 or above adds 256 more than its signed value.
std::uint64_t exactUnsignedSum(const WordSteps& steps) {
    return static_cast<std::uint64_t>(steps.byteSum + 256 * static_cast<std::int64_t>(steps.highBytes));
}

// The first byte of 0x80 or above that the steps show, if any.
const ByteStep* firstHighByte(const WordSteps& steps) {
    const auto high =
        std::find_if(steps.bytes.begin(), steps.bytes.end(), [](const ByteStep& b) { return b.byte >= 0x80; });
    return high == steps.bytes.end() ? nullptr : &*high;
}

// What taking the bytes unsigned means for this word, when it holds a byte
// of 0x80 or above.
void explainUnsignedBytes(ExplanationParts& parts, const WordSteps& steps) {
    if (steps.highBytes == 0) return;
    std::string text = steps.highBytes == 1 ? std::string("One byte is") : decimal(steps.highBytes) + " bytes are";
    text += " 0x80 or above";
    if (const ByteStep* b = firstHighByte(steps)) {
        text += ": sum takes 0x" + hex(b->byte, 2) + " as " + decimal(b->byte) +
                ", where a signed byte, as myHash2 takes it, is " + decimal(b->value) + ", 256 less";
    }
    parts.prose(text + ". Taken signed, the bytes would add up to " + decimal(steps.byteSum) + ", not " +
                    decimal(exactUnsignedSum(steps)) + ".",
                2);
}

// Another order of word's bytes, when it has one: its first two neighbours
// that differ swapped, "cat" to "act", which keeps any character of more
// bytes after them whole.
std::optional<std::string> anagramOf(std::string_view word) {
    std::string other(word);
    const auto differ = std::adjacent_find(other.begin(), other.end(), std::not_equal_to<>());
    if (differ == other.end()) return std::nullopt;
    std::iter_swap(differ, differ + 1);
    return other;
}

void explainAnagrams(ExplanationParts& parts, std::string_view word) {
    if (word.empty()) return;
    const std::optional<std::string> other = anagramOf(word);
    parts.prose(std::string("The order of the bytes does not matter: ") +
                    (other ? showWord(word) + " and " + showWord(*other) +
                                 " add up alike and share a bucket at every size, as do any two anagrams."
                           : "any two anagrams, the same bytes in another order, add up alike and share a bucket at "
                             "every size."),
                2);
}

// At a size above the largest sum of the word's length, the remainder is
// the sum itself: the words of that length reach only the low buckets.
void explainLowBuckets(ExplanationParts& parts, const WordSteps& steps, std::span<const std::int32_t> sizes) {
    if (steps.length == 0) return;
    const std::uint64_t largest = largestByte * steps.length;
    std::vector<std::int32_t> above;
    for (const std::int32_t n : std::set<std::int32_t>(sizes.begin(), sizes.end())) {
        if (static_cast<std::uint64_t>(n) > largest) above.push_back(n);
    }
    if (above.empty()) return;
    parts.prose("At " + listed(sizeListItems(above), " and ") + ", above " + decimal(largestByte) + " x " +
                    decimal(steps.length) + " = " + decimal(largest) + ", the largest sum of " +
                    counted(steps.length, "byte", "bytes") +
                    ", no sum is reduced: the bucket is the sum itself, here " + decimal(exactUnsignedSum(steps)) +
                    ". Every word of " + counted(steps.length, "byte", "bytes") + " lands in buckets 0 to " +
                    decimal(largest) + ", and one of lower-case letters (" + decimal(int{'a'}) + " to " +
                    decimal(int{'z'}) + " each) in " + decimal('a' * steps.length) + " to " +
                    decimal('z' * steps.length) + ": short words crowd the low buckets and leave the others empty.",
                2);
}

void explainSum(ExplanationParts& parts, std::string_view word, const WordSteps& steps,
                std::span<const std::int32_t> sizes) {
    parts.prose(
        "sum adds the bytes, each taken unsigned from 0 to 255 as a table of character codes gives it, modulo "
        "2^32; the bucket is the sum modulo the table size. It is the hash worked out by hand.");
    if (steps.length > 0) {
        parts.table(runningTable(steps, Hash::sum, [](std::uint32_t value) { return decimal(value); }));
    }
    explainUnsignedBytes(parts, steps);
    if (exactUnsignedSum(steps) > UINT32_MAX) {
        parts.prose("The bytes add up to " + decimal(exactUnsignedSum(steps)) +
                        ", past 2^32: the sum wraps, and is what is left below 2^32, " +
                        decimal(steps.valueOf(Hash::sum)) + ".",
                    2);
    }
    explainAnagrams(parts, word);
    explainLowBuckets(parts, steps, sizes);
}

std::string sumByteTaken(const ByteStep& b) {
    return ", " + decimal(b.byte) + " as an unsigned byte" +
           (b.byte >= 0x80 ? ", not " + decimal(b.value) + " as a signed one" : "") + ": the sum is " +
           decimal(b.runningOf(Hash::sum)) + ".";
}

// The sum as a student adds it: each byte's code, for a word short enough
// to show every byte, then the total.
std::string sumValueTaken(const WordSteps& steps, std::string_view shown) {
    std::string formula = "sum(" + std::string(shown) + ") = ";
    if (steps.length > 1 && steps.everyByteShown()) {
        for (const ByteStep& b : steps.bytes) {
            formula.append(decimal(b.byte)).append(b.position + 1 < steps.length ? " + " : " = ");
        }
    }
    return formula + decimal(steps.valueOf(Hash::sum));
}

// The bytes taken signed, as myHash2 takes them: a sum that may fall below
// 0, whose remainder is then below 0 as C's % leaves it, or that plus n;
// or, added as sum adds, modulo 2^32, a sum below 0 wrapped to 2^32 less
// its size ("é": -61 + -87 = -148, which wraps to 4294967148).
std::vector<std::int64_t> sumSignedBytes(std::string_view, const WordSteps& steps, std::int32_t n) {
    if (steps.highBytes == 0) return {};
    const std::int64_t remainder = steps.byteSum % n;
    if (remainder >= 0) return {remainder};
    return {remainder, remainder + n, reduce(Hash::sum, static_cast<std::uint32_t>(steps.byteSum), n)};
}

// Each letter by its place in the alphabet, either case; any other byte by
// its code.
std::vector<std::int64_t> sumLetterPlaces(std::string_view word, const WordSteps&, std::int32_t n) {
    std::uint64_t sum = 0;
    bool anyLetter = false;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        anyLetter = anyLetter || letter;
        sum += letter ? (byte | 0x20u) - 'a' + 1 : byte;
    }
    if (!anyLetter) return {};
    return {static_cast<std::int64_t>(sum % static_cast<std::uint64_t>(n))};
}

// The sum short of one of the word's bytes, for a word short enough to add
// by hand; each distinct byte once.
std::vector<std::int64_t> sumByteLeftOut(std::string_view word, const WordSteps& steps, std::int32_t n) {
    if (word.size() < 2 || !steps.everyByteShown()) return {};
    const std::set<unsigned char> bytes(word.begin(), word.end());
    std::vector<std::int64_t> remainders;
    remainders.reserve(bytes.size());
    for (const unsigned char byte : bytes) {
        remainders.push_back(
            static_cast<std::int64_t>((exactUnsignedSum(steps) - byte) % static_cast<std::uint64_t>(n)));
    }
    return remainders;
}

std::vector<std::int64_t> sumNoWrap(std::string_view, const WordSteps& steps, std::int32_t n) {
    return {static_cast<std::int64_t>(exactUnsignedSum(steps) % static_cast<std::uint64_t>(n))};
}

constexpr HashTeaching sumTeaching{
    .hash = Hash::sum,
    .explain = explainSum,
    .byteTaken = sumByteTaken,
    .laneTaken = nullptr,
    .finished = nullptr,
    .valueTaken = sumValueTaken,
    .unsignedBytes = nullptr,
    .signedBytes = sumSignedBytes,
    .byteSum = nullptr,
    .noWrap = sumNoWrap,
    .fnv1Order = nullptr,
    .letterPlaces = sumLetterPlaces,
    .byteLeftOut = sumByteLeftOut,
};

// ---- poly31: Java's x31 polynomial ----------------------------------------

void explainPoly31(ExplanationParts& parts, std::string_view, const WordSteps& steps, std::span<const std::int32_t>) {
    parts.prose(
        "poly31 is the x31 polynomial of Java's String.hashCode: from 0, it multiplies the value by 31 and "
        "adds each byte, taken unsigned from 0 to 255, modulo 2^32; the bucket is the value modulo the "
        "table size.");
    // The empty word has no rows to show; its value stays at the start.
    if (steps.length > 0) {
        parts.table(runningTable(steps, Hash::poly31));
    }
    // "Aa" is 65 * 31 + 97 = 2112, and "BB" is 66 * 31 + 66 = 2112. Whatever comes before or after
    // the pair is treated alike in both words, so the values stay equal.
    parts.prose(
        "Two bytes c d and c+1 d-31 add the same, 31 c + d, so \"Aa\" and \"BB\" share a bucket at every size, "
        "as do any two words that differ so.",
        2);
}

std::string poly31ByteTaken(const ByteStep& b) {
    return " (" + decimal(b.byte) + "): 31 times the value plus it is " + hex32(b.runningOf(Hash::poly31)) + ".";
}

std::vector<std::int64_t> poly31NoWrap(std::string_view word, const WordSteps&, std::int32_t n) {
    // The number grows by about 5 bits a byte and every step walks all its limbs, so the work
    // rises with the square of the length. An empty result means that no answer was worked out.
    if (word.size() > longestUnwrapped) return {};
    Whole value(traitsOf(Hash::poly31).start);
    for (const char c : word) {
        // The order of poly31's own step: multiply, then add. Without the wrap, the lowest 32 bits
        // are still the real value, so at a power-of-two size the bucket is the same as the real
        // one.
        value.times(poly31Multiplier);
        value.plus(static_cast<unsigned char>(c));
    }
    return {value.modulo(static_cast<std::uint32_t>(n))};
}

// The bytes of 0x80 and above taken signed, sign-extended to 32 bits, as a
// C char is on most machines, in poly31's own arithmetic.
std::vector<std::int64_t> poly31SignedBytes(std::string_view word, const WordSteps& steps, std::int32_t n) {
    if (steps.highBytes == 0) return {};
    std::uint32_t h = traitsOf(Hash::poly31).start;
    for (const char c : word) h = poly31Multiplier * h + signExtended(c);
    return {reduce(Hash::poly31, h, n)};
}

constexpr HashTeaching poly31Teaching{
    .hash = Hash::poly31,
    .explain = explainPoly31,
    .byteTaken = poly31ByteTaken,
    .laneTaken = nullptr,
    .finished = nullptr,
    .valueTaken = nullptr,
    .unsignedBytes = nullptr,
    .signedBytes = poly31SignedBytes,
    .byteSum = nullptr,
    .noWrap = poly31NoWrap,
    .fnv1Order = nullptr,
    .letterPlaces = nullptr,
    .byteLeftOut = nullptr,
};

// ---- fnv1a: FNV-1a of 32 bits ---------------------------------------------

void explainFnv1a(ExplanationParts& parts, std::string_view, const WordSteps& steps, std::span<const std::int32_t>) {
    parts.prose(
        "fnv1a is FNV-1a of 32 bits (Fowler, Noll and Vo): from 2166136261, for each byte it xors the byte "
        "in and multiplies by the prime 16777619, modulo 2^32; the bucket is the value modulo the table "
        "size.");
    if (steps.length > 0) {
        parts.table(runningTable(steps, Hash::fnv1a));
    }
}

std::string fnv1aByteTaken(const ByteStep& b) {
    // The value printed is the one after both the xor and the multiplication; the state between
    // the two is not kept in the ByteStep.
    return " (" + decimal(b.byte) + "): the value xor it, times 16777619, is " + hex32(b.runningOf(Hash::fnv1a)) + ".";
}

std::vector<std::int64_t> fnv1aNoWrap(std::string_view word, const WordSteps&, std::int32_t n) {
    // The same limit as in poly31NoWrap, but the number grows faster here, by about 24 bits a
    // byte.
    if (word.size() > longestUnwrapped) return {};
    Whole value(fnv1aStart);
    for (const char c : word) {
        // The xor must come before the multiplication; the other way round is the rule that
        // fnv1aFnv1Order works out.
        value.xorLow(static_cast<unsigned char>(c));
        value.times(fnv1aPrime);
    }
    return {value.modulo(static_cast<std::uint32_t>(n))};
}

// FNV-1, which multiplies before the xor.
std::vector<std::int64_t> fnv1aFnv1Order(std::string_view word, const WordSteps&, std::int32_t n) {
    std::uint32_t h = fnv1aStart;
    // Wraps modulo 2^32 as fnv1a does, so the order of the two operations is the one difference.
    // For the empty word the loop does not run, and the bucket is the same as fnv1a's.
    for (const char c : word) h = (h * fnv1aPrime) ^ static_cast<unsigned char>(c);
    return {reduce(Hash::fnv1a, h, n)};
}

// The bytes of 0x80 and above taken signed, sign-extended to 32 bits, so
// that the xor sets every bit above the byte too.
std::vector<std::int64_t> fnv1aSignedBytes(std::string_view word, const WordSteps& steps, std::int32_t n) {
    if (steps.highBytes == 0) return {};
    std::uint32_t h = fnv1aStart;
    for (const char c : word) h = (h ^ signExtended(c)) * fnv1aPrime;
    return {reduce(Hash::fnv1a, h, n)};
}

constexpr HashTeaching fnv1aTeaching{
    .hash = Hash::fnv1a,
    .explain = explainFnv1a,
    .byteTaken = fnv1aByteTaken,
    .laneTaken = nullptr,
    .finished = nullptr,
    .valueTaken = nullptr,
    .unsignedBytes = nullptr,
    .signedBytes = fnv1aSignedBytes,
    .byteSum = nullptr,
    .noWrap = fnv1aNoWrap,
    .fnv1Order = fnv1aFnv1Order,
    .letterPlaces = nullptr,
    .byteLeftOut = nullptr,
};

// Every hash's teaching, in the order of Hash.
constexpr auto teachings = std::to_array({myHashTeaching, myHash2Teaching, sumTeaching, poly31Teaching, fnv1aTeaching});
static_assert(teachings.size() == hashTraits.size(),
              "every hash of hashTraits has its teaching: its section above and its row here");
static_assert(
    [] {
        for (std::size_t h = 0; h < teachings.size(); ++h) {
            if (hashIndex(teachings[h].hash) != h) return false;
        }
        return true;
    }(),
    "the teachings are in the order of Hash");

}  // namespace

const HashTeaching& teachingOf(Hash hash) {
    return teachings[hashIndex(hash)];
}

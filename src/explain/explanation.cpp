#include "explain/explanation.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/hashing.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/squares.h"
#include "core/wordtext.h"
#include "explain/steps.h"

namespace {

constexpr std::size_t width = 80;

// The bucket the steps lead to at n, by the hashing unit's own reduction of
// the value worked out step by step.
std::int32_t bucketOfSteps(Hash hash, const WordSteps& steps, std::int32_t n) {
    return reduce(hash, hash == Hash::myHash ? steps.fold : static_cast<std::uint32_t>(steps.dividend), n);
}

// A paragraph wrapped to the width, each line after indent spaces.
void paragraph(OutputSink& out, const std::string& text, std::size_t indent = 0) {
    for (const std::string& wrapped : wrap({text}, width - indent)) {
        out.addLine(std::string(indent, ' ') + wrapped);
    }
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += i == 0 ? "" : i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// The positions of one lane's bytes: "0, 4, 8, ..., 396".
std::string lanePositions(int lane, std::uint64_t bytes) {
    if (bytes == 0) {
        return "none";
    }
    std::string text = decimal(lane);
    for (std::int64_t k = 1; k < static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, 3)); ++k) {
        text += ", " + decimal(lane + 4 * k);
    }
    if (bytes > 3) {
        text += ", ..., " + decimal(lane + 4 * static_cast<std::int64_t>(bytes - 1));
    }
    return text;
}

void writeByteTable(OutputSink& out, const WordSteps& steps) {
    out.addLine("  position  byte  char  signed  lane        adds");
    for (const ByteStep& b : steps.bytes) {
        const bool printable = isPrintableAscii(static_cast<char>(b.byte));
        out.addLine(padLeft(decimal(static_cast<std::int64_t>(b.position)), 10) + padLeft(hex(b.byte, 2), 6) +
                    padLeft(printable ? std::string(1, static_cast<char>(b.byte)) : "", 6) +
                    padLeft(decimal(b.value), 8) + padLeft(decimal(b.lane), 6) + padLeft(hex32(b.adds), 12));
    }
}

void writeLaneTable(OutputSink& out, const WordSteps& steps) {
    std::size_t positionsWidth = 9, bytesWidth = 5, sumWidth = 10;
    for (int lane = 0; lane < 4; ++lane) {
        positionsWidth = std::max(positionsWidth, lanePositions(lane, steps.lanes[lane].bytes).size());
        bytesWidth = std::max(bytesWidth, decimal(static_cast<std::int64_t>(steps.lanes[lane].bytes)).size());
        sumWidth = std::max(sumWidth, decimal(steps.lanes[lane].sum).size());
    }
    out.addLine("  lane  " + padRight("positions", positionsWidth) + "  " + padLeft("bytes", bytesWidth) + "  " +
                padLeft("signed sum", sumWidth) + "        adds");
    for (int lane = 0; lane < 4; ++lane) {
        const LaneStep& l = steps.lanes[lane];
        out.addLine(padLeft(decimal(lane), 6) + "  " + padRight(lanePositions(lane, l.bytes), positionsWidth) + "  " +
                    padLeft(decimal(static_cast<std::int64_t>(l.bytes)), bytesWidth) + "  " +
                    padLeft(decimal(l.sum), sumWidth) + padLeft(hex32(l.adds), 12));
    }
}

// What sign extension does to this word, when it holds a byte of 0x80 or above.
void writeSignExtension(OutputSink& out, const WordSteps& steps) {
    if (steps.highBytes == 0) {
        return;
    }
    const std::string count = steps.highBytes == 1 ? std::string("One byte is")
                                                   : decimal(static_cast<std::int64_t>(steps.highBytes)) + " bytes are";
    if (!steps.firstExtended) {
        paragraph(out,
                  count +
                      " 0x80 or above, in lane 3 only: sign extension sets the bits above the lane, which fall "
                      "above bit 31 and are lost, so " +
                      (steps.highBytes == 1 ? "it adds" : "each adds") + " what its unsigned byte would.",
                  2);
        return;
    }
    const ByteStep& b = *steps.firstExtended;
    paragraph(out,
              count + " 0x80 or above. 0x" + hex(b.byte, 2) + " at position " +
                  decimal(static_cast<std::int64_t>(b.position)) + " is " + decimal(b.value) +
                  " as a signed byte, and its sign extension sets every bit above its lane: it adds " + hex32(b.adds) +
                  ", where the unsigned byte would add " + hex32(static_cast<std::uint32_t>(b.byte) << (8 * b.lane)) +
                  ". Read as unsigned bytes, the word would fold to " + hex32(steps.unsignedFold) + ", not " +
                  hex32(steps.fold) + ".",
              2);
}

void writeFold(OutputSink& out, const WordSteps& steps) {
    paragraph(out,
              "fold takes each byte as a signed byte from -128 to 127, sign-extends it to 32 bits, shifts it left "
              "8 bits for each lane (the lane is its position mod 4), and adds it, modulo 2^32.");
    if (steps.length == 0) {
        paragraph(out, "No bytes: the fold is 0.", 2);
        return;
    }
    if (steps.length <= WordSteps::bytesShown) {
        writeByteTable(out, steps);
    } else {
        paragraph(out,
                  "Lane by lane, as for a word of any length: each lane adds the sum of its signed bytes, shifted "
                  "into place, modulo 2^32.",
                  2);
        writeLaneTable(out, steps);
    }
    writeSignExtension(out, steps);
    if (steps.foldWraps()) {
        paragraph(out,
                  "The bytes add up to 0x" + hex(steps.termsAdded, 8) +
                      ", past 2^32: the sum wraps, and the fold is what is left below 2^32, " + hex32(steps.fold) + ".",
                  2);
    } else if (steps.fold > INT32_MAX) {
        paragraph(out,
                  "The bytes add up to " + hex32(steps.fold) +
                      ", below 2^32: no wrap. It is past 2147483647, where a signed 32-bit sum would have turned "
                      "negative; the fold is unsigned, so myHash divides " +
                      decimal(steps.fold) + ".",
                  2);
    } else {
        paragraph(out, "The bytes add up to " + hex32(steps.fold) + ", below 2^32: no wrap.", 2);
    }
}

// What the lane-0 rule means for word: a word it folds alike with, where
// swapping two of its bytes in one lane makes one; else one that shares its
// bucket at these sizes but folds apart, with another byte at position 1,
// where a byte adds a multiple of 256; for the empty word, the rule alone.
std::string laneZeroConsequence(std::string_view word) {
    const std::string shown = showWord(word);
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
    std::string other(word);
    if (other.size() == 1) {
        other += 'x';
    } else {
        other[1] = other[1] == 'x' ? 'y' : 'x';
    }
    return "So " + shown + " and " + showWord(other) +
           " share a bucket at these sizes, though they fold apart, as do any two words that agree on those bytes.";
}

void writeMyHash(OutputSink& out, std::string_view word, const WordSteps& steps, std::span<const std::int32_t> sizes) {
    paragraph(out, "myHash is the fold modulo the table size, divided as unsigned 32-bit numbers.");
    const std::set<std::int32_t> distinct(sizes.begin(), sizes.end());
    std::vector<std::string> powers, remainders;
    for (const std::int32_t n : distinct) {
        if (onlyLaneZeroDecides(n)) {
            powers.push_back(decimal(n));
            remainders.push_back(decimal(steps.lanes[0].sum) + " mod " + decimal(n) + " = " +
                                 decimal(laneZeroModulo(steps, n)));
        }
    }
    if (powers.empty()) {
        return;
    }
    paragraph(out,
              "At " + listed(powers) + (powers.size() == 1 ? ", a power of two" : ", powers of two") +
                  " up to 256, only the bytes at positions 0, 4, 8, ... decide the bucket: every other lane adds a "
                  "multiple of 256. Here their signed bytes add up to " +
                  decimal(steps.lanes[0].sum) + ", and " + listed(remainders) + ". " + laneZeroConsequence(word),
              2);
}

void writeMyHash2(OutputSink& out, const WordSteps& steps, std::span<const std::int32_t> sizes) {
    paragraph(out,
              "myHash2 adds the signed bytes, so their order does not matter and anagrams always share a bucket. It "
              "squares that sum plus 3 in signed 32-bit arithmetic, and takes the remainder, which keeps the sign "
              "of the square.");
    if (steps.sumWraps()) {
        paragraph(out, "sum = " + decimal(steps.byteSum) + ", which wraps in signed 32-bit to " + decimal(steps.sum),
                  2);
    } else {
        paragraph(out, "sum = " + decimal(steps.sum), 2);
    }
    std::string square = "(";  // appended to, not concatenated: GCC 12 warns falsely of "(" + ...
    square.append(decimal(steps.sum)).append(" + 3)^2 = ").append(decimal(steps.square));
    if (steps.squareWraps()) {
        paragraph(out, square + ", past 2147483647: it wraps, modulo 2^32, to " + decimal(steps.dividend), 2);
    } else {
        paragraph(out, square + ", within 2147483647: no wrap", 2);
    }
    if (steps.dividend >= 0) {
        return;
    }
    const auto negativeAt = std::find_if(sizes.begin(), sizes.end(),
                                         [&](std::int32_t n) { return bucketOfSteps(Hash::myHash2, steps, n) < 0; });
    if (negativeAt == sizes.end()) {
        paragraph(out, "The square is negative, but every size here divides it: no remainder is below 0.", 2);
        return;
    }
    const std::int32_t n = *negativeAt;
    paragraph(out,
              "The square is negative, so at every size that does not divide it the remainder is below 0 (at " +
                  decimal(n) + ": " + decimal(bucketOfSteps(Hash::myHash2, steps, n)) +
                  "), and no table has such a bucket: the dialogue files no word there.",
              2);
}

// A running value's table, byte by byte: every byte of a word of up to 16,
// else the first 8 and the last 8 with a line for those between. step
// gives the value after a byte from the value before it.
template <typename Step>
void writeRunningTable(OutputSink& out, std::string_view word, std::uint32_t start, Step step) {
    out.addLine("  position  byte  char  unsigned       value");
    std::uint32_t value = start;
    const std::size_t shownEach = 8;
    const bool all = word.size() <= WordSteps::bytesShown;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        value = step(value, byte);
        if (!all && i == shownEach) {
            out.addLine("       ...  " + counted(word.size() - 2 * shownEach, "byte", "bytes") + " not shown");
        }
        if (all || i < shownEach || i >= word.size() - shownEach) {
            const bool printable = isPrintableAscii(static_cast<char>(byte));
            out.addLine(padLeft(decimal(static_cast<std::int64_t>(i)), 10) + padLeft(hex(byte, 2), 6) +
                        padLeft(printable ? std::string(1, static_cast<char>(byte)) : "", 6) +
                        padLeft(decimal(byte), 10) + padLeft(hex32(value), 12));
        }
    }
}

void writePoly31(OutputSink& out, std::string_view word) {
    paragraph(out,
              "poly31 is the x31 polynomial of Java's String.hashCode: from 0, it multiplies the value by 31 and "
              "adds each byte, taken unsigned from 0 to 255, modulo 2^32; the bucket is the value modulo the "
              "table size.");
    if (!word.empty()) {
        writeRunningTable(out, word, 0, poly31Step);
    }
    paragraph(out,
              "Two bytes c d and c+1 d-31 add the same, 31 c + d, so \"Aa\" and \"BB\" share a bucket at every size, "
              "as do any two words that differ so.",
              2);
}

void writeFnv1a(OutputSink& out, std::string_view word) {
    paragraph(out,
              "fnv1a is FNV-1a of 32 bits (Fowler, Noll and Vo): from 2166136261, for each byte it xors the byte "
              "in and multiplies by the prime 16777619, modulo 2^32; the bucket is the value modulo the table "
              "size.");
    if (!word.empty()) {
        writeRunningTable(out, word, fnv1aStart, fnv1aStep);
    }
}

}  // namespace

void writeExplanation(OutputSink& out, std::string_view word, std::span<const std::int32_t> sizes,
                      std::span<const Hash> hashes) {
    const WordSteps steps = stepsOf(word);
    const std::string shown = showWord(word);
    out.addLine(shown + ", " + decimal(static_cast<std::int64_t>(steps.length)) +
                (steps.length == 1 ? " byte" : " bytes"));
    out.addLine("");
    for (const Hash hash : hashes) {
        switch (hash) {
        case Hash::myHash:
            writeFold(out, steps);
            out.addLine("");
            writeMyHash(out, word, steps, sizes);
            break;
        case Hash::myHash2: writeMyHash2(out, steps, sizes); break;
        case Hash::poly31: writePoly31(out, word); break;
        case Hash::fnv1a: writeFnv1a(out, word); break;
        }
        out.addLine("");
    }
    for (const Hash hash : hashes) {
        switch (hash) {
        case Hash::myHash:
            out.addLine("fold(" + shown + ") = " + hex32(steps.fold) + " = " + decimal(steps.fold));
            for (const std::int32_t n : sizes) {
                out.addLine("myHash(" + shown + ", " + decimal(n) + ") = " + decimal(steps.fold) + " mod " +
                            decimal(n) + " = " + decimal(bucketOfSteps(Hash::myHash, steps, n)));
            }
            break;
        case Hash::myHash2:
            for (const std::int32_t n : sizes) {
                out.addLine("myHash2(" + shown + ", " + decimal(n) + ") = " + decimal(steps.dividend) + " rem " +
                            decimal(n) + " = " + decimal(bucketOfSteps(Hash::myHash2, steps, n)));
            }
            break;
        case Hash::poly31:
        case Hash::fnv1a: {
            const std::string name(hashName(hash));
            const std::uint32_t value = hashValue(hash, word);
            out.addLine(name + "(" + shown + ") = " + hex32(value) + " = " + decimal(value));
            for (const std::int32_t n : sizes) {
                out.addLine(name + "(" + shown + ", " + decimal(n) + ") = " + decimal(value) + " mod " + decimal(n) +
                            " = " + decimal(reduce(hash, value, n)));
            }
            break;
        }
        }
    }
}

void writeReach(OutputSink& out, std::span<const std::int32_t> sizes) {
    std::set<std::int32_t> written;
    for (const std::int32_t n : sizes) {
        if (written.insert(n).second) {
            out.addLine("myHash2 can reach " + decimal(reachableSquares(n)) + " of " + decimal(n) +
                        " buckets with a square that does not wrap");
        }
    }
    paragraph(out,
              "Those are the squares of 0 to 46340 modulo the size, and up to 92681 buckets every square modulo "
              "it. The square of a word of up to 362 bytes never wraps; one that wraps past 2147483647 can land on "
              "any bucket, or below 0.");
}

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

// The parts of one explanation as they are made, in order.
class Parts {
public:
    void title(std::string text) { add(ExplainedPart::Kind::title, std::move(text)); }
    void prose(std::string text, std::size_t indent = 0) { add(ExplainedPart::Kind::prose, std::move(text), indent); }
    void result(std::string text) { add(ExplainedPart::Kind::result, std::move(text)); }
    void blank() { add(ExplainedPart::Kind::blank, {}); }
    void table(ExplainedTable table) { parts_.push_back({ExplainedPart::Kind::table, {}, 0, std::move(table)}); }

    Explanation done() && { return std::move(parts_); }

private:
    void add(ExplainedPart::Kind kind, std::string text, std::size_t indent = 0) {
        parts_.push_back({kind, std::move(text), indent, {}});
    }

    Explanation parts_;
};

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

// A byte as a table's char column shows it: itself when printable, else nothing.
std::string charOf(unsigned char byte) {
    return isPrintableAscii(static_cast<char>(byte)) ? std::string(1, static_cast<char>(byte)) : "";
}

ExplainedTable::Column right(std::string header, std::size_t least, std::size_t gap = 0) {
    return {std::move(header), false, gap, least};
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

// A running value's table, byte by byte: every byte of a word of up to 16,
// else the first 8 and the last 8 with a note for those between.
ExplainedTable runningTable(const WordSteps& steps, Hash hash) {
    ExplainedTable table{
        ExplainedTable::Kind::running,
        {right("position", 10), right("byte", 6), right("char", 6), right("unsigned", 10), right("value", 12)},
        {}};
    for (const ByteStep& b : steps.bytes) {
        if (!steps.everyByteShown() && b.position == steps.length - WordSteps::shownAtEachEnd) {
            table.rows.push_back({{}, -1, counted(steps.bytesLeftOut(), "byte", "bytes") + " not shown"});
        }
        table.rows.push_back(
            {{decimal(b.position), hex(b.byte, 2), charOf(b.byte), decimal(b.byte), hex32(b.runningOf(hash))},
             b.lane,
             {}});
    }
    return table;
}

// What sign extension does to this word, when it holds a byte of 0x80 or above.
void explainSignExtension(Parts& parts, const WordSteps& steps) {
    if (steps.highBytes == 0) {
        return;
    }
    const std::string count =
        steps.highBytes == 1 ? std::string("One byte is") : decimal(steps.highBytes) + " bytes are";
    if (!steps.firstExtended) {
        parts.prose(count +
                        " 0x80 or above, in lane 3 only: sign extension sets the bits above the lane, which fall "
                        "above bit 31 and are lost, so " +
                        (steps.highBytes == 1 ? "it adds" : "each adds") + " what its unsigned byte would.",
                    2);
        return;
    }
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

void explainFold(Parts& parts, const WordSteps& steps) {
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

void explainMyHash(Parts& parts, std::string_view word, const WordSteps& steps, std::span<const std::int32_t> sizes) {
    parts.prose("myHash is the fold modulo the table size, divided as unsigned 32-bit numbers.");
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
    parts.prose("At " + listed(powers, " and ") + (powers.size() == 1 ? ", a power of two" : ", powers of two") +
                    " up to 256, only the bytes at positions 0, 4, 8, ... decide the bucket: every other lane adds a "
                    "multiple of 256. Here their signed bytes add up to " +
                    decimal(steps.lanes[0].sum) + ", and " + listed(remainders, " and ") + ". " +
                    laneZeroConsequence(word),
                2);
}

void explainMyHash2(Parts& parts, const WordSteps& steps, std::span<const std::int32_t> sizes) {
    parts.prose(
        "myHash2 adds the signed bytes, so their order does not matter and anagrams always share a bucket. It "
        "squares that sum plus 3 in signed 32-bit arithmetic, and takes the remainder, which keeps the sign "
        "of the square.");
    if (steps.sumWraps()) {
        parts.prose("sum = " + decimal(steps.byteSum) + ", which wraps in signed 32-bit to " + decimal(steps.sum), 2);
    } else {
        parts.prose("sum = " + decimal(steps.sum), 2);
    }
    const std::string square = squareFormula(steps);
    if (steps.squareWraps()) {
        parts.prose(square + ", past 2147483647: it wraps, modulo 2^32, to " + decimal(steps.dividend), 2);
    } else {
        parts.prose(square + ", within 2147483647: no wrap", 2);
    }
    if (steps.dividend >= 0) {
        return;
    }
    const auto negativeAt =
        std::find_if(sizes.begin(), sizes.end(), [&](std::int32_t n) { return steps.bucketAt(Hash::myHash2, n) < 0; });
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

void explainPoly31(Parts& parts, const WordSteps& steps) {
    parts.prose(
        "poly31 is the x31 polynomial of Java's String.hashCode: from 0, it multiplies the value by 31 and "
        "adds each byte, taken unsigned from 0 to 255, modulo 2^32; the bucket is the value modulo the "
        "table size.");
    if (steps.length > 0) {
        parts.table(runningTable(steps, Hash::poly31));
    }
    parts.prose(
        "Two bytes c d and c+1 d-31 add the same, 31 c + d, so \"Aa\" and \"BB\" share a bucket at every size, "
        "as do any two words that differ so.",
        2);
}

void explainFnv1a(Parts& parts, const WordSteps& steps) {
    parts.prose(
        "fnv1a is FNV-1a of 32 bits (Fowler, Noll and Vo): from 2166136261, for each byte it xors the byte "
        "in and multiplies by the prime 16777619, modulo 2^32; the bucket is the value modulo the table "
        "size.");
    if (steps.length > 0) {
        parts.table(runningTable(steps, Hash::fnv1a));
    }
}

// The lines for scripts of one hash: its value, and its bucket at each size.
// A hash with a finish states its value in its own paragraphs, as myHash2
// states its square.
void resultsOf(Parts& parts, Hash hash, const std::string& shown, const WordSteps& steps,
               std::span<const std::int32_t> sizes) {
    if (traitsOf(hash).finish == nullptr) parts.result(valueFormula(hash, steps, shown));
    for (const std::int32_t n : sizes) {
        parts.result(std::string(hashName(hash)) + "(" + shown + ", " + decimal(n) +
                     ") = " + reductionFormula(hash, steps, n));
    }
}

// A table's columns as wide as their widest cell, or their least width.
std::vector<std::size_t> columnWidths(const ExplainedTable& table) {
    std::vector<std::size_t> widths;
    for (const ExplainedTable::Column& column : table.columns) {
        widths.push_back(std::max(column.least, displayWidth(column.header)));
    }
    for (const ExplainedTable::Row& row : table.rows) {
        for (std::size_t c = 0; c < row.cells.size(); ++c) widths[c] = std::max(widths[c], displayWidth(row.cells[c]));
    }
    return widths;
}

void writeTable(OutputSink& out, const ExplainedTable& table) {
    const std::vector<std::size_t> widths = columnWidths(table);
    const auto line = [&](const auto& cellOf) {
        std::string text;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const ExplainedTable::Column& column = table.columns[c];
            text.append(column.gap, ' ');
            text += column.leftAligned ? padRight(cellOf(c), widths[c]) : padLeft(cellOf(c), widths[c]);
        }
        out.addLine(text);
    };
    line([&](std::size_t c) { return table.columns[c].header; });
    for (const ExplainedTable::Row& row : table.rows) {
        if (row.cells.empty()) {
            out.addLine(padLeft("...", widths[0]) + "  " + row.note);
            continue;
        }
        line([&](std::size_t c) { return row.cells[c]; });
    }
}

}  // namespace

Explanation explanationOf(std::string_view word, std::span<const std::int32_t> sizes, std::span<const Hash> hashes) {
    const WordSteps steps = stepsOf(word);
    const std::string shown = showWord(word);
    Parts parts;
    parts.title(shown + ", " + counted(steps.length, "byte", "bytes"));
    parts.blank();
    for (const Hash hash : hashes) {
        switch (hash) {
        case Hash::myHash:
            explainFold(parts, steps);
            parts.blank();
            explainMyHash(parts, word, steps, sizes);
            break;
        case Hash::myHash2: explainMyHash2(parts, steps, sizes); break;
        case Hash::poly31: explainPoly31(parts, steps); break;
        case Hash::fnv1a: explainFnv1a(parts, steps); break;
        }
        parts.blank();
    }
    for (const Hash hash : hashes) resultsOf(parts, hash, shown, steps, sizes);
    return std::move(parts).done();
}

Explanation reachOf(std::span<const std::int32_t> sizes) {
    Parts parts;
    std::set<std::int32_t> written;
    for (const std::int32_t n : sizes) {
        if (written.insert(n).second) {
            parts.result("myHash2 can reach " + decimal(reachableSquares(n)) + " of " + decimal(n) +
                         " buckets with a square that does not wrap");
        }
    }
    parts.prose(
        "Those are the squares of 0 to 46340 modulo the size, and up to 92681 buckets every square modulo "
        "it. The square of a word of up to 362 bytes never wraps; one that wraps past 2147483647 can land on "
        "any bucket, or below 0.");
    return std::move(parts).done();
}

void writeExplanation(OutputSink& out, const Explanation& explanation) {
    for (const ExplainedPart& part : explanation) {
        switch (part.kind) {
        case ExplainedPart::Kind::prose:
            for (const std::string& line : wrap({part.text}, explanationWidth - part.indent)) {
                out.addLine(std::string(part.indent, ' ') + line);
            }
            break;
        case ExplainedPart::Kind::table: writeTable(out, part.table); break;
        case ExplainedPart::Kind::title:
        case ExplainedPart::Kind::result:
        case ExplainedPart::Kind::blank: out.addLine(part.text); break;
        }
    }
}

// Byte-exact console streams: an input source and an output sink, each bound
// either to a file descriptor or to memory. Both kinds behave the same way, so
// the dialogue can run in memory (tests, fuzzing) exactly as at a terminal.
//
// Neither throws. A failure is kept as an errno value: after it, a source
// reports Status::Error and a sink writes nothing more.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class InputSource {
public:
    enum class Status { Ok, End, Error };

    // A signed decimal number read by readInteger. `magnitude` saturates at
    // 2^32, so a number of any length still reads as out of range.
    struct Integer {
        Status status = Status::End;
        bool hasDigits = false;
        bool negative = false;
        std::uint64_t magnitude = 0;
    };

    static constexpr std::size_t defaultBufferSize = 64 * 1024;

    // Reads fd with read(2), bufferSize bytes at a time; never closes it.
    static InputSource fromFd(int fd, std::size_t bufferSize = defaultBufferSize);
    // Reads the bytes, which must outlive the source, through the same buffer
    // as a descriptor. At their end the source reports end of input, or the
    // read error errorAtEnd if it is not 0.
    static InputSource fromBytes(std::string_view bytes, int errorAtEnd = 0);

    // Movable, not copyable: the read position points into the buffer.
    InputSource(InputSource&&) = default;
    InputSource& operator=(InputSource&&) = default;
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    // Skips whitespace, then takes one optional sign and every decimal digit
    // that follows. The first byte that is not a digit stays unread.
    Integer readInteger();

    // Skips whitespace, then takes every byte up to the next whitespace byte
    // or the end of input into word. Returns End only when no byte was taken.
    Status readWord(std::string& word);

    static constexpr std::size_t wordBatchSize = 64;
    // Every word forEachWordBatch hands on can be read this many bytes past
    // its start, whatever its length; the bytes past its end are unspecified.
    // That lets a consumer load a short word whole, without a branch on its
    // length.
    static constexpr std::size_t wordSlack = 16;

    // Hands every remaining word on, in order, in batches of at most
    // wordBatchSize views, each batch valid only during its call to onWords;
    // returns End, or Error after a failed read. Words wholly inside one read
    // are not copied. A word cut short by a read error is not handed on.
    template <typename OnWords>
    Status forEachWordBatch(OnWords&& onWords);

    // The errno value of the failed read, once a read has returned Error.
    int error() const { return error_; }

private:
    InputSource(int fd, std::size_t bufferSize, std::string_view bytes, int errorAtEnd);

    // Makes at least one unread byte available; false at end of input or error.
    bool fill();
    bool skipWhitespace();
    Status endStatus() const { return error_ != 0 ? Status::Error : Status::End; }

    int fd_;
    int errorAtEnd_;
    int error_ = 0;
    // Set once a read has returned end of input. The source stays at the end
    // from then on, as stdio does: at a terminal, the Ctrl-D that ends a
    // partial word also ends the input, and no read waits for another.
    bool ended_ = false;
    std::vector<char> buffer_;  // what one read returns, then wordSlack bytes that no read overwrites
    std::string_view memory_;   // for a source over bytes, those not yet in the buffer
    const char* next_;
    const char* end_;
};

// Whitespace is exactly space, tab, line feed, vertical tab, form feed and
// carriage return, whatever the locale.
constexpr bool isWordSeparator(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

namespace word_scan {

// The index of the lowest set bit of bits, which must not be 0: unlike
// std::countr_zero, no test for 0 where the processor's own instruction
// leaves that case undefined.
inline int lowestBit(std::uint64_t bits) {
    return __builtin_ctzll(bits);
}

// Bit i is set when p[i] is a separator, for the count bytes at p (count <= 64).
inline std::uint64_t separatorMask(const char* p, std::size_t count) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < count; ++i) {
        mask |= std::uint64_t{isWordSeparator(p[i])} << i;
    }
    return mask;
}

// The same for 64 bytes at once.
inline std::uint64_t separatorMask64(const char* p) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i span = _mm_set1_epi8('\r' - '\t');
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i offset = _mm_sub_epi8(bytes, tab);  // tab to carriage return become 0 to 4
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
        const __m128i separator = _mm_or_si128(_mm_cmpeq_epi8(bytes, space), control);
        mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(separator))) << (16 * k);
    }
    return mask;
#else
    return separatorMask(p, 64);
#endif
}

}  // namespace word_scan

template <typename OnWords>
InputSource::Status InputSource::forEachWordBatch(OnWords&& onWords) {
    // At most 32 words end in a block of 64 bytes, so the batch is handed on
    // before a block that might overfill it, not tested at every word.
    constexpr std::size_t wordsPerBlock = 32;
    static_assert(wordBatchSize > wordsPerBlock);
    std::string_view batch[wordBatchSize];
    std::size_t batched = 0;
    const auto handAll = [&] {
        if (batched > 0) {
            onWords(std::span<const std::string_view>(batch, batched));
            batched = 0;
        }
    };
    const auto hand = [&](const char* start, std::size_t length) { batch[batched++] = std::string_view(start, length); };
    std::string carried;      // a word that runs on from an earlier read, so far
    bool continuing = false;  // whether the current word began in an earlier read
    bool inWord = false;      // whether the last byte scanned belongs to a word
    const char* wordStart = nullptr;
    const auto handCarried = [&] {
        const std::size_t length = carried.size();
        carried.append(wordSlack, '\0');
        hand(carried.data(), length);  // carried stays as it is until the batch is handed on
        continuing = false;
    };
    const auto endWord = [&](const char* stop) {
        if (continuing) {
            carried.append(wordStart, stop);
            handCarried();
        } else {
            hand(wordStart, static_cast<std::size_t>(stop - wordStart));
        }
    };
    while (fill()) {
        wordStart = next_;  // when inWord, the word goes on from the start of the read
        for (const char* block = next_; block < end_; block += 64) {
            if (batched > wordBatchSize - wordsPerBlock) {
                handAll();
            }
            const auto count = std::min<std::size_t>(64, static_cast<std::size_t>(end_ - block));
            const std::uint64_t inBlock = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
            const std::uint64_t word = ~(count == 64 ? word_scan::separatorMask64(block)
                                                     : word_scan::separatorMask(block, count));
            const std::uint64_t wordBefore = word << 1 | std::uint64_t{inWord};
            std::uint64_t starts = word & ~wordBefore & inBlock;  // first bytes of words
            std::uint64_t stops = ~word & wordBefore & inBlock;   // first separators after words
            if (inWord) {
                if (stops == 0) {
                    continue;  // the word runs through the whole block
                }
                endWord(block + word_scan::lowestBit(stops));
                stops &= stops - 1;
            }
            // What is left pairs up, start with stop, but for a last start
            // whose word runs on past the block.
            for (; stops != 0; starts &= starts - 1, stops &= stops - 1) {
                const int start = word_scan::lowestBit(starts);
                hand(block + start, static_cast<std::size_t>(word_scan::lowestBit(stops) - start));
            }
            inWord = starts != 0;
            if (inWord) {
                wordStart = block + word_scan::lowestBit(starts);
            }
        }
        next_ = end_;
        handAll();  // the read buffer is about to change, and carried with it
        if (inWord) {
            if (!continuing) {
                carried.clear();
                continuing = true;
            }
            carried.append(wordStart, end_);
        }
    }
    if (inWord && error_ == 0) {
        handCarried();  // the batch was handed on at the end of the last read
    }
    handAll();
    return endStatus();
}

class OutputSink {
public:
    static constexpr std::size_t blockSize = 64 * 1024;

    // Writes to fd with write(2), retrying interrupted and short writes.
    static OutputSink toFd(int fd);
    // Appends to bytes; if writeEnds is given, records the length of bytes
    // after each write, which is where a descriptor would have been written.
    static OutputSink toMemory(std::string& bytes, std::vector<std::size_t>* writeEnds = nullptr);

    // Adds text to the pending output; nothing is written yet.
    void put(std::string_view text);
    void putNumber(std::int64_t value);
    // Ends the pending line and writes it out.
    void endLine();
    // Writes out a whole line (its text includes the newline), together with
    // any pending output. With nothing pending the text is written in place.
    void putLine(std::string_view line);
    // Writes out the pending output, if any.
    void flush();
    // Writes out the pending output once it holds blockSize bytes or more:
    // for reports, whose lines need not go out one by one.
    void flushIfFull() {
        if (pending_.size() >= blockSize) {
            flush();
        }
    }

    // Drops the pending output and ends the line written last, unless it is
    // ended already: for stopping mid-turn, where a prompt may be waiting
    // for its answer and a message may be half built.
    void abandonTurn();

    bool failed() const { return error_ != 0; }
    // The errno value of the failed write, once failed() is true.
    int error() const { return error_; }

private:
    OutputSink(int fd, std::string* bytes, std::vector<std::size_t>* writeEnds);
    void emit(std::string_view text);

    int fd_;
    std::string* bytes_;
    std::vector<std::size_t>* writeEnds_;
    int error_ = 0;
    bool atLineStart_ = true;  // whether the last byte written, if any, ended a line
    std::string pending_;
};

#include "core/wordscan.h"

#include <algorithm>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordscan {

namespace {

// The index of the lowest set bit of bits, which must not be 0: unlike
// std::countr_zero, no test for 0 where the processor's own instruction
// leaves that case undefined.
int lowestBit(std::uint64_t bits) {
    return __builtin_ctzll(bits);
}

// Bit i is set when p[i] is a separator, for the count bytes at p (count <= 64).
std::uint64_t separatorMask(const char* p, std::size_t count) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < count; ++i) {
        mask |= std::uint64_t{isWordSeparator(p[i])} << i;
    }
    return mask;
}

// The same for 64 bytes at once.
std::uint64_t separatorMask64(const char* p) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i span = _mm_set1_epi8('\r' - '\t');
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < 4; ++k) {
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

// A word that runs on past the end of a read. The next read overwrites the
// buffer it lay in, so its bytes are copied here at the end of each read it
// spans. Once it ends, its view is handed on and stays valid until its batch
// is, which is before the next read, the only time a new word is carried.
class CarriedWord {
public:
    bool active() const { return active_; }

    // Appends [start, stop), starting a new word if none is carried.
    void extend(const char* start, const char* stop) {
        if (!active_) {
            bytes_.clear();
            active_ = true;
        }
        bytes_.append(start, stop);
    }

    // The whole word, with wordSlack zeros after it; no word is carried then.
    std::string_view finish() {
        const std::size_t length = bytes_.size();
        bytes_.append(wordSlack, '\0');
        active_ = false;
        return {bytes_.data(), length};
    }

private:
    std::string bytes_;
    bool active_ = false;
};

// One scan over a source: the batch being filled, the carried word, and
// whether the last byte scanned lies in a word, and if so where it began.
class Scan {
public:
    explicit Scan(Consumer consumer) : consumer_(consumer) {}

    // Scans the bytes of one read, hands on every word that ends in them,
    // and carries the last word when it runs on past them.
    void read(std::string_view bytes) {
        const char* const end = bytes.data() + bytes.size();
        // When in a word, it goes on from the start of the read.
        Cursor at{.batched = 0, .inWord = inWord_, .wordStart = bytes.data()};
        for (const char* block = bytes.data(); block < end; block += 64) {
            if (at.batched > batchSize - wordsPerBlock) {
                handOn(at);
            }
            scanBlock(at, block, std::min<std::size_t>(64, static_cast<std::size_t>(end - block)));
        }
        handOn(at);  // the buffer is about to change
        if (at.inWord) {
            carried_.extend(at.wordStart, end);
        }
        inWord_ = at.inWord;
    }

    // Ends the scan: the last word counts when the input ended, not when a
    // read error cut it short.
    void finish(bool inputEnded) {
        Cursor at{.batched = 0, .inWord = inWord_, .wordStart = nullptr};
        if (inWord_ && inputEnded) {
            add(at, carried_.finish());
        }
        handOn(at);
    }

private:
    // At most 32 words end in a block of 64 bytes, so the batch is handed on
    // before a block that might overfill it, not tested at every word.
    static constexpr std::size_t wordsPerBlock = 32;
    static_assert(batchSize > wordsPerBlock);

    // Where the scan is within one read. A local of read() whose address
    // never reaches the consumer, so that it can live in registers: as
    // members, every call to the consumer would send it to memory and back.
    struct Cursor {
        std::size_t batched;  // words in batch_
        bool inWord;
        const char* wordStart;  // when inWord
    };

    void add(Cursor& at, std::string_view word) { batch_[at.batched++] = word; }

    void handOn(Cursor& at) {
        if (at.batched > 0) {
            consumer_.call(consumer_.context, Batch(batch_, at.batched));
            at.batched = 0;
        }
    }

    void endWord(Cursor& at, const char* stop) {
        if (carried_.active()) {
            carried_.extend(at.wordStart, stop);
            add(at, carried_.finish());
        } else {
            add(at, {at.wordStart, static_cast<std::size_t>(stop - at.wordStart)});
        }
    }

    void scanBlock(Cursor& at, const char* block, std::size_t count) {
        const std::uint64_t inBlock = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        const std::uint64_t word = ~(count == 64 ? separatorMask64(block) : separatorMask(block, count));
        const std::uint64_t wordBefore = word << 1 | std::uint64_t{at.inWord};
        std::uint64_t starts = word & ~wordBefore & inBlock;  // first bytes of words
        std::uint64_t stops = ~word & wordBefore & inBlock;   // first separators after words
        if (at.inWord) {
            if (stops == 0) {
                return;  // the word runs through the whole block
            }
            endWord(at, block + lowestBit(stops));
            stops &= stops - 1;
        }
        // What is left pairs up, start with stop, but for a last start whose
        // word runs on past the block.
        std::string_view* next = batch_ + at.batched;
        for (; stops != 0; starts &= starts - 1, stops &= stops - 1) {
            const int start = lowestBit(starts);
            *next++ = {block + start, static_cast<std::size_t>(lowestBit(stops) - start)};
        }
        at.batched = static_cast<std::size_t>(next - batch_);
        at.inWord = starts != 0;
        if (at.inWord) {
            at.wordStart = block + lowestBit(starts);
        }
    }

    Consumer consumer_;
    std::string_view batch_[batchSize];
    CarriedWord carried_;
    bool inWord_ = false;  // between reads: whether the last read ended in a word
};

}  // namespace

InputSource::Status scan(InputSource& in, Consumer consumer) {
    Scan scan(consumer);
    for (std::string_view bytes = in.takeBuffer(); !bytes.empty(); bytes = in.takeBuffer()) {
        scan.read(bytes);
    }
    scan.finish(in.endStatus() == InputSource::Status::End);
    return in.endStatus();
}

}  // namespace wordscan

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
#include <string_view>
#include <vector>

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
    // Reads the bytes, which must outlive the source. At their end the source
    // reports end of input, or the read error errorAtEnd if it is not 0.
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

    // Hands every remaining word to onWord, in order, as a view that is valid
    // only during the call; returns End, or Error after a failed read. Words
    // wholly inside one read are not copied. A word cut short by a read error
    // is not handed on.
    template <typename OnWord>
    Status forEachWord(OnWord&& onWord);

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
    std::vector<char> buffer_;
    const char* next_;
    const char* end_;
};

// Whitespace is exactly space, tab, line feed, vertical tab, form feed and
// carriage return, whatever the locale.
constexpr bool isWordSeparator(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <typename OnWord>
InputSource::Status InputSource::forEachWord(OnWord&& onWord) {
    std::string carried;  // the start of a word that runs on into the next read
    while (fill()) {
        const char* p = next_;
        if (!carried.empty()) {
            const char* stop = std::find_if(p, end_, isWordSeparator);
            carried.append(p, stop);
            if (stop == end_) {
                next_ = end_;
                continue;
            }
            onWord(std::string_view(carried));
            carried.clear();
            p = stop;
        }
        for (;;) {
            p = std::find_if_not(p, end_, isWordSeparator);
            if (p == end_) {
                break;
            }
            const char* stop = std::find_if(p, end_, isWordSeparator);
            if (stop == end_) {
                carried.assign(p, stop);
                break;
            }
            onWord(std::string_view(p, static_cast<std::size_t>(stop - p)));
            p = stop;
        }
        next_ = end_;
    }
    if (!carried.empty() && error_ == 0) {
        onWord(std::string_view(carried));
    }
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
    std::string pending_;
};

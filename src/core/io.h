// Byte-exact console streams: an input source and an output sink, each bound
// either to a file descriptor or to memory. Both kinds behave the same way, so
// the dialogue can run in memory (tests, fuzzing) exactly as at a terminal.
//
// Neither throws. A failure is kept as an errno value: after it, a source
// reports Status::Error and a sink writes nothing more.
#pragma once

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

    static constexpr std::size_t defaultBufferSize = std::size_t{64} * 1024;

    // Reads fd with read(2), bufferSize bytes at a time; never closes it. A
    // descriptor left non-blocking is waited for, as one that blocks.
    static InputSource fromFd(int fd, std::size_t bufferSize = defaultBufferSize);
    // Reads the bytes, which must outlive the source, through the same buffer
    // as a descriptor. At their end the source reports end of input, or the
    // read error errorAtEnd if it is not 0.
    static InputSource fromBytes(std::string_view bytes, int errorAtEnd = 0);

    // Reads by calling read(context, buffer, capacity), which returns as
    // read(2) does: the bytes it put in buffer, 0 at the end of input, or -1
    // with errno set. For input that is neither a descriptor nor in memory
    // whole, such as a file a web page reads a slice at a time.
    using Reader = long (*)(void* context, char* buffer, std::size_t capacity);
    static InputSource fromReader(Reader read, void* context, std::size_t bufferSize = defaultBufferSize);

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

    // The bytes after those takeBuffer hands out that may be read too,
    // whatever they hold.
    static constexpr std::size_t bufferSlack = 16;

    // For scanners that take the input a buffer at a time: the unread bytes
    // of the buffer, after one read if none are left. They count as read,
    // and stay valid, with bufferSlack readable bytes after them, until the
    // next call. Empty at the end of input or after a read error, which
    // endStatus() then tells apart.
    std::string_view takeBuffer();

    // End, or Error once a read has failed.
    Status endStatus() const { return error_ != 0 ? Status::Error : Status::End; }

    // The errno value of the failed read, once a read has returned Error.
    int error() const { return error_; }

private:
    InputSource(int fd, std::size_t bufferSize, std::string_view bytes, int errorAtEnd);

    // Makes at least one unread byte available; false at end of input or error.
    bool fill();
    bool skipWhitespace();

    int fd_;
    Reader reader_ = nullptr;
    void* readerContext_ = nullptr;
    int errorAtEnd_;
    int error_ = 0;
    // Set once a read has returned end of input. The source stays at the end
    // from then on, as stdio does: at a terminal, the Ctrl-D that ends a
    // partial word also ends the input, and no read waits for another.
    bool ended_ = false;
    std::vector<char> buffer_;  // what one read returns, then bufferSlack bytes that no read overwrites
    std::string_view memory_;   // for a source over bytes, those not yet in the buffer
    const char* next_;
    const char* end_;
};

// Whitespace is exactly space, tab, line feed, vertical tab, form feed and
// carriage return, whatever the locale.
constexpr bool isWordSeparator(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

class OutputSink {
public:
    static constexpr std::size_t blockSize = std::size_t{64} * 1024;

    // Writes to fd with write(2), retrying interrupted and short writes, and
    // waiting for a descriptor left non-blocking, as for one that blocks.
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
    // Adds text and a newline to the pending output, and writes out only a
    // full block: a line of a report, which need not go out line by line.
    void addLine(std::string_view text) {
        put(text);
        put("\n");
        flushIfFull();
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

// What write(out) writes to an OutputSink out, as text: for a program that
// shows the lines another writes, as the page shows the dialogue's.
template <typename Write>
std::string writtenText(Write&& write) {
    std::string text;
    OutputSink out = OutputSink::toMemory(text);
    write(out);
    out.flush();
    return text;
}

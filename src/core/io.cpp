/*
 * Moves bytes between descriptors, a callback or memory and the code that parses or prints them.
 * On the input side the reading methods all get their bytes through fill(), which refills one
 * buffer only when next_ has reached end_ and keeps a failure or end for good. On the output side
 * text gathers in pending_ until a flush hands it to emit(), the one place that writes. After an
 * error, later calls become no-ops, so callers may check once at the end.
 */
#include "core/io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "core/format.h"

namespace {

// Whether error says that fd is non-blocking and not ready: a descriptor
// left so, as a terminal shared with another program can be.
bool notReady(int error) {
    // POSIX lets the two names have different values, so both are tested.
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until fd is ready for events (POLLIN, POLLOUT), as a descriptor
// that blocks would have waited; returns 0, or the errno value of the
// failed wait.
int waitFor(int fd, short events) {
    pollfd ready = {.fd = fd, .events = events, .revents = 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) return errno;
    }
    // A hang-up or error on fd also ends the wait with 0; the read or write that the caller then
    // retries reports it.
    return 0;
}

}  // namespace

// next_ and end_ start equal, which means nothing unread, so the first fill() reads. They point
// into buffer_, which is declared before them and so is built first.
InputSource::InputSource(int fd, std::size_t bufferSize, std::string_view bytes, int errorAtEnd)
    : fd_(fd), errorAtEnd_(errorAtEnd), buffer_(bufferSize + bufferSlack), memory_(bytes), next_(buffer_.data()),
      end_(buffer_.data()) {}

// A capacity of 0 would make read() return 0, which fill() takes for the end of input; hence at
// least 1.
InputSource InputSource::fromFd(int fd, std::size_t bufferSize) {
    return InputSource(fd, std::max<std::size_t>(bufferSize, 1), {}, 0);
}

InputSource InputSource::fromReader(Reader read, void* context, std::size_t bufferSize) {
    InputSource source(-1, std::max<std::size_t>(bufferSize, 1), {}, 0);
    source.reader_ = read;
    source.readerContext_ = context;
    return source;
}

// The buffer is no larger than the bytes need: 100 bytes get a capacity of 100, none get 1, and
// long input goes through in blocks of defaultBufferSize.
InputSource InputSource::fromBytes(std::string_view bytes, int errorAtEnd) {
    return InputSource(-1, std::clamp<std::size_t>(bytes.size(), 1, defaultBufferSize), bytes, errorAtEnd);
}

bool InputSource::fill() {
    if (next_ != end_) {
        return true;
    }
    // Both outcomes are final: no later call reads again.
    if (error_ != 0 || ended_) {
        return false;
    }
    const std::size_t capacity = buffer_.size() - bufferSlack;
    if (fd_ < 0 && reader_ == nullptr) {
        if (memory_.empty()) {
            // With errorAtEnd_ 0 this leaves error_ at 0, so endStatus() reports End.
            error_ = errorAtEnd_;
            return false;
        }
        const std::size_t got = std::min(capacity, memory_.size());
        std::memcpy(buffer_.data(), memory_.data(), got);
        memory_.remove_prefix(got);
        next_ = buffer_.data();
        end_ = next_ + got;
        return true;
    }
    for (;;) {
        const long got = reader_ != nullptr ? reader_(readerContext_, buffer_.data(), capacity)
                                            : static_cast<long>(::read(fd_, buffer_.data(), capacity));
        if (got > 0) {
            next_ = buffer_.data();
            end_ = next_ + got;
            return true;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        // Only a descriptor can be waited for; a reader's EAGAIN is kept as a failure. A wait that
        // succeeds sets error_ to 0, and the loop reads again.
        error_ = reader_ == nullptr && notReady(errno) ? waitFor(fd_, POLLIN) : errno;
        if (error_ != 0) return false;
    }
}

std::string_view InputSource::takeBuffer() {
    if (!fill()) {
        return {};
    }
    const std::string_view bytes(next_, static_cast<std::size_t>(end_ - next_));
    // Marks the bytes as read without touching them; the buffer is overwritten only by a later
    // fill().
    next_ = end_;
    return bytes;
}

// Loops because whitespace may run across refills. On true, next_ points at an unread byte, so
// callers may dereference it at once.
bool InputSource::skipWhitespace() {
    while (fill()) {
        next_ = std::find_if_not(next_, end_, isWordSeparator);
        if (next_ != end_) {
            return true;
        }
    }
    return false;
}

// From "-12x" this takes negative and magnitude 12 and leaves "x" unread. A lone "-" gives Ok with
// hasDigits false, so callers must check hasDigits as well as the status.
InputSource::Integer InputSource::readInteger() {
    constexpr std::uint64_t saturated = std::uint64_t{1} << 32;
    Integer number;
    if (!skipWhitespace()) {
        number.status = endStatus();
        return number;
    }
    if (*next_ == '+' || *next_ == '-') {
        number.negative = *next_ == '-';
        ++next_;
    }
    // Calling fill() before each look at *next_ lets a number, or its sign and digits, straddle
    // two buffers.
    while (fill() && *next_ >= '0' && *next_ <= '9') {
        const auto digit = static_cast<std::uint64_t>(*next_ - '0');
        // Capping at every step keeps the product far below 2^64: at most 2^32 * 10 + 9.
        number.magnitude = std::min(number.magnitude * 10 + digit, saturated);
        number.hasDigits = true;
        ++next_;
    }
    number.status = error_ != 0 ? Status::Error : Status::Ok;
    return number;
}

InputSource::Status InputSource::readWord(std::string& word) {
    if (!skipWhitespace()) {
        return endStatus();
    }
    // Cleared only now, so word keeps its old content when no word is found.
    word.clear();
    for (;;) {
        const char* stop = std::find_if(next_, end_, isWordSeparator);
        word.append(next_, stop);
        next_ = stop;
        // Stopping short of end_ means a separator was found; otherwise the word may go on in the
        // next buffer.
        if (next_ != end_ || !fill()) {
            break;
        }
    }
    return error_ != 0 ? Status::Error : Status::Ok;
}

OutputSink::OutputSink(int fd, std::string* bytes, std::vector<std::size_t>* writeEnds)
    : fd_(fd), bytes_(bytes), writeEnds_(writeEnds) {}

OutputSink OutputSink::toFd(int fd) {
    return OutputSink(fd, nullptr, nullptr);
}

OutputSink OutputSink::toMemory(std::string& bytes, std::vector<std::size_t>* writeEnds) {
    return OutputSink(-1, &bytes, writeEnds);
}

// Text is dropped after a failure, so pending_ does not grow with output that can no longer be
// written.
void OutputSink::put(std::string_view text) {
    if (!failed()) {
        pending_.append(text);
    }
}

void OutputSink::putNumber(std::int64_t value) {
    char digits[decimalRoom];
    // writeDecimal's result is used as the end of the digits, so the length is the distance from
    // the start and no terminator is needed.
    put(std::string_view(digits, static_cast<std::size_t>(writeDecimal(digits, value) - digits)));
}

void OutputSink::endLine() {
    put("\n");
    flush();
}

void OutputSink::putLine(std::string_view line) {
    if (pending_.empty()) {
        emit(line);
    } else {
        // Joining the line to the pending text keeps their order and hands both to emit() as one
        // piece.
        put(line);
        flush();
    }
}

void OutputSink::flush() {
    if (!pending_.empty()) {
        emit(pending_);
        pending_.clear();
    }
}

void OutputSink::abandonTurn() {
    // Must come first: endLine() flushes, and would otherwise write out the half-built text.
    // atLineStart_ describes written bytes only, so clearing does not affect it.
    pending_.clear();
    if (!atLineStart_) {
        endLine();
    }
}

void OutputSink::emit(std::string_view text) {
    if (failed() || text.empty()) {
        return;
    }
    atLineStart_ = text.back() == '\n';
    if (bytes_ != nullptr) {
        bytes_->append(text);
        if (writeEnds_ != nullptr) {
            writeEnds_->push_back(bytes_->size());
        }
        return;
    }
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd_, text.data(), text.size());
        if (wrote >= 0) {
            // A short write leaves the rest in text for the next round.
            text.remove_prefix(static_cast<std::size_t>(wrote));
        } else if (errno != EINTR) {
            error_ = notReady(errno) ? waitFor(fd_, POLLOUT) : errno;
            if (error_ != 0) return;
        }
    }
}

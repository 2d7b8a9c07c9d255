/*
 * Checks how input is split into words and integers, and when output is written. The same word
 * cases go through the word-by-word and the batch scan, from memory and from files read through
 * buffers as small as one byte, so a result may not depend on where a read ends. Output goes to
 * memory to see the extent of each write, and to failing descriptors to see errors kept. The pipe
 * tests run a helper thread that blocks SIGALRM while a timer interrupts the thread under test;
 * the helper must be started before the timer.
 */
#include "core/io.h"
#include "core/wordscan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Status = InputSource::Status;

// A source over a temporary file holding bytes, read bufferSize bytes at a time.
class FileSource {
public:
    // InputSource reads the descriptor directly, past stdio, so the bytes have to reach the file
    // and the shared offset has to be back at 0 before the first read.
    FileSource(std::string_view bytes, std::size_t bufferSize) : file(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Without the flush the bytes could still sit in stdio's buffer; without the rewind after
        // it the first read would start at the end of the file.
        std::fflush(file);
        ::lseek(fileno(file), 0, SEEK_SET);
        source = std::make_unique<InputSource>(InputSource::fromFd(fileno(file), bufferSize));
    }
    // fclose closes the descriptor that source reads from and removes the temporary file, so the
    // source is of no use beyond this object.
    ~FileSource() { std::fclose(file); }
    InputSource& operator*() { return *source; }

private:
    // Closed once only: the unique_ptr member rules out copies, and the declared destructor
    // suppresses the implicit move.
    std::FILE* file;
    std::unique_ptr<InputSource> source;
};

// Stops at Error as well as at End, so a caller that must tell them apart asks error() afterwards.
std::vector<std::string> allWords(InputSource& in) {
    std::vector<std::string> words;
    std::string word;
    while (in.readWord(word) == Status::Ok) {
        words.push_back(word);
    }
    return words;
}

// The same words by the batch scan, which must end at End.
std::vector<std::string> allWordsInBatches(InputSource& in) {
    std::vector<std::string> words;
    const Status status = forEachWordBatch(in, [&](std::span<const std::string_view> batch) {
        EXPECT_LE(batch.size(), wordscan::batchSize);
        for (const std::string_view word : batch) {
            // The promised slack is readable, as the sanitizers check, whatever the word's length.
            const std::string slack(word.data(), wordscan::wordSlack);
            // ASSERT_EQ needs a function returning void, which this lambda is; a failure leaves
            // this call for one batch, not the whole scan.
            ASSERT_EQ(slack.size(), wordscan::wordSlack);
        }
        // Copies the views into strings inside the callback, so the result does not depend on how
        // long a batch's bytes stay in place.
        words.insert(words.end(), batch.begin(), batch.end());
    });
    EXPECT_EQ(status, Status::End);
    return words;
}

// Words of every length from 0 to 130 around every separator, so that words
// and separators meet the 64-byte blocks of the batch scan at every offset.
std::string blockEdges() {
    // The word of length n starts at byte n(n+1)/2, for example length 3 at byte 6, and over these
    // lengths such offsets take every value modulo 64. Length 0 adds a separator alone, so two
    // separators meet there.
    std::string text;
    for (std::size_t length = 0; length <= 130; ++length) {
        text += std::string(length, static_cast<char>('a' + length % 26));
        text += " \t\n\v\f\r"[length % 6];
    }
    return text;
}

struct WordCase {
    std::string input;
    std::vector<std::string> words;
};

// Inputs with a zero byte give their length, since a literal alone would end at the first zero. In
// the last row x is byte 63, the end of the first 64-byte block, the y's fill the whole second
// block, and the newline opens the third.
const std::vector<WordCase> wordCases = {
    {"", {}},
    {" \t\n\v\f\r", {}},
    {"one", {"one"}},
    {"one two\nthree", {"one", "two", "three"}},
    {"a\tb\vc\fd\re\r\nf  g", {"a", "b", "c", "d", "e", "f", "g"}},
    {"\r\ncat\r\ndog\r\n", {"cat", "dog"}},
    {std::string("a\0b \0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
    {"\xC3\xA9 \xFF\x80\xA0", {"\xC3\xA9", "\xFF\x80\xA0"}},  // 0xA0 and 0x85 are no separators
    {"\x85x\x1C\x1F", {"\x85x\x1C\x1F"}},
    {std::string(100000, 'w') + " z", {std::string(100000, 'w'), "z"}},
    {std::string(63, ' ') + "x" + std::string(64, 'y') + "\n", {"x" + std::string(64, 'y')}},
};

TEST(inputSource, wordsAreRunsOfNonSeparatorBytes) {
    for (const WordCase& c : wordCases) {
        SCOPED_TRACE("input of " + std::to_string(c.input.size()) + " bytes: " + c.input.substr(0, 20));
        InputSource memory = InputSource::fromBytes(c.input);
        EXPECT_EQ(allWords(memory), c.words);
        InputSource batched = InputSource::fromBytes(c.input);
        EXPECT_EQ(allWordsInBatches(batched), c.words);
        // Words that straddle the end of a read come out whole.
        for (std::size_t bufferSize : {1u, 2u, 3u, 7u, 64u, 65u, 65536u}) {
            // Each scan consumes its source, so each gets a new one. The word of 100000 bytes is
            // longer than even the largest buffer and has to be pieced together from several
            // reads.
            FileSource file(c.input, bufferSize);
            EXPECT_EQ(allWords(*file), c.words) << "buffer of " << bufferSize;
            FileSource again(c.input, bufferSize);
            EXPECT_EQ(allWordsInBatches(*again), c.words) << "batches, buffer of " << bufferSize;
        }
    }
}

TEST(inputSource, batchScanMeetsBlockEdgesAtEveryOffset) {
    const std::string text = blockEdges();
    InputSource reference = InputSource::fromBytes(text);
    const std::vector<std::string> words = allWords(reference);
    // 131 lengths less the empty one. The count checks the reference itself before the batch scan
    // is measured against it.
    ASSERT_EQ(words.size(), 130u);
    for (std::size_t bufferSize : {1u, 5u, 63u, 64u, 100u, 128u, 65536u}) {
        FileSource file(text, bufferSize);
        EXPECT_EQ(allWordsInBatches(*file), words) << "buffer of " << bufferSize;
    }
}

struct IntegerCase {
    std::string input;
    // Ok means only that something other than separators was found; hasDigits tells whether it was
    // a number. End is for input with nothing but separators.
    Status status;
    bool hasDigits;
    bool negative;
    // Stops at 4294967296, so that value stands for itself and for anything larger.
    std::uint64_t magnitude;
    std::string nextWord;  // what the first word read after the number is
};

// A sign is consumed even when no digit follows: "+ 5" gives no number and leaves 5 as the next
// word, and "-" still sets negative. Digits end at the first other byte, which stays unread, so
// "3.5" leaves ".5".
const std::vector<IntegerCase> integerCases = {
    {"3\ncat", Status::Ok, true, false, 3, "cat"},
    {"  +5 x", Status::Ok, true, false, 5, "x"},
    {"-12 x", Status::Ok, true, true, 12, "x"},
    {"007", Status::Ok, true, false, 7, ""},
    {"12abc", Status::Ok, true, false, 12, "abc"},
    {"3.5", Status::Ok, true, false, 3, ".5"},
    {"abc", Status::Ok, false, false, 0, "abc"},
    {"+ 5", Status::Ok, false, false, 0, "5"},
    {"-", Status::Ok, false, true, 0, ""},
    {"2147483648", Status::Ok, true, false, 2147483648, ""},
    {"4294967296", Status::Ok, true, false, 4294967296, ""},
    {"99999999999999999999999", Status::Ok, true, false, 4294967296, ""},  // saturates
    {"", Status::End, false, false, 0, ""},
    {" \r\n", Status::End, false, false, 0, ""},
};

TEST(inputSource, integerTakesSignAndDigitsOnly) {
    for (const IntegerCase& c : integerCases) {
        SCOPED_TRACE(c.input);
        // With one byte a read, the sign, each digit and the byte that ends the number all arrive
        // separately.
        for (std::size_t bufferSize : {1u, 65536u}) {
            FileSource file(c.input, bufferSize);
            const InputSource::Integer number = (*file).readInteger();
            EXPECT_EQ(number.status, c.status);
            EXPECT_EQ(number.hasDigits, c.hasDigits);
            EXPECT_EQ(number.negative, c.negative);
            EXPECT_EQ(number.magnitude, c.magnitude);
            std::string word;
            (*file).readWord(word);
            EXPECT_EQ(word, c.nextWord);
        }
    }
}

TEST(inputSource, readErrorsAreNotEndOfInput) {
    // The second argument is the error met where the bytes run out, in place of End. The 3 is
    // complete because a space follows it, but cat runs straight into the error.
    InputSource failing = InputSource::fromBytes("3 cat", EIO);
    EXPECT_EQ(failing.readInteger().status, Status::Ok);
    std::string word;
    EXPECT_EQ(failing.readWord(word), Status::Error);  // the error cut the word short
    EXPECT_EQ(failing.error(), EIO);
    // The error stays: a later read must not turn it into End.
    EXPECT_EQ(failing.readWord(word), Status::Error);

    InputSource failingBatches = InputSource::fromBytes("one two", EIO);
    std::vector<std::string> words;
    const Status status = forEachWordBatch(failingBatches, [&](std::span<const std::string_view> batch) {
        words.insert(words.end(), batch.begin(), batch.end());
    });
    EXPECT_EQ(status, Status::Error);
    EXPECT_EQ(words, std::vector<std::string>{"one"});  // two was cut short

    // A directory opens for reading, but read on it fails with EISDIR, which gives a real error
    // from a descriptor.
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    InputSource fromDirectory = InputSource::fromFd(directory);
    EXPECT_EQ(fromDirectory.readInteger().status, Status::Error);
    EXPECT_EQ(fromDirectory.error(), EISDIR);
    ::close(directory);
}

// writeEnds holds the total length after each write. The flush ends at 7 + 8 = 15; "n = ", eleven
// characters of number and a newline bring 31; the ready-made line brings 42; the pending "a"
// leaves together with "b\n" in one write, for 45.
TEST(outputSink, writesAtLineEndsAndFlushesOnly) {
    std::string bytes;
    std::vector<std::size_t> writeEnds;
    OutputSink out = OutputSink::toMemory(bytes, &writeEnds);
    out.put("banner\n");
    out.put("prompt: ");
    // A newline inside put does not cause a write; endLine, putLine and flush do.
    EXPECT_TRUE(writeEnds.empty());
    out.flush();
    out.flush();  // nothing pending: no write
    out.put("n = ");
    out.putNumber(-2147483648);
    out.endLine();
    out.putLine("ready-made\n");
    out.put("a");
    out.putLine("b\n");
    EXPECT_EQ(bytes, "banner\nprompt: n = -2147483648\nready-made\nab\n");
    EXPECT_EQ(writeEnds, (std::vector<std::size_t>{15, 31, 42, 45}));
}

TEST(outputSink, anAbandonedTurnEndsAnOpenLineAndDropsWhatIsPending) {
    std::string bytes;
    OutputSink out = OutputSink::toMemory(bytes);
    out.abandonTurn();  // nothing written yet: no line to end
    out.put("prompt: ");
    out.flush();
    out.put("half a mess");
    // The prompt has already gone out without a newline, so its line is ended, while the unflushed
    // text is dropped. At the last call the output already ends in a newline and none is added.
    out.abandonTurn();
    out.put("line");
    out.endLine();
    out.put("half a mess");
    out.abandonTurn();
    EXPECT_EQ(bytes, "prompt: \nline\n");
}

TEST(outputSink, firstFailedWriteStopsAllOutput) {
    // On Linux every write to /dev/full fails with ENOSPC. put only stores its text, so the
    // failure shows first at endLine.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    OutputSink out = OutputSink::toFd(full);
    out.put("pending");
    EXPECT_FALSE(out.failed());
    out.endLine();
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(out.error(), ENOSPC);
    out.putLine("more\n");
    EXPECT_EQ(out.error(), ENOSPC);
    ::close(full);

    OutputSink closed = OutputSink::toFd(-1);
    closed.putLine("x\n");
    EXPECT_EQ(closed.error(), EBADF);
}

// Interrupts this thread with SIGALRM every 50 microseconds while alive. The
// handler is installed without SA_RESTART, so blocking reads and writes
// return early with EINTR or a short count.
class SignalStorm {
public:
    // The handler goes in before the timer starts, because SIGALRM's default action ends the
    // process; the destructor stops the timer before it puts the old handler back. A process has
    // one such timer and one handler, so storms must not overlap.
    SignalStorm() {
        struct sigaction action = {};
        // Only a lambda without captures converts to a handler pointer, which is why the counter
        // is static.
        action.sa_handler = [](int) { ++delivered; };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &previous);
        // The first pair is the repeat interval, the second the first delay, each in seconds and
        // microseconds. A zero delay would disarm the timer, as the destructor does.
        const itimerval every = {{0, 50}, {0, 50}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~SignalStorm() {
        const itimerval off = {};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &previous, nullptr);
    }
    // Adds up over every storm in the process; nothing resets it.
    static inline std::atomic<int> delivered{0};

private:
    struct sigaction previous;
};

// Runs work on a thread that never takes SIGALRM, so the storm hits the caller.
std::thread sheltered(std::function<void()> work) {
    // A new thread inherits its creator's signal mask, so the signal is blocked before the thread
    // exists and the caller's mask restored after. Blocking inside work would leave a gap in which
    // the signal could arrive. The caller must join the thread returned.
    sigset_t alarm, old;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_BLOCK, &alarm, &old);
    std::thread thread(std::move(work));
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
}

TEST(outputSink, interruptedAndShortWritesAreRetried) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::string received;
    std::thread reader = sheltered([&] {
        char chunk[4096];
        ssize_t got;
        while ((got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0) {
            received.append(chunk, static_cast<std::size_t>(got));
            ::usleep(20);
        }
    });
    // 4 MiB is far more than a pipe holds, so the writer has to block on the slow reader and be
    // interrupted there.
    std::string line(4 << 20, 'x');
    // Marks the run of x's with letters that step by 11, as 4093 % 26 is 11: a, l, w, h and so on.
    // A lost, repeated or misplaced piece then shows in the comparison.
    for (std::size_t i = 0; i < line.size(); i += 4093) {
        line[i] = static_cast<char>('a' + i % 26);
    }
    line.back() = '\n';
    {
        SignalStorm storm;
        OutputSink out = OutputSink::toFd(pipeEnds[1]);
        out.putLine(line);
        EXPECT_FALSE(out.failed()) << std::strerror(out.error());
    }
    ::close(pipeEnds[1]);
    // The reader's loop ends when read returns 0, which needs the write end closed first; joining
    // sooner would wait forever.
    reader.join();
    ::close(pipeEnds[0]);
    // Without a signal delivered the test would have shown nothing about retries.
    EXPECT_GT(SignalStorm::delivered.load(), 0);
    // Compared as a bool so that a failure prints two sizes and not megabytes of text.
    EXPECT_TRUE(received == line) << "received " << received.size() << " of " << line.size() << " bytes";
}

TEST(inputSource, interruptedReadsAreRetried) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::thread writer = sheltered([&] {
        // Each pause spans about four timer periods, so the reading thread waits on an empty pipe
        // and is interrupted. Closing the write end afterwards is what gives it End.
        for (int i = 0; i < 200; ++i) {
            std::string word = std::to_string(i);
            word.insert(0, 1, 'w').push_back('\n');
            ::write(pipeEnds[1], word.data(), word.size());
            ::usleep(200);
        }
        ::close(pipeEnds[1]);
    });
    std::vector<std::string> words;
    {
        SignalStorm storm;
        InputSource in = InputSource::fromFd(pipeEnds[0]);
        words = allWords(in);
        // allWords also stops at an error, so this tells a full read from one that an EINTR cut
        // off.
        EXPECT_EQ(in.error(), 0) << std::strerror(in.error());
    }
    writer.join();
    ::close(pipeEnds[0]);
    ASSERT_EQ(words.size(), 200u);
    EXPECT_EQ(words.back(), "w199");
}

// A reader that hands out its text a few bytes at a time, is interrupted
// once, and then ends, or fails with EIO where the text runs out.
struct SliceReader {
    std::string_view text;
    bool failAtEnd = false;
    bool interrupted = false;

    // Keeps the convention of POSIX read: a positive count, 0 at the end, or -1 with errno set.
    // The EINTR comes before any text is taken, so a retry loses nothing.
    static long read(void* context, char* buffer, std::size_t capacity) {
        auto& self = *static_cast<SliceReader*>(context);
        if (!self.interrupted) {
            self.interrupted = true;
            errno = EINTR;
            return -1;
        }
        if (self.text.empty()) {
            if (!self.failAtEnd) return 0;
            errno = EIO;
            return -1;
        }
        // At most three bytes a call, so "cut sho" arrives as "cut", " sh" and "o".
        const std::size_t got = std::min<std::size_t>({capacity, self.text.size(), 3});
        std::memcpy(buffer, self.text.data(), got);
        self.text.remove_prefix(got);
        return static_cast<long>(got);
    }
};

TEST(inputSource, aReaderIsReadAsADescriptorIs) {
    SliceReader reader{"one two\nthree  four"};
    // The source is handed the address of reader, which therefore has to outlive it.
    InputSource in = InputSource::fromReader(SliceReader::read, &reader, 5);
    EXPECT_EQ(allWordsInBatches(in), (std::vector<std::string>{"one", "two", "three", "four"}));
    SliceReader failing{"cut sho", true};
    InputSource broken = InputSource::fromReader(SliceReader::read, &failing, 5);
    std::string word;
    EXPECT_EQ(broken.readWord(word), Status::Ok);
    EXPECT_EQ(word, "cut");
    // "sho" was read in full, but the error came before a separator, so it may be incomplete and
    // is not given as a word.
    EXPECT_EQ(broken.readWord(word), Status::Error);
    EXPECT_EQ(broken.error(), EIO);
}

}  // namespace

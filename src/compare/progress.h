// Progress on a long run, for a person at a terminal: one line on standard
// error, rewritten in place, saying what the run is doing (reading, and the
// keys so far; or the sizes measured of all, with the time left), shown only
// once the run has taken longer than a second, and cleared before the output
// is written. When standard error is no terminal nothing is ever written, so
// pipes, files and tests see the same bytes as without it. Any signal that
// ends the program while the line is shown clears it before the program
// ends (signals.h). A terminal that cannot erase a line, TERM dumb
// or none named, gets no escape sequence: spaces cover what is to go.
//
// A thread of its own draws the line a few times a second from counters the
// run keeps as it goes; the run only stores numbers, so it costs nothing to
// keep them whether or not the line is shown.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "compare/sweep.h"

// What the line tells of the run at a moment.
struct ProgressFigures {
    bool measuring = false;
    std::uint64_t keys = 0;                            // while reading: the distinct words so far
    std::uint64_t sizes = 0;                           // while measuring: the sizes measured
    std::uint64_t percentDone = 0;                     // while measuring
    std::optional<double> secondsLeft = std::nullopt;  // while measuring, once some is done and until all is
};

// The line, "hashchain-compare: measuring 5 sizes, 40% done, about 2 s left"
// or "hashchain-compare: reading, 123 keys so far", in fewer than width
// columns, so that the terminal never wraps it, which \r could not undo.
// Its parts are taken in the order of their use, and each is kept, whole,
// where it fits beside those kept before it: the program's name, how much
// is done, the time left, the phase's word, then the number of sizes,
// which the user gave; while reading, the name, the keys, the phase's word,
// then "so far". So a shorter part can stay where a more useful one found
// no room: at 40 columns "measuring" stays, and the time left goes.
std::string progressLine(const ProgressFigures& figures, std::size_t width);

class Progress {
public:
    // Shows progress on fd, when enabled and fd is a terminal, once the run
    // has taken longer than quiet (tests shorten it): a line that fits the
    // terminal's width, or width columns when the terminal does not tell its
    // own.
    Progress(int fd, bool enabled, std::size_t width, std::chrono::milliseconds quiet = std::chrono::seconds(1));
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Draws nothing while the run reads: for words typed at the terminal
    // the line is drawn on, which it would overwrite.
    void holdWhileReading() { heldWhileReading_.store(true, std::memory_order_relaxed); }

    // The run is reading; keys is how many distinct words it holds so far.
    void reading(std::uint64_t keys) { keys_.store(keys, std::memory_order_relaxed); }

    // The run measures sizes sizes in measurements measurements (a size for
    // each hash), counting each one done in the counter returned.
    SizesMeasured& measuring(std::uint64_t sizes, std::uint64_t measurements);

    // Runs say with the line cleared and held off, for a message of the run's
    // own on the same terminal.
    template <typename Say>
    void aside(Say&& say) {
        std::lock_guard lock(mutex_);
        clearLocked();
        say();
    }

    // Clears the line for good, before the output is written.
    void finish();

private:
    enum class Phase { reading, measuring };

    void run();
    ProgressFigures figures() const;
    void drawLocked();
    void clearLocked();

    int fd_;
    std::size_t width_;
    std::chrono::milliseconds quiet_;
    bool active_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point measuringSince_;
    std::atomic<Phase> phase_{Phase::reading};
    std::atomic<bool> heldWhileReading_{false};
    std::atomic<std::uint64_t> keys_{0};
    std::atomic<std::uint64_t> sizes_{0};
    std::atomic<std::uint64_t> total_{0};
    SizesMeasured measured_{0};

    std::mutex mutex_;  // over what is on the terminal, and stopping_
    std::condition_variable wake_;
    bool stopping_ = false;
    bool bySpaces_;                // whether the line is cleared with spaces, the terminal having no erase
    bool shown_ = false;           // whether a line is on the terminal now
    std::size_t shownLength_ = 0;  // the columns of the line shown, for spaces to cover
    std::thread drawer_;
};

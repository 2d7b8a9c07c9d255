#include "compare/progress.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <system_error>

#include "core/cli.h"
#include "core/format.h"

namespace {

using namespace std::chrono_literals;

constexpr auto redrawEvery = 200ms;

// Writes all of text to fd, as far as it goes: progress is a courtesy, and a
// terminal that fails to take it is no reason to stop.
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

std::string duration(double seconds) {
    const auto whole = static_cast<long long>(std::ceil(seconds));
    if (whole < 60) return decimal(whole) + " s";
    if (whole < 3600) return decimal(whole / 60) + " min " + decimal(whole % 60) + " s";
    return decimal(whole / 3600) + " h " + decimal(whole % 3600 / 60) + " min";
}

// What a signal that ends the program clears: the terminal with a line on
// it, or -1. Only what a signal handler may touch.
std::atomic<int> lineShownOn{-1};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Clears the line, then ends the program as the signal would have.
extern "C" void clearAndEnd(int signal) {
    constexpr char clear[] = "\r\x1b[K";
    const int fd = lineShownOn.exchange(-1);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t wrote = ::write(fd, clear, sizeof clear - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Has the signals that end a run clear the line first; those the program was
// started ignoring stay ignored.
void clearOnEndingSignals() {
    for (const int signal : endingSignals) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        action.sa_handler = clearAndEnd;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

Progress::Progress(int fd, bool enabled, std::size_t width, std::chrono::milliseconds quiet)
    : fd_(fd), width_(width), quiet_(quiet), active_(enabled && ::isatty(fd) == 1) {
    if (!active_) {
        return;
    }
    try {
        drawer_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        active_ = false;  // no thread to spare: the run goes on without progress
        return;
    }
    clearOnEndingSignals();
}

Progress::~Progress() {
    finish();
}

SizesMeasured& Progress::measuring(std::uint64_t sizes, std::uint64_t measurements) {
    {
        std::lock_guard lock(mutex_);
        measuringSince_ = std::chrono::steady_clock::now();
    }
    sizes_.store(sizes, std::memory_order_relaxed);
    total_.store(measurements, std::memory_order_relaxed);
    measured_.store(0, std::memory_order_relaxed);
    phase_.store(Phase::measuring, std::memory_order_relaxed);
    return measured_;
}

void Progress::finish() {
    if (!active_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        clearLocked();
    }
    wake_.notify_all();
    drawer_.join();
    active_ = false;
}

void Progress::run() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_until(lock, start_ + quiet_, [this] { return stopping_; })) {
        return;
    }
    do {
        drawLocked();
    } while (!wake_.wait_for(lock, redrawEvery, [this] { return stopping_; }));
}

std::string Progress::text() const {
    if (phase_.load(std::memory_order_relaxed) == Phase::reading) {
        return std::string(cli::compareName) + ": reading, " + decimal(keys_.load(std::memory_order_relaxed)) +
               " keys so far";
    }
    const std::uint64_t done = measured_.load(std::memory_order_relaxed);
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    std::string text = std::string(cli::compareName) + ": measuring " +
                       decimal(sizes_.load(std::memory_order_relaxed)) + " sizes, " +
                       decimal(total == 0 ? 100 : 100 * done / total) + "% done";
    if (done > 0 && done < total) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - measuringSince_;
        text += ", about " + duration(spent.count() * static_cast<double>(total - done) / static_cast<double>(done)) +
                " left";
    }
    return text;
}

void Progress::drawLocked() {
    if (heldWhileReading_.load(std::memory_order_relaxed) && phase_.load(std::memory_order_relaxed) == Phase::reading) {
        return;
    }
    std::string line = text();
    // Asked at every line, as the terminal may be resized while it runs.
    const std::size_t width = cli::terminalWidth(fd_).value_or(width_);
    if (line.size() >= width) {
        line.resize(width - 1);  // so that the terminal never wraps it, which \r could not undo
    }
    lineShownOn.store(-1);                  // a signal now must not clear half a line
    writeAll(fd_, "\r" + line + "\x1b[K");  // back to the start, the line, and erase what is left of an older one
    shown_ = true;
    lineShownOn.store(fd_);
}

void Progress::clearLocked() {
    if (shown_) {
        lineShownOn.store(-1);
        writeAll(fd_, "\r\x1b[K");
        shown_ = false;
    }
}

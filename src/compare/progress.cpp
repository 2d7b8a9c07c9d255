#include "progress.h"

#include <unistd.h>

#include <cmath>
#include <system_error>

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
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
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
    }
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
        return "hashchain-compare: reading, " + std::to_string(keys_.load(std::memory_order_relaxed)) + " keys so far";
    }
    const std::uint64_t done = measured_.load(std::memory_order_relaxed);
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    std::string text = "hashchain-compare: measuring " + std::to_string(sizes_.load(std::memory_order_relaxed)) +
                       " sizes, " + std::to_string(total == 0 ? 100 : 100 * done / total) + "% done";
    if (done > 0 && done < total) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - measuringSince_;
        text += ", about " + duration(spent.count() * static_cast<double>(total - done) / static_cast<double>(done)) +
                " left";
    }
    return text;
}

void Progress::drawLocked() {
    std::string line = text();
    if (line.size() >= width_) {
        line.resize(width_ - 1);  // so that the terminal never wraps it, which \r could not undo
    }
    writeAll(fd_, "\r" + line + "\x1b[K");  // back to the start, the line, and erase what is left of an older one
    shown_ = true;
}

void Progress::clearLocked() {
    if (shown_) {
        writeAll(fd_, "\r\x1b[K");
        shown_ = false;
    }
}

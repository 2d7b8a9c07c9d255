#include "compare/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "compare/signals.h"
#include "core/cli.h"
#include "core/format.h"

namespace {

using namespace std::chrono_literals;

constexpr auto redrawEvery = 200ms;

std::string duration(double seconds) {
    const auto whole = static_cast<long long>(std::ceil(seconds));
    if (whole < 60) return decimal(whole) + " s";
    if (whole < 3600) return decimal(whole / 60) + " min " + decimal(whole % 60) + " s";
    return decimal(whole / 3600) + " h " + decimal(whole % 3600 / 60) + " min";
}

// A line in parts, each shown in one of its forms or left out, that keeps
// the most useful parts that fit: the parts are tried in the order of their
// use, each form in turn, and a form is kept where the line still fits.
class PartedLine {
public:
    // The parts, in the line's order; none shown yet.
    explicit PartedLine(std::size_t parts) : shown_(parts) {}

    // Shows part as form where the line then has at most room columns.
    void tryForm(std::size_t part, std::string form, std::size_t room) {
        std::string before = std::move(form);
        shown_[part].swap(before);
        if (text().size() > room) shown_[part].swap(before);
    }

    // The parts shown, the first (the program's name, with its colon)
    // followed by a space, the others by a comma and a space.
    std::string text() const {
        std::string line;
        for (std::size_t part = 0; part < shown_.size(); ++part) {
            if (shown_[part].empty()) continue;
            if (!line.empty()) line += line.ends_with(':') ? " " : ", ";
            line += shown_[part];
        }
        return line;
    }

private:
    std::vector<std::string> shown_;  // empty for a part left out
};

// Whether the terminal TERM names can erase to the end of a line: every
// one but "dumb" (Emacs' shell, some CI logs), and none when none is named.
bool erasesLines(const char* term) {
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

Progress::Progress(int fd, bool enabled, std::size_t width, std::chrono::milliseconds quiet)
    : fd_(fd), width_(width), quiet_(quiet), active_(enabled && ::isatty(fd) == 1),
      bySpaces_(!erasesLines(std::getenv("TERM"))) {
    if (!active_) {
        return;
    }
    try {
        drawer_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        active_ = false;  // no thread to spare: the run goes on without progress
        return;
    }
    ending::undoOnEndingSignals();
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

std::string progressLine(const ProgressFigures& figures, std::size_t width) {
    enum Part : std::size_t { name, phase, amount, left, parts };
    const std::size_t room = width - std::min<std::size_t>(width, 1);
    PartedLine line(parts);
    // Each part's forms in the order of their use, the more useful first.
    std::vector<std::pair<Part, std::string>> byUse;
    byUse.emplace_back(name, std::string(cli::compareName) + ":");
    if (figures.measuring) {
        byUse.emplace_back(amount, decimal(figures.percentDone) + "% done");
        if (figures.secondsLeft) byUse.emplace_back(left, "about " + duration(*figures.secondsLeft) + " left");
        byUse.emplace_back(phase, "measuring");
        byUse.emplace_back(phase, "measuring " + decimal(figures.sizes) + " sizes");
    } else {
        byUse.emplace_back(amount, decimal(figures.keys) + " keys");
        byUse.emplace_back(phase, "reading");
        byUse.emplace_back(amount, decimal(figures.keys) + " keys so far");
    }
    for (auto& [part, form] : byUse) line.tryForm(part, std::move(form), room);
    return line.text();
}

ProgressFigures Progress::figures() const {
    if (phase_.load(std::memory_order_relaxed) == Phase::reading) {
        return {.keys = keys_.load(std::memory_order_relaxed)};
    }
    const std::uint64_t done = measured_.load(std::memory_order_relaxed);
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    ProgressFigures figures{.measuring = true,
                            .sizes = sizes_.load(std::memory_order_relaxed),
                            .percentDone = total == 0 ? 100 : 100 * done / total};
    if (done > 0 && done < total) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - measuringSince_;
        figures.secondsLeft = spent.count() * static_cast<double>(total - done) / static_cast<double>(done);
    }
    return figures;
}

void Progress::drawLocked() {
    if (heldWhileReading_.load(std::memory_order_relaxed) && phase_.load(std::memory_order_relaxed) == Phase::reading) {
        return;
    }
    // The width is asked at every line, as the terminal may be resized while it runs.
    const std::string line = progressLine(figures(), cli::terminalWidth(fd_).value_or(width_));
    // Back to the start, the line, and what is left of an older one erased,
    // or covered with spaces where the terminal cannot erase.
    const std::string rest =
        bySpaces_ ? std::string(shownLength_ - std::min(shownLength_, line.size()), ' ') : "\x1b[K";
    // Told before it is written, so that a signal taken at any point from
    // here on clears whatever of the old line or the new one is shown: a
    // clear in the middle of the line still starts from its beginning, and
    // one taken just after the write, as soon as the line can be seen, finds
    // it told.
    ending::lineShown(fd_, std::max(shownLength_, line.size()), bySpaces_);
    ending::writeAll(fd_, "\r" + line + rest);
    shownLength_ = line.size();
    shown_ = true;
    ending::lineShown(fd_, shownLength_, bySpaces_);
}

void Progress::clearLocked() {
    if (shown_) {
        ending::lineGone();
        ending::clearLine(fd_, shownLength_, bySpaces_);
        shown_ = false;
        shownLength_ = 0;
    }
}

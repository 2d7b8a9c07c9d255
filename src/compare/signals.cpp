#include "compare/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace ending {

namespace {

// Every signal whose default action ends the program, but SIGKILL and
// SIGSTOP, which no handler can take, and SIGXFSZ, which the program
// ignores (cli::failWritesPastTheFileSizeLimit): those a terminal, a user,
// a timer or the kernel sends from outside, and those of a fault in the
// program itself (ILL, TRAP, ABRT, BUS, FPE, SEGV, SYS). A fault is a bug,
// but it should cost a core dump, not a stray file beside the picture; the
// handler only reads what was stored before it came, so it runs as safely
// on a broken heap as anywhere, and the signal it raises again on return
// ends the program where the fault was.
constexpr int namedEndingSignals[] = {
    SIGHUP,  SIGINT, SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGIO,
    SIGXCPU, SIGPWR, SIGSTKFLT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV, SIGSYS,
};

// Calls take with each ending signal: those named, then the real-time
// signals, whose default action ends the program too.
template <typename Take>
void forEachEndingSignal(Take&& take) {
    for (const int signal : namedEndingSignals) take(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) take(signal);
}

// Only what a handler may touch: lock-free atomics, and the temporary's name
// in a buffer written only while temporaryKept is false.
std::atomic<int> lineOn{-1};  // the terminal with a line on it, or -1
std::atomic<std::size_t> lineLength{0};
std::atomic<bool> lineBySpaces{false};
std::atomic<bool> temporaryKept{false};
char temporaryName[PATH_MAX];
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

// Another ending signal can interrupt this handler, since its mask is empty; the exchanges let
// just one of the two act on each record.
extern "C" void undoAndEnd(int signal) {
    if (const int fd = lineOn.exchange(-1); fd >= 0) clearLine(fd, lineLength.load(), lineBySpaces.load());
    if (temporaryKept.exchange(false)) ::unlink(temporaryName);
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // taken once the handler returns, as the signal is held until then
}

// The ending signals held off in this thread while it lives.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        ::sigemptyset(&held);
        forEachEndingSignal([&](int signal) { ::sigaddset(&held, signal); });
        ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        // A short write continues with the rest; an error or a write of nothing ends the attempt
        // silently.
        if (wrote <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

void undoOnEndingSignals() {
    forEachEndingSignal([](int signal) {
        struct sigaction action {};
        const bool byDefault = ::sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
                               action.sa_handler == SIG_DFL;
        if (!byDefault) return;
        action.sa_handler = undoAndEnd;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    });
}

void clearLine(int fd, std::size_t length, bool bySpaces) {
    if (!bySpaces) {
        writeAll(fd, "\r\x1b[K");
        return;
    }
    static constexpr char spaces[] = "                                                                ";
    constexpr std::size_t room = sizeof spaces - 1;
    writeAll(fd, "\r");
    // A line longer than the buffer takes several writes, the last one only as long as what
    // remains.
    for (; length > 0; length -= std::min(length, room)) writeAll(fd, {spaces, std::min(length, room)});
    writeAll(fd, "\r");
}

void lineShown(int fd, std::size_t length, bool bySpaces) {
    // The descriptor goes last: a handler that sees it also finds the length and style that belong
    // to it.
    lineLength.store(length);
    lineBySpaces.store(bySpaces);
    lineOn.store(fd);
}

void lineGone() {
    lineOn.store(-1);
}

int makeTemporary(std::string& pattern) {
    undoOnEndingSignals();
    const EndingSignalsHeld held;
    const int fd = ::mkstemp(pattern.data());
    // The strict comparison leaves room for the terminating null. A longer name still yields an
    // open file, but it is not recorded for removal.
    if (fd >= 0 && pattern.size() < sizeof temporaryName) {
        // Signals are held in this thread only, so the flag is lowered while the name is copied: a
        // handler on another thread must not unlink a half-written path.
        temporaryKept.store(false);
        std::memcpy(temporaryName, pattern.c_str(), pattern.size() + 1);
        temporaryKept.store(true);
    }
    return fd;
}

void temporaryGone() {
    temporaryKept.store(false);
}

}  // namespace ending

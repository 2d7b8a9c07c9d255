#include "compare/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

TEST(progress, nothingOnAFileEvenWhenItIsLong) {
    std::FILE* file = std::tmpfile();
    {
        Progress progress(fileno(file), true, 80, std::chrono::milliseconds(0));
        progress.reading(123);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        progress.finish();
    }
    EXPECT_EQ(std::ftell(file), 0);
    EXPECT_EQ(::lseek(fileno(file), 0, SEEK_END), 0);
    std::fclose(file);
}

// What a progress line of a run that reads, then measures, shows at a
// terminal of no width of its own, with TERM as given (unset when null).
std::string shownAtTerminal(const char* term) {
    term == nullptr ? ::unsetenv("TERM") : ::setenv("TERM", term, 1);
    int master = -1, slave = -1;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    {
        Progress progress(slave, true, 40, std::chrono::milliseconds(0));
        progress.reading(123);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SizesMeasured& measured = progress.measuring(5, 10);
        measured += 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        progress.finish();
    }
    ::close(slave);
    std::string shown;
    char chunk[4096];
    ssize_t got;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    while ((got = ::read(master, chunk, sizeof chunk)) > 0) shown.append(chunk, static_cast<std::size_t>(got));
    ::close(master);
    return shown;
}

TEST(progress, aLineAtATerminalRewrittenInPlaceAndClearedAtTheEnd) {
    const std::string shown = shownAtTerminal("xterm");
    EXPECT_NE(shown.find("\rhashchain-compare: reading, 123 keys so\x1b[K"), std::string::npos) << shown;  // cut to 39
    EXPECT_NE(shown.find("\rhashchain-compare: measuring 5 sizes, 4"), std::string::npos) << shown;        // cut to 39
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
}

// A terminal that may not erase a line (TERM dumb, as in Emacs' shell, or
// none named) gets no escape sequence: the line is cleared with spaces.
TEST(progress, aTerminalThatCannotEraseIsClearedWithSpaces) {
    for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
        const std::string shown = shownAtTerminal(term);
        const std::string which = term == nullptr ? std::string("unset") : std::string("'").append(term).append("'");
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "TERM " << which << ": " << shown;
        EXPECT_NE(shown.find("\rhashchain-compare: reading, 123 keys so"), std::string::npos) << which << shown;
        EXPECT_NE(shown.find("\rhashchain-compare: measuring 5 sizes, 4"), std::string::npos) << which << shown;
        EXPECT_EQ(shown.find('\n'), std::string::npos) << which;
        EXPECT_TRUE(shown.ends_with("\r" + std::string(39, ' ') + "\r")) << "TERM " << which << ": " << shown;
    }
}

}  // namespace

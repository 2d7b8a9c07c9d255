#include "compare/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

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

// The lines shown at 40 columns, each in fewer.
const std::string readingAt40 = "\rhashchain-compare: reading, 123 keys";
const std::string measuringAt40 = "\rhashchain-compare: measuring, 40% done";

TEST(progress, aLineAtATerminalRewrittenInPlaceAndClearedAtTheEnd) {
    const std::string shown = shownAtTerminal("xterm");
    EXPECT_NE(shown.find(readingAt40 + "\x1b[K"), std::string::npos) << shown;
    EXPECT_NE(shown.find(measuringAt40 + "\x1b[K"), std::string::npos) << shown;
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
        EXPECT_NE(shown.find(readingAt40), std::string::npos) << which << shown;
        EXPECT_NE(shown.find(measuringAt40), std::string::npos) << which << shown;
        EXPECT_EQ(shown.find('\n'), std::string::npos) << which;
        std::string cleared(measuringAt40.size(), ' ');  // "\r", a space for each column of the line, "\r"
        cleared.front() = '\r';
        cleared += '\r';
        EXPECT_TRUE(shown.ends_with(cleared)) << "TERM " << which << ": " << shown;
    }
}

// At every width a report takes, the line fits in fewer columns, keeps its
// words whole, and keeps each part in the order of use where it fits beside
// those kept before it: the name, how much is done, the time left, the
// phase's word, the number of sizes; so at 50 columns and fewer the
// phase's word stays where the time left found no room.
TEST(progress, theLineKeepsWholeWordsAndItsMostUsefulPartsAtEveryWidth) {
    const ProgressFigures measuring = {.measuring = true, .sizes = 100000, .percentDone = 45, .secondsLeft = 89.5};
    const ProgressFigures reading = {.keys = 123};
    const ProgressFigures longest = {
        .measuring = true, .sizes = 100000, .percentDone = 100, .secondsLeft = 99 * 3600 + 59 * 60};
    const std::string name = "hashchain-compare: ";
    const std::vector<std::tuple<ProgressFigures, std::size_t, std::string>> rows = {
        {measuring, 1000, "measuring 100000 sizes, 45% done, about 1 min 30 s left"},
        {measuring, 75, "measuring 100000 sizes, 45% done, about 1 min 30 s left"},
        {measuring, 74, "measuring, 45% done, about 1 min 30 s left"},
        {measuring, 62, "measuring, 45% done, about 1 min 30 s left"},
        {measuring, 61, "45% done, about 1 min 30 s left"},
        {measuring, 60, "45% done, about 1 min 30 s left"},
        {measuring, 51, "45% done, about 1 min 30 s left"},
        {measuring, 50, "measuring, 45% done"},
        {measuring, 40, "measuring, 45% done"},
        {longest, 40, "measuring, 100% done"},
        {{.measuring = true, .sizes = 7, .percentDone = 0}, 46, "measuring 7 sizes, 0% done"},
        {{.measuring = true, .sizes = 7, .percentDone = 0}, 45, "measuring, 0% done"},
        {reading, 44, "reading, 123 keys so far"},
        {reading, 43, "reading, 123 keys"},
        {reading, 40, "reading, 123 keys"},
        {{.keys = 12345678}, 40, "12345678 keys so far"},  // no room for "reading", but for "so far"
    };
    for (const auto& [figures, width, line] : rows) {
        EXPECT_EQ(progressLine(figures, width), std::string(name).append(line)) << "at " << width << " columns";
    }
    for (const ProgressFigures& figures : {measuring, reading, longest}) {
        const std::string whole = progressLine(figures, 1000);
        for (std::size_t width = 40; width <= 1000; ++width) {
            const std::string line = progressLine(figures, width);
            EXPECT_LT(line.size(), width) << line;
            EXPECT_TRUE(line.starts_with(name)) << line;
            // Each part is one of the whole line's, or the phase's word alone, each whole.
            for (std::size_t start = name.size(); start < line.size();) {
                const std::size_t end = std::min(line.find(", ", start), line.size());
                const std::string part = line.substr(start, end - start);
                EXPECT_TRUE(part == "measuring" || part == "123 keys" || whole.find(part) != std::string::npos)
                    << part << " in " << line;
                start = end + 2;
            }
        }
    }
}

}  // namespace

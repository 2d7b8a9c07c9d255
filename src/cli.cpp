/*
 * Writes a program's messages and turns the outcome into an exit status, with complaints going to
 * standard error and requested text to standard output.
 */
#include "cli.h"

#include <cstring>
#include <unistd.h>

#include "io.h"

namespace cli {

// Stores the pointer, not a copy, so program must outlive every later use of argv[0], and nothing
// may write through it.
void nameInMessages(char** argv, const char* program) {
    argv[0] = const_cast<char*>(program);
}

void complain(std::string_view program, std::string_view message) {
    OutputSink err = OutputSink::toFd(STDERR_FILENO);
    err.put(program);
    err.put(": ");
    err.put(message);
    err.endLine();
}

int usageError(std::string_view program, std::string_view message) {
    if (!message.empty()) {
        complain(program, message);
    }
    OutputSink err = OutputSink::toFd(STDERR_FILENO);
    err.put("Try '");
    err.put(program);
    err.put(" --help' for more information.");
    err.endLine();
    return usageStatus;
}

std::string versionLine(std::string_view program) {
    return std::string(program) + " " HASHCHAIN_VERSION "\n";
}

int writeOut(std::string_view program, std::string_view text) {
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    out.put(text);
    // Flushed before the check, so that an error in writing the last bytes still counts.
    out.flush();
    if (!out.failed()) {
        return 0;
    }
    complain(program, std::string("write error: ") + std::strerror(out.error()));
    return 1;
}

}  // namespace cli

// hashchain: shows, word by word, how a hash table with separate chaining
// files its keys. Reads a table size and then words from standard input.
#include <unistd.h>

#include "dialogue.h"
#include "io.h"

int main() {
    InputSource in = InputSource::fromFd(STDIN_FILENO);
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    OutputSink diagnostics = OutputSink::toFd(STDERR_FILENO);
    return runDialogue(in, out, diagnostics);
}

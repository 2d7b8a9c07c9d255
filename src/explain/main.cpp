// hashchain-explain: one word's way to its bucket under myHash and myHash2,
// or the hashes named, step by step, at each of the given table sizes.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cli.h"
#include "core/io.h"
#include "core/sizes.h"
#include "core/wordtext.h"
#include "explain/explanation.h"
#include "explain/options.h"

namespace {

constexpr std::string_view program = cli::explainName;

// The help, its options drawn from the table of flags.
std::string usage() {
    return "Usage: hashchain-explain [OPTION]... [WORD]...\n"
           "Show, step by step, how myHash and myHash2, or the hashes named, take each\n"
           "WORD to its bucket.\n"
           "\n"
           "Each WORD is one word exactly as given; \"\" is the empty word. With no\n"
           "WORD, the words of standard input are explained, split as hashchain splits\n"
           "them: runs of bytes other than space, tab, newline, vertical tab, form feed\n"
           "and carriage return, NUL and bytes 0x80 to 0xFF included.\n"
           "\n" +
           cli::flagsHelp(explainFlags::table()) +
           "\n"
           "Exit status:\n"
           " 0  all went well\n"
           " 1  no word was read, reading failed, memory ran out, or output failed\n"
           " 2  a bad command-line argument\n";
}

struct Options {
    std::vector<std::int32_t> sizes = {explainFlags::defaultSize};
    std::vector<Hash> hashes = {explainedHashes.begin(), explainedHashes.end()};
    std::vector<std::string_view> words;  // empty: read standard input
};

// Parses the command line into options; returns -1 to go on, else the exit status.
int parseOptions(int argc, char** argv, Options& options) {
    cli::CommandLine line(argc, argv, explainFlags::table());
    while (const std::optional<cli::CommandLine::Option> option = line.next()) {
        switch (static_cast<explainFlags::Id>(option->id)) {
        case explainFlags::sizes:
            if (!cli::assign(sizesArgument(program, option->argument), options.sizes)) return cli::usageStatus;
            break;
        case explainFlags::hash:
            if (!cli::assign(cli::hashesArgument(program, option->argument), options.hashes)) return cli::usageStatus;
            break;
        case explainFlags::help: return cli::writeOut(program, usage());
        case explainFlags::version: return cli::writeOut(program, cli::versionLine(program));
        }
    }
    if (!line.error().empty()) return cli::usageError(program, line.error());
    options.words = line.operands();
    for (const std::string_view word : options.words) {
        if (std::any_of(word.begin(), word.end(), isWordSeparator)) {
            return cli::usageError(program, showWord(word) + " is not one word: it holds whitespace");
        }
    }
    return -1;
}

// Explains word after any explained before it; each goes out whole, so that
// at a terminal a word's explanation follows it at once.
void explain(OutputSink& out, std::string_view word, const Options& options, bool first) {
    if (!first) {
        out.put("\n");
    }
    writeExplanation(out, explanationOf(word, options.sizes, options.hashes));
    out.flush();
}

// Explains the operands, or the words of standard input; returns the status.
int explainAll(const Options& options) {
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    std::uint64_t explained = 0;
    int status = 0;
    if (!options.words.empty()) {
        for (const std::string_view word : options.words) explain(out, word, options, explained++ == 0);
    } else {
        InputSource in = InputSource::fromFd(STDIN_FILENO);
        std::string word;
        InputSource::Status read = InputSource::Status::End;
        while (!out.failed() && (read = in.readWord(word)) == InputSource::Status::Ok) {
            explain(out, word, options, explained++ == 0);
        }
        if (read == InputSource::Status::Error) {
            cli::complain(program, std::string("-: ") + std::strerror(in.error()));
            status = 1;
        } else if (explained == 0) {
            cli::complain(program, "no words read");
            return 1;
        }
    }
    // What holds for every word: myHash2's reach, when it is explained.
    if (explained > 0 && std::any_of(options.hashes.begin(), options.hashes.end(), reachesOnlySquares)) {
        out.put("\n");
        writeExplanation(out, reachOf(options.sizes));
    }
    out.flush();
    if (out.failed()) {
        cli::complain(program, cli::writeError(out.error()));
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    cli::failWritesPastTheFileSizeLimit();
    Options options;
    if (const int status = parseOptions(argc, argv, options); status >= 0) {
        return status;
    }
    return cli::stoppedByLackOfMemory(program, [&] { return explainAll(options); });
}

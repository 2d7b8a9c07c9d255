// hashchain: shows, word by word, how a hash table with separate chaining
// files its keys. Reads a table size and then words from standard input.
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "core/cli.h"
#include "core/hashing.h"
#include "core/io.h"
#include "hashchain/dialogue.h"
#include "hashchain/options.h"

namespace {

constexpr std::string_view program = cli::hashchainName;

std::string usage() {
    return "Usage: hashchain [OPTION]...\n"
           "Show, word by word, how a hash table with separate chaining files its keys.\n"
           "\n"
           "Asks for a table size, then reads words from standard input for as long as\n"
           "input lasts. A word is a run of bytes other than space, tab, newline,\n"
           "vertical tab, form feed and carriage return. Each word is hashed to a bucket\n"
           "and filed at the head of its chain (a repeat of the head raises its count),\n"
           "and the whole table is written to standard output after every word.\n"
           "\n" +
           cli::flagsHelp(hashchainFlags::table()) +
           "\n"
           "Exit status:\n"
           " 0  the input ended\n"
           " 1  a bad table size, too little memory, or a failed read or write\n"
           " 2  a bad command-line argument\n";
}

bool namesReadableFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// What the user who gave an operand most likely meant, or nothing when it
// cannot be told: a number is the table size, an existing file the words.
// A number the dialogue would refuse is said to be none, with the reason
// the dialogue gives, in place of a command that would fail.
std::string operandHint(const std::string& operand) {
    if (cli::isWholeNumber(operand)) {
        InputSource asTyped = InputSource::fromBytes(operand);
        if (const std::optional<std::string> problem = dialogue::sizeProblem(asTyped.readInteger())) {
            return "the table size is read from standard input, but " + cli::quoted(operand) + " is none: " + *problem;
        }
        return "the table size is read from standard input, as in: echo " + operand + " | " + std::string(program);
    }
    if (namesReadableFile(operand)) {
        return "words are read from standard input, as in: " + std::string(program) + " < " + cli::quotedName(operand);
    }
    return {};
}

int runOnStandardStreams(Hash hash) {
    InputSource in = InputSource::fromFd(STDIN_FILENO);
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    OutputSink diagnostics = OutputSink::toFd(STDERR_FILENO);
    return runDialogue(in, out, diagnostics, hash);
}

}  // namespace

int main(int argc, char** argv) {
    cli::failWritesPastTheFileSizeLimit();
    Hash hash = dialogue::defaultHash;
    cli::CommandLine line(argc, argv, hashchainFlags::table());
    while (const std::optional<cli::CommandLine::Option> option = line.next()) {
        switch (static_cast<hashchainFlags::Id>(option->id)) {
        case hashchainFlags::hash:
            if (!cli::assign(cli::hashArgument(program, option->argument), hash)) return cli::usageStatus;
            break;
        case hashchainFlags::help: return cli::writeOut(program, usage());
        case hashchainFlags::version: return cli::writeOut(program, cli::versionLine(program));
        }
    }
    if (!line.error().empty()) return cli::usageError(program, line.error());
    if (!line.operands().empty()) {
        const std::string operand(line.operands().front());
        cli::complain(program, "extra operand " + cli::quoted(operand));
        return cli::usageError(program, operandHint(operand));
    }
    return runOnStandardStreams(hash);
}

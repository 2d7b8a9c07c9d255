// hashchain: shows, word by word, how a hash table with separate chaining
// files its keys. Reads a table size and then words from standard input.
#include <fcntl.h>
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

// The size a hint puts before a file's words when the file holds none.
constexpr std::string_view hintedSize = "10";

// Whether the regular file at path begins as the dialogue's input does,
// with a table size it takes; nothing when it cannot be read. Only a
// regular file is read: a pipe or a device could block, or give its bytes
// once.
std::optional<bool> beginsWithASize(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    InputSource file = InputSource::fromFd(fd);
    const InputSource::Integer size = file.readInteger();
    ::close(fd);
    if (size.status == InputSource::Status::Error) return std::nullopt;
    return !dialogue::sizeProblem(size).has_value();
}

// The command a hint suggests the dialogue be run with: the program and
// the options given, each quoted as a file name is.
std::string suggestedCommand(std::optional<Hash> named) {
    std::string command(program);
    if (named) command += " " + cli::quotedName("--hash=" + std::string(hashName(*named)));
    return command;
}

// A file's name as an argument of cat: one that begins with "-" after "--",
// so that it is not taken for an option.
std::string catOperand(const std::string& file) {
    return (file.starts_with('-') ? "-- " : "") + cli::quotedName(file);
}

// What the user who gave an operand most likely meant, or nothing when it
// cannot be told: a number is the table size, a file the input; command is
// the dialogue's, with the options given. Only a command that works is
// suggested: an operand the dialogue would read as a number but refuse is
// said to be none, with the reason the dialogue gives, and a file that
// does not begin with a size is suggested behind one.
std::string operandHint(const std::string& operand, const std::string& command) {
    if (const dialogue::SizeText read = dialogue::readSizeText(operand); read.isANumber()) {
        if (const std::optional<std::string> problem = dialogue::sizeProblem(read.size)) {
            return "the table size is read from standard input, but " + cli::quoted(operand) + " is none: " + *problem;
        }
        return "the table size is read from standard input, as in: echo " + cli::quotedName(operand) + " | " + command;
    }
    const std::optional<bool> sized = beginsWithASize(operand);
    if (!sized) return {};
    if (*sized) return "words are read from standard input, as in: " + command + " < " + cli::quotedName(operand);
    return "the table size and then the words are read from standard input, as in: (echo " + std::string(hintedSize) +
           "; cat " + catOperand(operand) + ") | " + command;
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
    std::optional<Hash> named;  // by --hash
    cli::CommandLine line(argc, argv, hashchainFlags::table());
    while (const std::optional<cli::CommandLine::Option> option = line.next()) {
        switch (static_cast<hashchainFlags::Id>(option->id)) {
        case hashchainFlags::hash:
            named = cli::hashArgument(program, option->argument);
            if (!named) return cli::usageStatus;
            break;
        case hashchainFlags::help: return cli::writeOut(program, usage());
        case hashchainFlags::version: return cli::writeOut(program, cli::versionLine(program));
        }
    }
    if (!line.error().empty()) return cli::usageError(program, line.error());
    if (!line.operands().empty()) {
        const std::string operand(line.operands().front());
        cli::complain(program, "extra operand " + cli::quoted(operand));
        return cli::usageError(program, operandHint(operand, suggestedCommand(named)));
    }
    return runOnStandardStreams(named.value_or(dialogue::defaultHash));
}

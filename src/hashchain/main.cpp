// hashchain: shows, word by word, how a hash table with separate chaining
// files its keys. Reads a table size and then words from standard input.
#include <getopt.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/cli.h"
#include "core/hashing.h"
#include "core/io.h"
#include "core/layout.h"
#include "hashchain/dialogue.h"

namespace {

constexpr std::string_view program = cli::hashchainName;

// The --hash option's text, drawn from the hash table: each hash by its
// name, with what people know it by or that it is the default, each kept
// on one line unless broken after a comma; and what becomes of a word that
// a hash which reduces signed sends below 0.
std::string hashHelp() {
    std::vector<std::string> named;
    std::string belowZero;
    for (const HashTraits& traits : hashTraits) {
        std::string entry(traits.name);
        const std::string_view aside = traits.hash == dialogue::defaultHash ? "the default" : traits.knownAs;
        if (!aside.empty()) entry += " (" + std::string(aside) + ")";
        named.push_back(cli::keptOnALine(entry));
        if (traits.reducesSigned) belowZero += "; a word " + std::string(traits.name) + " sends below 0 is not filed";
    }
    return "hash every word with NAME: " + listed(named, " or ") + belowZero;
}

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
           cli::optionHelp("      --hash=NAME", hashHelp(), 19) +
           "      --help       display this help and exit\n"
           "      --version    output version information and exit\n"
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
std::string operandHint(const std::string& operand) {
    if (cli::isWholeNumber(operand)) {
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
    enum { hashOption = 1, helpOption, versionOption };
    static const option options[] = {
        {"hash", required_argument, nullptr, hashOption},
        {"help", no_argument, nullptr, helpOption},
        {"version", no_argument, nullptr, versionOption},
        {nullptr, 0, nullptr, 0},
    };
    cli::failWritesPastTheFileSizeLimit();
    cli::nameInMessages(argv, program);
    Hash hash = dialogue::defaultHash;
    for (int option; (option = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        switch (option) {
        case hashOption:
            if (!cli::assign(cli::hashArgument(program, optarg), hash)) return cli::usageStatus;
            break;
        case helpOption: return cli::writeOut(program, usage());
        case versionOption: return cli::writeOut(program, cli::versionLine(program));
        default: return cli::usageError(program);
        }
    }
    if (optind < argc) {
        const std::string operand = argv[optind];
        cli::complain(program, "extra operand " + cli::quoted(operand));
        return cli::usageError(program, operandHint(operand));
    }
    return runOnStandardStreams(hash);
}

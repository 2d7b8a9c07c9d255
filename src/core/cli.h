// What every program shares at the command line: usage errors, the version
// line, and text written to standard output as a whole, with its failure
// reported. Messages name the program as "name: ", as every diagnostic does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/hashing.h"

class OutputSink;

namespace cli {

constexpr int usageStatus = 2;

// Each program's name, as its messages and its command lines begin with
// it; each a string literal, so ended by a NUL as argv[0] is.
constexpr std::string_view hashchainName = "hashchain";
constexpr std::string_view compareName = "hashchain-compare";
constexpr std::string_view explainName = "hashchain-explain";

// Has a write past the limit on file sizes (ulimit -f) fail with EFBIG, to
// be reported as any failed write is, where SIGXFSZ would end the program
// without a word and leave what it was writing half done. Every program
// calls it first.
void failWritesPastTheFileSizeLimit();

// Writes the line "program: message" to diagnostics: the one place where
// every program's diagnostic lines are made.
void complain(OutputSink& diagnostics, std::string_view program, std::string_view message);
// The same on standard error.
void complain(std::string_view program, std::string_view message);

// The messages for a failed write and a failed read: what failed, a colon,
// and the reason for the errno value error.
std::string writeError(int error);
std::string readError(int error);

// Writes "program: message" (unless message is empty: the program has said
// what is wrong already) and the hint to try --help, on standard error.
// Returns 2.
int usageError(std::string_view program, std::string_view message);

// Text a message repeats, quoted always, after GNU coreutils'
// shell-escape-always quoting: 'in single quotes', or "in double quotes"
// when it holds a single quote and nothing a double quote would expand,
// with bytes outside printable ASCII written $'\n' or $'\303' between the
// quoted runs. Pasted into a shell, the result is the text again, and no
// control byte of it ever reaches the terminal.
std::string quoted(std::string_view text);

// A file name as messages show it, after coreutils' shell-escape quoting:
// bare unless it is empty or holds a space, a quote or a byte outside
// printable ASCII, else as quoted() quotes it.
std::string quotedName(std::string_view name);

// The hash named name, one of hashNames, as the option --hash gives it
// alone or in list; nothing, with why set to the reason, when no hash has
// that name. The reason quotes the name, and list too when the name is
// empty and list is more than it: an empty name quoted alone would not say
// where it stood.
std::optional<Hash> parseHashName(std::string_view name, std::string_view list, std::string& why);

// parseHashName's hash of a --hash option that names one; nothing, once the
// usage error is said (the program then exits with usageStatus).
std::optional<Hash> hashArgument(std::string_view program, std::string_view name);

// The hashes of a --hash option's list, names separated by commas, in list
// order, each named once; nothing, with why set to the reason, when it is
// not such a list.
std::optional<std::vector<Hash>> parseHashList(std::string_view list, std::string& why);

// parseHashList's hashes; nothing, once the usage error is said (the program
// then exits with usageStatus).
std::optional<std::vector<Hash>> hashesArgument(std::string_view program, std::string_view list);

// Moves an option's parsed value into field; false when there is none, its
// usage error then said, and the program to exit with usageStatus.
template <typename T>
bool assign(std::optional<T> parsed, T& field) {
    if (!parsed) return false;
    field = std::move(*parsed);
    return true;
}

// Whether text is a whole number as a command line writes one: decimal
// digits, at least one, and nothing else (no sign, no space).
bool isWholeNumber(std::string_view text);

// text as a number, when it is a whole number that fits in 64 bits.
std::optional<std::uint64_t> wholeNumber(std::string_view text);

// The columns of the terminal fd, when it is a terminal that tells them.
std::optional<std::size_t> terminalWidth(int fd);

// The width a report for people is laid out to, from the value of COLUMNS
// (null when unset) and the columns of the terminal the report goes to
// (nothing when it goes to a file or a pipe, or the terminal does not tell
// them), as ls takes them: COLUMNS when it is a whole number, else the
// terminal's width, else defaultWidth. Either is taken as at least minWidth
// and at most maxWidth, so that no setting makes a report absurd, and
// digits too many to read as maxWidth too; COLUMNS that is anything else
// (empty, a sign, a space, not a number) counts as unset.
constexpr std::size_t minWidth = 40;
constexpr std::size_t maxWidth = 1000;
constexpr std::size_t defaultWidth = 80;
std::size_t reportWidth(const char* columns, std::optional<std::size_t> terminal = std::nullopt);

// Runs a program's work and returns its status. Running out of memory
// anywhere in it unwinds to here, which releases what the work held, says
// "program: out of memory" and returns 1.
template <typename Work>
int stoppedByLackOfMemory(std::string_view program, Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        complain(program, "out of memory");
        return 1;
    }
}

// An option's lines in a --help text: its flags, then its text from the
// column after textColumn (the 21st unless told), wrapped to 76 columns
// with each line after the first two columns further in, broken at a space
// or after a comma, as GNU tools lay them out. A no-break space (U+00A0)
// holds what it joins on one line, and is written as a space.
std::string optionHelp(std::string_view flags, std::string_view text, std::size_t textColumn = 20);

// text with its spaces no-break spaces, but those after a comma: for what a
// help keeps on one line unless it is broken after a comma.
std::string keptOnALine(std::string_view text);

// A flag of a program's command line, as the program's table defines it,
// once: what the program knows it by, its long name (given as --name), its
// short letter (given as -l too), the name of the argument it takes (none
// when empty), and its text in the help.
struct Flag {
    int id;
    std::string_view name;
    char letter = '\0';  // none
    std::string_view argument = {};
    std::string help = {};

    bool takesArgument() const { return !argument.empty(); }
};

// The rows every program's table has: --help and --version.
Flag helpFlag(int id);
Flag versionFlag(int id);

// The --hash=LIST row of a program that does verb ("measure", "explain") to
// the hashes: the names it takes and its default, the program's own hashes.
Flag hashesFlag(int id, std::string_view verb);

// The options' lines of a help, drawn from the table in its order: each
// flag's forms ("  -n, --sizes=LIST", "      --csv") and its text, laid
// out by optionHelp from two columns after the widest forms.
std::string flagsHelp(std::span<const Flag> flags);

// A command line read against a program's table as GNU getopt_long reads
// it, but for its messages, which quote what they repeat of the command
// line (quoted()), so that no byte of it reaches the terminal raw; their
// words are getopt_long's own. Options and operands may come in any order
// (with POSIXLY_CORRECT set, the first operand ends the options), and "--"
// ends the options; "-" is an operand. A long option is --name, or a
// beginning of its name that begins no other name; an argument follows its
// "=" or is the next argument, whatever it is. Short options may be clustered, as
// in "-j4n5" or "-j 4"; "--name=value" to a flag that takes no argument is
// an error, as is an option unknown, ambiguous or missing its argument.
class CommandLine {
public:
    struct Option {
        int id;                     // of its flag
        std::string_view argument;  // empty for a flag that takes none
    };

    // argv[1] to argv[argc - 1], read against flags, which outlive it.
    CommandLine(int argc, char** argv, std::span<const Flag> flags);

    // The next option given; nothing once the options end, or at a usage
    // error, which error() then says, without the program's name.
    std::optional<Option> next();
    const std::string& error() const { return error_; }

    // The operands in the order given, once next() has returned nothing
    // without an error.
    const std::vector<std::string_view>& operands() const { return operands_; }

private:
    std::optional<Option> longOption(std::string_view given);
    std::optional<Option> shortOption();
    std::optional<Option> failed(std::string message);

    std::vector<std::string_view> args_;
    std::span<const Flag> flags_;
    std::size_t next_ = 0;      // the argument to read next
    std::string_view cluster_;  // the letters of a cluster of short options still to read
    bool operandEndsOptions_;
    std::vector<std::string_view> operands_;
    std::string error_;
};

// "program X.Y.Z", with the one version the build is given.
std::string versionLine(std::string_view program);

// Writes text to standard output. Returns 0, or says why the write failed on
// standard error and returns 1.
int writeOut(std::string_view program, std::string_view text);

}  // namespace cli

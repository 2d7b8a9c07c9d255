/*
 * Turns a program's arguments into options, operands and lists of hashes, and builds the text that
 * goes back to the user: usage errors, help and quoted names. A CommandLine is driven by calling
 * next() until it returns nothing; error() has to be looked at before operands(), because a usage
 * error ends the options just as the end of the arguments does. parseHashName and parseHashList
 * hand back the reason as text, while hashArgument and hashesArgument print it through usageError.
 * Help flows from the Flag table through formsOf and optionHelp into flagsHelp. Messages made here
 * repeat an argument only through quoted().
 */
#include "core/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "core/io.h"
#include "core/wordtext.h"

namespace cli {

// The setting holds for the whole process, and an ignored signal stays ignored in a program
// started by exec.
void failWritesPastTheFileSizeLimit() {
    ::signal(SIGXFSZ, SIG_IGN);
}

void complain(OutputSink& diagnostics, std::string_view program, std::string_view message) {
    diagnostics.put(program);
    diagnostics.put(": ");
    diagnostics.put(message);
    diagnostics.endLine();
}

void complain(std::string_view program, std::string_view message) {
    OutputSink err = OutputSink::toFd(STDERR_FILENO);
    complain(err, program, message);
}

// The reason is copied into the string at once, since strerror's buffer may be overwritten by a
// later call.
std::string writeError(int error) {
    return std::string("write error: ") + std::strerror(error);
}

std::string readError(int error) {
    return std::string("read error: ") + std::strerror(error);
}

int usageError(std::string_view program, std::string_view message) {
    if (!message.empty()) {
        // This line goes out through a sink of its own, gone before the one for the hint is made,
        // so the two never hold pending text side by side.
        complain(program, message);
    }
    OutputSink err = OutputSink::toFd(STDERR_FILENO);
    err.put("Try '");
    err.put(program);
    err.put(" --help' for more information.");
    err.endLine();
    return usageStatus;
}

namespace {

// The empty name counts too: bare, it would vanish from the message.
bool needsQuotes(std::string_view name) {
    return name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
               return !isPrintableAscii(c) || c == ' ' || c == '\'' || c == '"';
           });
}

// A byte outside printable ASCII inside $'...': a C escape where there is one.
void appendEscaped(std::string& text, char c) {
    static constexpr std::string_view named = "\a\b\t\n\v\f\r";
    static constexpr std::string_view letters = "abtnvfr";
    // The caller has opened $'...' already; only the backslash and what follows it are added here.
    text += '\\';
    if (const std::size_t at = named.find(c); at != std::string_view::npos && c != '\0') {
        text += letters[at];
        return;
    }
    const auto byte = static_cast<unsigned char>(c);
    // Three octal digits always, leading zeros kept: byte 195 gives 3, 0 and 3, so \303, and byte
    // 1 gives \001.
    text += static_cast<char>('0' + (byte >> 6));
    text += static_cast<char>('0' + ((byte >> 3) & 7));
    text += static_cast<char>('0' + (byte & 7));
}

// U+00A0 in UTF-8, which a help never breaks at.
constexpr std::string_view noBreakSpace = "\xC2\xA0";

// text with each no-break space a plain one, as a help writes it.
std::string withPlainSpaces(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool noBreak = text.substr(at, noBreakSpace.size()) == noBreakSpace;
        plain += noBreak ? ' ' : text[at];
        // The no-break space is two bytes long: one is skipped here, the other by the loop's own
        // step.
        at += noBreak ? noBreakSpace.size() - 1 : 0;
    }
    return plain;
}

}  // namespace

std::string quotedName(std::string_view name) {
    return needsQuotes(name) ? quoted(name) : std::string(name);
}

std::string quoted(std::string_view text) {
    const bool printable = std::all_of(text.begin(), text.end(), isPrintableAscii);
    // Double quotes are taken only when they help and nothing inside them would be expanded: it's
    // becomes "it's", but it's $5 holds a dollar sign and becomes 'it'\''s $5'.
    if (printable && text.find('\'') != std::string_view::npos &&
        text.find_first_of("\"$`\\!") == std::string_view::npos) {
        std::string quotedText(1, '"');
        quotedText.append(text).push_back('"');
        return quotedText;
    }
    // In single quotes, where a single quote is written '\'' and a run of
    // other bytes closes them for $'...' and, if more follows, opens them again.
    std::string quotedText = "'";
    // Whether the quotes open at the end of quotedText are those of $'...' and not plain ones. A
    // newline between a and b gives 'a'$'\n''b': the newline closes the plain quotes and opens $',
    // and b closes that and opens plain ones again.
    bool escaping = false;
    for (const char c : text) {
        if (c == '\'') {
            // The first quote closes whichever kind is open and the last opens a plain one, so
            // this needs no look at escaping, only its reset.
            quotedText += "'\\''";
            escaping = false;
        } else if (isPrintableAscii(c)) {
            quotedText += escaping ? "''" : "";
            quotedText += c;
            escaping = false;
        } else {
            quotedText += escaping ? "" : "'$'";
            appendEscaped(quotedText, c);
            escaping = true;
        }
    }
    // One closing quote ends either kind.
    quotedText += '\'';
    return quotedText;
}

std::optional<Hash> parseHashName(std::string_view name, std::string_view list, std::string& why) {
    const std::optional<Hash> hash = hashNamed(name);
    if (!hash) {
        const std::string where = name.empty() && list != name ? " in " + quoted(list) : "";
        why = "invalid hash " + quoted(name) + where + ": expected " + hashNames();
    }
    return hash;
}

std::optional<Hash> hashArgument(std::string_view program, std::string_view name) {
    std::string why;
    // Passing the name as its own list keeps the " in LIST" part out of the message.
    const std::optional<Hash> hash = parseHashName(name, name, why);
    if (!hash) usageError(program, why);
    return hash;
}

// Splits at commas and stops at the first bad name. An empty list, or a comma at either end or
// doubled, yields an empty name, which parseHashName is given like any other.
std::optional<std::vector<Hash>> parseHashList(std::string_view list, std::string& why) {
    std::vector<Hash> hashes;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the count is far too large, and substr cuts it to the end of the
        // list.
        const std::string_view name = list.substr(start, comma - start);
        const std::optional<Hash> hash = parseHashName(name, list, why);
        if (!hash) return std::nullopt;
        // Compares the hashes found, not their spelling.
        if (std::find(hashes.begin(), hashes.end(), *hash) != hashes.end()) {
            why = "hash " + quoted(name) + " named twice in " + quoted(list);
            return std::nullopt;
        }
        hashes.push_back(*hash);
        if (comma == std::string_view::npos) return hashes;
        start = comma + 1;
    }
}

std::optional<std::vector<Hash>> hashesArgument(std::string_view program, std::string_view list) {
    std::string why;
    std::optional<std::vector<Hash>> hashes = parseHashList(list, why);
    if (!hashes) usageError(program, why);
    return hashes;
}

bool isWholeNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone are not enough: 18446744073709551616, one above the largest 64-bit value,
    // passes isWholeNumber and is turned down by error. Leading zeros are accepted.
    if (!isWholeNumber(text) || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::size_t> terminalWidth(int fd) {
    // A terminal may answer with 0 columns when its size was never set; that counts as not
    // telling.
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

std::size_t reportWidth(const char* columns, std::optional<std::size_t> terminal) {
    std::uint64_t width = terminal.value_or(defaultWidth);
    // "0" is a whole number, so it overrides the terminal and is then raised to minWidth, 40.
    if (columns != nullptr && isWholeNumber(columns)) {
        // Digits too many to read are a number above the most too.
        width = wholeNumber(columns).value_or(maxWidth);
    }
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(width, minWidth, maxWidth));
}

std::string optionHelp(std::string_view flags, std::string_view text, std::size_t textColumn) {
    constexpr std::size_t width = 76;
    const std::size_t continued = textColumn + 2;
    std::string help(flags);
    // Flags that reach textColumn still get one space after them, and the text then starts further
    // right on that line.
    help.resize(std::max(help.size() + 1, textColumn), ' ');
    std::size_t lineStart = 0;  // where the line being filled starts in help
    bool first = true;          // whether no piece is on the line yet
    for (std::size_t at = 0; at < text.size();) {
        // The next piece: up to a space, which is dropped, or up to and with a comma.
        std::size_t end = text.find_first_of(" ,", at);
        end = end == std::string_view::npos ? text.size() : end + (text[end] == ',' ? 1 : 0);
        // Converted before it is measured, so a no-break space counts as the one column it takes,
        // not as its two bytes.
        const std::string piece = withPlainSpaces(text.substr(at, end - at));
        const bool afterSpace = at > 0 && text[at - 1] == ' ';
        const std::size_t joined = first || !afterSpace ? 0 : 1;
        // A line may be exactly 76 wide. The first piece never wraps, and a piece too long for a
        // line is left whole.
        if (!first && help.size() - lineStart + joined + piece.size() > width) {
            help += '\n';
            lineStart = help.size();
            help.append(continued, ' ');
        } else if (joined == 1) {
            help += ' ';
        }
        help += piece;
        first = false;
        // Steps over the space after the piece, also when a comma comes before it: "a, b" gives
        // "a," and then "b", which finds the space behind it and is joined with one.
        at = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    return help + "\n";
}

std::string keptOnALine(std::string_view text) {
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A space at the very start has nothing before it to look at, so it is kept too.
        if (text[i] == ' ' && (i == 0 || text[i - 1] != ',')) {
            kept += noBreakSpace;
        } else {
            kept += text[i];
        }
    }
    return kept;
}

Flag helpFlag(int id) {
    return {.id = id, .name = "help", .help = "display this help and exit"};
}

Flag versionFlag(int id) {
    return {.id = id, .name = "version", .help = "output version information and exit"};
}

Flag hashesFlag(int id, std::string_view verb) {
    std::string defaults;
    for (const Hash hash : ownHashes) defaults.append(defaults.empty() ? "" : ",").append(hashName(hash));
    return {.id = id,
            .name = "hash",
            .argument = "LIST",
            .help = std::string(verb) + " the hashes of LIST, in its order, from " + hashNames(" and ") +
                    ", separated by commas " + keptOnALine("(default: " + defaults + ")")};
}

namespace {

// A flag's forms as a help shows them: "  -n, --sizes=LIST", "      --csv".
std::string formsOf(const Flag& flag) {
    // Both beginnings are eight columns wide, so long names line up whether or not a flag has a
    // letter.
    std::string forms = flag.letter == '\0' ? "      --" : std::string("  -") + flag.letter + ", --";
    forms += flag.name;
    if (flag.takesArgument()) forms.append("=").append(flag.argument);
    return forms;
}

// "--name", as messages name a flag.
std::string longForm(const Flag& flag) {
    return std::string("--").append(flag.name);
}

}  // namespace

std::string flagsHelp(std::span<const Flag> flags) {
    // The widest forms must be known before any line is laid out. If they are "  -n,
    // --sizes=LIST", 18 columns, every text starts after column 20.
    std::size_t widest = 0;
    for (const Flag& flag : flags) widest = std::max(widest, formsOf(flag).size());
    std::string help;
    for (const Flag& flag : flags) help += optionHelp(formsOf(flag), flag.help, widest + 2);
    return help;
}

CommandLine::CommandLine(int argc, char** argv, std::span<const Flag> flags)
    : args_(argv + std::min(argc, 1), argv + argc), flags_(flags),
      operandEndsOptions_(std::getenv("POSIXLY_CORRECT") != nullptr) {}

// Letters left of a cluster come before the next argument. Once the options end, whatever is
// unread becomes operands and next_ moves to the end, so calling again adds nothing twice.
std::optional<CommandLine::Option> CommandLine::next() {
    if (!cluster_.empty()) return shortOption();
    while (next_ < args_.size()) {
        const std::string_view given = args_[next_++];
        if (given == "--") break;
        if (given.starts_with("--")) return longOption(given);
        if (given.size() > 1 && given.front() == '-') {
            cluster_ = given.substr(1);
            return shortOption();
        }
        operands_.push_back(given);
        if (operandEndsOptions_) break;
    }
    operands_.insert(operands_.end(), args_.begin() + static_cast<std::ptrdiff_t>(next_), args_.end());
    next_ = args_.size();
    return std::nullopt;
}

std::optional<CommandLine::Option> CommandLine::longOption(std::string_view given) {
    const std::string_view body = given.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const auto named = [&](const Flag& flag) { return flag.name == name; };
    const Flag* flag = nullptr;
    // An exact name wins before beginnings are tried, or a flag whose name begins another's could
    // never be given.
    if (const auto exact = std::find_if(flags_.begin(), flags_.end(), named); exact != flags_.end()) {
        flag = &*exact;
    } else {
        std::vector<const Flag*> begun;  // the flags whose names name begins
        // With both help and hash in the table, --h is ambiguous while --he finds help.
        for (const Flag& candidate : flags_) {
            if (candidate.name.starts_with(name)) begun.push_back(&candidate);
        }
        if (begun.empty()) return failed("unrecognized option " + quoted(given));
        if (begun.size() > 1) {
            std::string message = "option " + quoted(given) + " is ambiguous; possibilities:";
            for (const Flag* candidate : begun) message.append(" ").append(quoted(longForm(*candidate)));
            return failed(message);
        }
        flag = begun.front();
    }
    const std::string full = longForm(*flag);
    if (equals != std::string_view::npos) {
        if (!flag->takesArgument()) return failed("option " + quoted(full) + " doesn't allow an argument");
        // "--name=" gives an empty argument; it does not reach for the next one.
        return Option{flag->id, body.substr(equals + 1)};
    }
    if (!flag->takesArgument()) return Option{flag->id, {}};
    if (next_ == args_.size()) return failed("option " + quoted(full) + " requires an argument");
    return Option{flag->id, args_[next_++]};
}

std::optional<CommandLine::Option> CommandLine::shortOption() {
    const char letter = cluster_.front();
    cluster_.remove_prefix(1);
    // A flag without a letter holds NUL, which no argument string can contain, so it is never
    // matched here.
    const auto flag =
        std::find_if(flags_.begin(), flags_.end(), [&](const Flag& candidate) { return candidate.letter == letter; });
    if (flag == flags_.end()) return failed("invalid option -- " + quoted(std::string(1, letter)));
    if (!flag->takesArgument()) return Option{flag->id, {}};
    // A flag that takes an argument takes all that is left of the cluster: if j is one, -j4n5
    // gives it "4n5", and n is not read as a flag. Emptying cluster_ sends next() on to the
    // following argument.
    if (!cluster_.empty()) return Option{flag->id, std::exchange(cluster_, {})};
    if (next_ == args_.size()) return failed("option requires an argument -- " + quoted(std::string(1, letter)));
    return Option{flag->id, args_[next_++]};
}

// Drops the rest of the cluster and the unread arguments, so a later next() returns nothing and
// error_ keeps the first failure.
std::optional<CommandLine::Option> CommandLine::failed(std::string message) {
    error_ = std::move(message);
    cluster_ = {};
    next_ = args_.size();
    return std::nullopt;
}

std::string versionLine(std::string_view program) {
    return std::string(program) + " " HASHCHAIN_VERSION "\n";
}

int writeOut(std::string_view program, std::string_view text) {
    OutputSink out = OutputSink::toFd(STDOUT_FILENO);
    out.put(text);
    // Flushed before the check, so that an error in writing pending bytes is seen here and reaches
    // the exit status.
    out.flush();
    if (!out.failed()) {
        return 0;
    }
    complain(program, writeError(out.error()));
    return 1;
}

}  // namespace cli

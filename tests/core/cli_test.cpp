#include "core/cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(cli, fileNamesAreQuotedOnlyWhereAShellWouldNeedIt) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"words.txt", "words.txt"},
        {"-", "-"},
        {"a$b*", "a$b*"},  // other shell characters stay bare, as they always were
        {"", "''"},
        {"a b", "'a b'"},
        {"a\"b", "'a\"b'"},
        {"it's", "\"it's\""},
        {"a'b\"c", "'a'\\''b\"c'"},
        {"'", "\"'\""},
        {"'$", "''\\''$'"},
        {"$'", "'$'\\'''"},
        {"caf\xC3\xA9", "'caf'$'\\303\\251'"},
        {"a\nb", "'a'$'\\n''b'"},
        {std::string("\0x", 2), "''$'\\000''x'"},
        {"\t", "''$'\\t'"},
        {"\x01'", "''$'\\001'\\'''"},
        {"\x7F", "''$'\\177'"},
    };
    for (const auto& [name, shown] : rows) {
        EXPECT_EQ(cli::quotedName(name), shown) << "name " << name;
    }
}

TEST(cli, reportWidthIsAWholeNumberOfColumnsWithinBounds) {
    const std::vector<std::pair<const char*, std::size_t>> rows = {
        {nullptr, 80},
        {"80", 80},
        {"60", 60},
        {"40", 40},
        {"39", 40},
        {"0", 40},
        {"1000", 1000},
        {"1001", 1000},
        {"99999999999", 1000},
        {"2147483648", 1000},
        {"4294967297", 1000},
        {"18446744073709551615", 1000},
        {"18446744073709551616", 1000},  // too large to read, but larger than 1000 all the same
        {"99999999999999999999999", 1000},
        {"", 80},
        {"abc", 80},
        {"-5", 80},
        {"+100", 80},
        {" 100", 80},
        {"100 ", 80},
        {"100x", 80},
    };
    for (const auto& [columns, width] : rows) {
        EXPECT_EQ(cli::reportWidth(columns), width) << "COLUMNS=" << (columns ? columns : "(unset)");
    }
    // At a terminal, its width where COLUMNS is no whole number, within the same bounds.
    const std::vector<std::tuple<const char*, std::size_t, std::size_t>> atTerminal = {
        {nullptr, 120, 120}, {nullptr, 20, 40}, {nullptr, 5000, 1000}, {"", 120, 120},
        {"abc", 120, 120},   {"60", 120, 60},   {"1001", 120, 1000},
    };
    for (const auto& [columns, terminal, width] : atTerminal) {
        EXPECT_EQ(cli::reportWidth(columns, terminal), width)
            << "COLUMNS=" << (columns ? columns : "(unset)") << " at " << terminal << " columns";
    }
}

// An option's text from the column given, broken at a space or after a
// comma but never at a no-break space, which is written as a space.
TEST(cli, optionHelpNeverBreaksWhatANoBreakSpaceJoins) {
    const std::string words(50, 'w'), indent(21, ' '), noBreak = "\xC2\xA0";
    EXPECT_EQ(cli::optionHelp("  -a", words + " 32 bits", 19),
              "  -a" + std::string(15, ' ') + words + " 32\n" + indent + "bits\n");
    EXPECT_EQ(cli::optionHelp("  -a", words + " 32" + noBreak + "bits", 19),
              "  -a" + std::string(15, ' ') + words + "\n" + indent + "32 bits\n");
    EXPECT_EQ(cli::keptOnALine("fnv1a (FNV-1a, 32 bits)"), "fnv1a" + noBreak + "(FNV-1a, 32" + noBreak + "bits)");
    EXPECT_EQ(cli::optionHelp("  -a", words + " x, " + cli::keptOnALine("fnv1a (FNV-1a, 32 bits)")),
              "  -a" + std::string(16, ' ') + words + " x,\n" + std::string(22, ' ') + "fnv1a (FNV-1a, 32 bits)\n");
}

// A command line as CommandLine reads it against a table like the programs':
// each option as "id=argument" and the operands after a bar, or the error.
std::string readAgainstTable(std::vector<std::string> args) {
    enum { sizes, svg, svgz, csv, help };
    static const std::vector<cli::Flag> flags = {
        {.id = sizes, .name = "sizes", .letter = 'n', .argument = "LIST"},
        {.id = svg, .name = "svg", .argument = "FILE"},
        {.id = svgz, .name = "svgz"},
        {.id = csv, .name = "csv", .letter = 'c'},
        {.id = help, .name = "help"},
    };
    std::vector<char*> argv = {const_cast<char*>("program")};
    for (std::string& arg : args) argv.push_back(arg.data());
    cli::CommandLine line(static_cast<int>(argv.size()), argv.data(), flags);
    std::string read;
    while (const std::optional<cli::CommandLine::Option> option = line.next()) {
        read.append(flags[static_cast<std::size_t>(option->id)].name).append("=").append(option->argument).append(" ");
    }
    if (!line.error().empty()) return line.error();
    read += "|";
    for (const std::string_view operand : line.operands()) read.append(" ").append(operand);
    return read;
}

// GNU getopt_long's reading, and its messages, but for the quoting of what
// they repeat.
TEST(cli, aCommandLineIsReadAsGetoptLongReadsIt) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--sizes=3", "--csv"}, "sizes=3 csv= |"},
        {{"--siz", "3", "--sizes", "--"}, "sizes=3 sizes=-- |"},  // an argument is the next, whatever it is
        {{"--sizes="}, "sizes= |"},
        {{"-n3", "-n", "4", "-cn5", "-nc"}, "sizes=3 sizes=4 csv= sizes=5 sizes=c |"},
        {{"a", "--csv", "-", "b"}, "csv= | a - b"},
        {{"a", "--", "--csv", "-n"}, "| a --csv -n"},
        {{"--svg=x", "--svgz", "--c"}, "svg=x svgz= csv= |"},  // a whole name wins over a longer one it begins
        {{"--x=1", "--csv"}, "unrecognized option '--x=1'"},
        {{"--sv"}, "option '--sv' is ambiguous; possibilities: '--svg' '--svgz'"},
        {{"--s=1"}, "option '--s=1' is ambiguous; possibilities: '--sizes' '--svg' '--svgz'"},
        {{"--he=1"}, "option '--help' doesn't allow an argument"},
        {{"--siz"}, "option '--sizes' requires an argument"},
        {{"-cx"}, "invalid option -- 'x'"},
        {{"-c", "-n"}, "option requires an argument -- 'n'"},
        // Nothing of the command line reaches the terminal raw.
        {{"--x\x1b]0;t\a"}, "unrecognized option '--x'$'\\033'']0;t'$'\\a'"},
        {{"-\x1b"}, "invalid option -- ''$'\\033'"},
        {{"-'"}, "invalid option -- \"'\""},
    };
    for (const auto& [args, read] : rows) {
        EXPECT_EQ(readAgainstTable(args), read) << testing::PrintToString(args);
    }
    // With POSIXLY_CORRECT set, the first operand ends the options.
    ::setenv("POSIXLY_CORRECT", "1", 1);
    EXPECT_EQ(readAgainstTable({"--csv", "a", "--csv"}), "csv= | a --csv");
    ::unsetenv("POSIXLY_CORRECT");
}

}  // namespace

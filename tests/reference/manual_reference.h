// The flags a manual page lists under OPTIONS, read from the tag of each
// item: `.BI \-n " LIST" "\fR,\fP \-\-sizes=" LIST` is "-n LIST, --sizes=LIST",
// the flag sizes, its letter n and its argument LIST. What each program's
// table of flags is held against, so that neither names a flag the other
// leaves out.
#pragma once

#include <fstream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cli.h"

struct ListedFlag {
    std::string name;
    char letter = '\0';    // none
    std::string argument;  // empty when it takes none
    bool operator==(const ListedFlag&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ListedFlag& flag) {
    os << "--" << flag.name;
    if (flag.letter != '\0') os << " (-" << flag.letter << ")";
    return os << (flag.argument.empty() ? "" : " " + flag.argument);
}

// The table's flags as a page lists them.
inline std::vector<ListedFlag> listedFlags(std::span<const cli::Flag> flags) {
    std::vector<ListedFlag> listed;
    for (const cli::Flag& flag : flags) {
        listed.push_back({std::string(flag.name), flag.letter, std::string(flag.argument)});
    }
    return listed;
}

namespace manual {

// A macro line's text as groff sets it, fonts aside: the arguments, quoted
// or not, run together (the alternating fonts' macros, .BI and the like) or
// apart by a space (.B, .I), with \- a hyphen and font changes dropped.
inline std::string textOf(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view macro = line.substr(0, space);
    const bool runTogether = macro.size() == 3;
    std::string text;
    bool quoted = false;
    for (std::size_t at = space == std::string_view::npos ? line.size() : space + 1; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            if (!runTogether) text += ' ';
        } else if (line.substr(at, 2) == "\\-") {
            text += '-';
            ++at;
        } else if (line.substr(at, 2) == "\\f") {
            at += 2;  // the font's letter
        } else if (line.substr(at, 2) == "\\%") {
            ++at;
        } else {
            text += c;
        }
    }
    return text;
}

// A tag's forms, "-n LIST" and "--sizes=LIST", as one flag.
inline ListedFlag flagOf(const std::string& tag) {
    ListedFlag flag;
    const auto take = [&](std::string argument) {
        if (!flag.argument.empty() && flag.argument != argument) argument = flag.argument + " or " + argument;
        flag.argument = std::move(argument);
    };
    for (std::size_t start = 0; start < tag.size();) {
        std::size_t end = tag.find(',', start);
        end = end == std::string::npos ? tag.size() : end;
        std::string form = tag.substr(start, end - start);
        form.erase(0, form.find_first_not_of(' '));
        start = end + 1;
        const std::size_t split = form.find_first_of("= ");
        const std::string argument = split == std::string::npos ? "" : form.substr(split + 1);
        if (form.starts_with("--")) {
            flag.name = form.substr(2, split == std::string::npos ? std::string::npos : split - 2);
        } else if (form.size() > 1) {
            flag.letter = form[1];
        }
        take(argument);
    }
    return flag;
}

}  // namespace manual

// The flags the page at path lists under OPTIONS, in its order; "--", the
// end of the options, is none.
inline std::vector<ListedFlag> manualFlags(const std::string& path) {
    std::ifstream page(path);
    std::vector<ListedFlag> listed;
    bool inOptions = false, tagNext = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        if (tagNext) {
            const std::string tag = manual::textOf(line);
            if (tag != "--") listed.push_back(manual::flagOf(tag));
        }
        tagNext = line == ".TP";
    }
    return listed;
}

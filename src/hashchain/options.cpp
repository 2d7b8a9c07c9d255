#include "hashchain/options.h"

#include <string>
#include <string_view>

#include "core/hashing.h"
#include "core/layout.h"
#include "hashchain/dialogue.h"

namespace {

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

}  // namespace

namespace hashchainFlags {

const std::vector<cli::Flag>& table() {
    static const std::vector<cli::Flag> flags = {
        {.id = hash, .name = "hash", .argument = "NAME", .help = hashHelp()},
        cli::helpFlag(help),
        cli::versionFlag(version),
    };
    return flags;
}

}  // namespace hashchainFlags

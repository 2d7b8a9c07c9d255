/*
 * Compares what cli::quotedName returns for each name in a table with the exact shell spelling
 * expected.
 */
#include "cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(cli, fileNamesAreQuotedOnlyWhereAShellWouldNeedIt) {
    // An apostrophe alone calls for double quotes, but not beside $ or a double quote, which stay
    // special inside them; control and non-ASCII bytes become $'...' escapes, so byte C3 is
    // written \303.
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

}  // namespace

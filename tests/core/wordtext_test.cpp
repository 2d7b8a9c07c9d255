#include "core/wordtext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(wordText, wordsAreShownQuotedWithEveryOtherByteInHex) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"abcde", "\"abcde\""},
        {"", "\"\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"caf\xC3\xA9", "\"caf\\xC3\\xA9\""},
        {std::string("\0\x7F\x1F~ ", 5), "\"\\x00\\x7F\\x1F~ \""},
        {std::string(32, 'z'), "\"" + std::string(32, 'z') + "\""},
        {std::string(33, 'z'), "\"" + std::string(32, 'z') + "\"..."},
    };
    for (const auto& [word, shown] : rows) {
        EXPECT_EQ(showWord(word), shown);
    }
    EXPECT_TRUE(isPlainWord("cat"));
    for (const std::string word : {"", "a\"b", "a\\b", "caf\xC3\xA9", "\x7F"}) {
        EXPECT_FALSE(isPlainWord(word)) << showWord(word);
    }
}

}  // namespace

/*
 * Checks how a word is quoted for display, in the default form, which shows bytes outside
 * printable ASCII in hex, and in the UTF-8 form, which lets valid characters through. Both escape
 * quotes and backslashes and cut a long word, with dots after the closing quote. The limit counts
 * the word's own bytes, not the longer escaped text.
 */
#include "core/wordtext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(wordText, wordsAreShownQuotedWithEveryOtherByteInHex) {
    // The row with a NUL passes its length, 5, because a string built from the bare literal would
    // end at the NUL.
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
    // One word for each thing that makes a word not plain: no bytes, a quote, a backslash, high
    // bytes and the DEL control.
    for (const std::string word : {"", "a\"b", "a\\b", "caf\xC3\xA9", "\x7F"}) {
        EXPECT_FALSE(isPlainWord(word)) << showWord(word);
    }
}

TEST(wordText, inTheUtf8FormValidUtf8IsShownAsItselfAndEveryOtherByteInHex) {
    // A bad sequence is shown byte by byte, and reading resumes right after the bad byte, so the
    // "(" after C3 survives. Valid encoding is not enough for a control: C2 85 is still shown in
    // hex.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"\xF0\x9F\x98\x80\xE2\x82\xAC", "\"\xF0\x9F\x98\x80\xE2\x82\xAC\""},  // U+1F600 and U+20AC
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"caf\xC3", "\"caf\\xC3\""},                                                  // cut short
        {"\xC3\x28", "\"\\xC3(\""},                                                   // not followed by a continuation
        {"\xC0\xAF\xE0\x80\xAF", "\"\\xC0\\xAF\\xE0\\x80\\xAF\""},                    // overlong
        {"\xED\xA0\x80\xF4\x90\x80\x80", "\"\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80\""},  // a surrogate, past U+10FFFF
        {"\x80\xBF\xFF", "\"\\x80\\xBF\\xFF\""},                                      // continuations alone, and FF
        {std::string("\0\x7F\xC2\x85\xC2\xA0", 6), "\"\\x00\\x7F\\xC2\\x85\xC2\xA0\""},  // controls, and no-break space
        // Cut at 32 bytes, back to the start of a character the cut would split.
        {std::string(31, 'z') + "\xC3\xA9", "\"" + std::string(31, 'z') + "\"..."},
        {std::string(30, 'z') + "\xC3\xA9", "\"" + std::string(30, 'z') + "\xC3\xA9\""},
    };
    for (const auto& [word, shown] : rows) {
        // The label uses the default form, so a failure prints even invalid bytes readably.
        EXPECT_EQ(showWord(word, shownWordBytes, WordForm::utf8), shown) << showWord(word);
    }
    // A limit of 4 falls inside the two-byte last character, so the cut moves back to 3 bytes.
    EXPECT_EQ(showWord("caf\xC3\xA9", 4, WordForm::utf8), "\"caf\"...");
}

}  // namespace

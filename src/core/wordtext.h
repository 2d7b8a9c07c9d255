// A word as people are shown it, whatever bytes it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes 0x20 to 0x7E: those a terminal shows as themselves.
constexpr bool isPrintableAscii(char c) {
    return c >= 0x20 && c <= 0x7E;
}

// Words longer than this are shown by their first bytes.
constexpr std::size_t shownWordBytes = 32;

// Which bytes beyond printable ASCII showWord writes as themselves.
enum class WordForm {
    ascii,  // none, for a terminal of any encoding
    utf8,   // every character of valid UTF-8 but a control, for text that is UTF-8 throughout
};

// The word in double quotes: bytes 0x20 to 0x7E as themselves, but for " and
// \, written \" and \\, and in the utf8 form each character of valid UTF-8
// from U+00A0 up as itself; every other byte as \xHH, two upper-case hex
// digits. A word of more than limit bytes is shown by its first limit bytes,
// or in the utf8 form up to the first character they would split, with "..."
// after the closing quote.
std::string showWord(std::string_view word, std::size_t limit = shownWordBytes, WordForm form = WordForm::ascii);

// Whether a word reads as itself without quotes: printable ASCII with no " or
// \ (and no space, which no word holds).
bool isPlainWord(std::string_view word);

// Whether text reads as itself on a line of its own: valid UTF-8 with no
// control character, printable ASCII and characters from U+00A0 up.
bool isPlainText(std::string_view text);

#include "core/wordtext.h"

#include <algorithm>

#include "core/format.h"

namespace {

// The bytes of the character of valid UTF-8 from U+00A0 up that text starts
// with: a lead byte and its continuations, neither overlong nor a surrogate
// nor past U+10FFFF; 0 when text starts with no such character.
std::size_t utf8CharacterAt(std::string_view text) {
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0;  // U+0080 to U+009F are controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string showWord(std::string_view word, std::size_t limit, WordForm form) {
    std::string shown = "\"";
    std::size_t at = 0;
    while (at < word.size() && at < limit) {
        const char c = word[at];
        if (const std::size_t character = form == WordForm::utf8 ? utf8CharacterAt(word.substr(at)) : 0) {
            if (at + character > limit) break;
            shown.append(word.substr(at, character));
            at += character;
            continue;
        }
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (isPrintableAscii(c)) {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex(static_cast<unsigned char>(c), 2);
        }
        ++at;
    }
    shown += '"';
    if (at < word.size()) {
        shown += "...";
    }
    return shown;
}

bool isPlainWord(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return isPrintableAscii(c) && c != '"' && c != '\\'; });
}

bool isPlainText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (isPrintableAscii(text[at])) {
            ++at;
        } else if (const std::size_t character = utf8CharacterAt(text.substr(at))) {
            at += character;
        } else {
            return false;
        }
    }
    return true;
}

#include "core/wordtext.h"

#include <algorithm>

std::string showWord(std::string_view word, std::size_t limit) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown = "\"";
    for (const char c : word.substr(0, limit)) {
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (isPrintableAscii(c)) {
            shown += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xF];
        }
    }
    shown += '"';
    if (word.size() > limit) {
        shown += "...";
    }
    return shown;
}

bool isPlainWord(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return isPrintableAscii(c) && c != '"' && c != '\\'; });
}

#include "core/wordtext.h"

#include <algorithm>

#include "core/format.h"

std::string showWord(std::string_view word, std::size_t limit) {
    std::string shown = "\"";
    for (const char c : word.substr(0, limit)) {
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (isPrintableAscii(c)) {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex(static_cast<unsigned char>(c), 2);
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

// The word rule as its definition reads, one byte at a time: the oracle that
// the input source and the batch scan are checked against by the fuzzers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Space, tab, line feed, vertical tab, form feed and carriage return.
inline bool isSeparatorByDefinition(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The maximal runs of bytes other than separators, in order.
inline std::vector<std::string> wordsByDefinition(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && isSeparatorByDefinition(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSeparatorByDefinition(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// The one buffer every call of the page's module leaves its answer in, text
// or JSON, for the page to read from the module's memory (hc_result, of
// hc_result_length bytes) before its next call.
#pragma once

#include <string>
#include <string_view>

namespace web {

// Keeps text as the answer; returns its length, which the calls return.
int answer(std::string text);

// The answer kept last.
const std::string& lastAnswer();

// A word or a text as the page hands it: its bytes and their count.
inline std::string_view bytes(const char* data, int length) {
    return {data, static_cast<std::size_t>(length)};
}

}  // namespace web

/*
 * Keeps the latest answer in one string, which the exported functions hand out as a pointer and a
 * length.
 */
#include "web/answer.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace web {

namespace {

std::string kept;

}  // namespace

int answer(std::string text) {
    // Replaces the old text, so a pointer taken earlier from hc_result no longer holds.
    kept = std::move(text);
    return static_cast<int>(kept.size());
}

const std::string& lastAnswer() {
    return kept;
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hc_result() {
    return web::lastAnswer().data();
}

EMSCRIPTEN_KEEPALIVE int hc_result_length() {
    return static_cast<int>(web::lastAnswer().size());
}

}  // extern "C"

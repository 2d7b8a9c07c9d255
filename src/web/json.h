// JSON text for the page, written as it goes: objects, arrays, numbers,
// booleans and strings, with commas where they belong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace web {

class Json {
public:
    // Opens an object ('{') or an array ('[').
    Json& open(char bracket) {
        separate();
        text_ += bracket;
        first_ = true;
        return *this;
    }
    Json& close(char bracket) {
        text_ += bracket;
        first_ = false;
        return *this;
    }
    // An object's member name; its value comes next.
    Json& field(std::string_view name) {
        string(name);
        text_ += ':';
        first_ = true;
        return *this;
    }
    Json& number(std::int64_t value) {
        separate();
        text_ += std::to_string(value);
        return *this;
    }
    Json& boolean(bool value) {
        separate();
        text_ += value ? "true" : "false";
        return *this;
    }
    // The bytes of text as a string: they are UTF-8 as the page typed them;
    // quotes, backslashes and control bytes are escaped.
    Json& string(std::string_view text);

    const std::string& text() const { return text_; }

private:
    void separate() {
        if (!first_) text_ += ',';
        first_ = false;
    }

    std::string text_;
    bool first_ = true;
};

}  // namespace web

/*
 * Appends one quoted string to the JSON text, after any comma it needs.
 */
#include "web/json.h"

#include "core/format.h"

namespace web {

Json& Json::string(std::string_view text) {
    separate();
    text_ += '"';
    for (const char c : text) {
        // Unsigned, since a signed char would put UTF-8 bytes below 0x20 and escape them.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            text_ += "\\u00" + hex(byte, 2);
        } else {
            text_ += c;
        }
    }
    text_ += '"';
    return *this;
}

}  // namespace web

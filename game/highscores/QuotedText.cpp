/*
 * Turns text of any bytes into a short quoted ASCII string for messages, one byte at a time.
 */
#include "game/highscores/QuotedText.h"

#include <cstdio>

namespace highscores {

std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        // Unsigned, so byte 0xE9 prints as \xE9; a negative char would widen to FFFFFFE9 and be
        // cut to \xFF.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    out += '"';
    if (text.size() > kShown) out += "...";
    return out;
}

} // namespace highscores

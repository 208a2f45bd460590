#pragma once
// The SHA-256 of a replay's bytes, in hex: the same bytes are the same game.
#include <string>
#include <string_view>

namespace scores {

std::string sha256Hex(std::string_view bytes);

// A game's id: the front of its digest, so every process names it alike.
inline std::string gameIdOf(const std::string& digestHex) { return digestHex.substr(0, 24); }

} // namespace scores

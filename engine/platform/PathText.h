// The seam of paths in the game's text: a folder the player names or is
// shown in a message is text (UTF-8, drawn with the code page's glyphs),
// while the system spells paths its own way (bytes on POSIX, UTF-16 on
// Windows, where std::filesystem::path(std::string) would read the bytes
// in the C library's locale and get "Åsa" wrong).
//
// A backend implements both: textOf never throws and never fails (what
// cannot be spelled becomes U+FFFD, or stays the system's bytes), and
// pathOf(textOf(p)) is p for every path the system gives in its own
// spelling.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The path as text for the player.
std::string textOf(const std::filesystem::path& path);

// The path a player's text (a command line's --data-dir) names.
std::filesystem::path pathOf(std::string_view text);

} // namespace platform

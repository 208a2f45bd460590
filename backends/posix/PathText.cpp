#include "engine/platform/PathText.h"

namespace platform {

// A POSIX path is its bytes, and the desktop's names are UTF-8: both ways
// keep them as they are. A name in another encoding reaches the player's
// message with its bytes, where the glyphs show what they cannot read as "?".
std::string textOf(const std::filesystem::path& path) {
    return path.native();
}

std::filesystem::path pathOf(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

} // namespace platform

#include "engine/platform/PathText.h"
#include "backends/win32/platform/Utf.h"

namespace platform {

// A lone half of a UTF-16 pair, which a Windows name may hold, is shown as
// U+FFFD: the C++ library's own conversion would throw on it.
std::string textOf(const std::filesystem::path& path) {
    return utf8(path.native());
}

// Not std::filesystem::path(std::string): that reads the bytes in the C
// library's locale, byte by byte until setlocale is called.
std::filesystem::path pathOf(std::string_view text) {
    return std::filesystem::path(utf16(text));
}

} // namespace platform

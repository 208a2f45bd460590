#include "engine/platform/PathText.h"

#include <windows.h>

namespace platform {

std::string textOf(const std::filesystem::path& path) {
    // The system's own conversion: a lone half of a UTF-16 pair, which a
    // Windows name may hold, becomes U+FFFD instead of an exception.
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                          size, nullptr, nullptr);
    return text;
}

std::filesystem::path pathOf(std::string_view text) {
    // Not std::filesystem::path(std::string): that reads the bytes in the C
    // library's locale, byte by byte until setlocale is called.
    if (text.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return std::filesystem::path(std::move(wide));
}

} // namespace platform

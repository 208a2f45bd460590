/*
 * Converts text between UTF-8 and UTF-16 by calling the system twice, first to measure, then to
 * fill a string of that size. A failed conversion shows only as an empty result. System messages
 * arrive as UTF-16 and leave through narrow.
 */
#include "backends/win32/WinText.h"

#include <windows.h>

namespace tk::win32 {

namespace {

std::wstring toWide(UINT codePage, DWORD flags, std::string_view text) {
    if (text.empty()) return {};
    // The explicit length means text needs no terminator, and n counts none.
    const int n = MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), out.data(), n);
    return out;
}

} // namespace

std::wstring widen(std::string_view text) {
    // The strict flag makes one bad byte fail the whole conversion, so an empty result from
    // non-empty text triggers the second reading.
    std::wstring out = toWide(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    if (out.empty() && !text.empty()) out = toWide(CP_ACP, 0, text);
    return out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string systemMessage(unsigned long error) {
    wchar_t* said = nullptr;
    // The system allocates the buffer and stores its address in said, hence the cast; it is copied
    // before LocalFree.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&said), 0, nullptr);
    std::wstring text = n && said ? std::wstring(said, n) : std::wstring();
    if (said) LocalFree(said);
    // The system ends its words with a full stop and a line break.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    // Without a message, 1234 gives "error 1234".
    if (text.empty()) return "error " + std::to_string(error);
    return narrow(text);
}

} // namespace tk::win32

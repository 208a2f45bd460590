#include "engine/platform/TellUser.h"

#include <string>

#include <windows.h>

namespace platform {

namespace {

std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                          size);
    return out;
}

} // namespace

void tellUser(std::string_view line) noexcept {
    try {
        // The debugger's output takes the line whole, ended, in one call.
        std::wstring whole = wide(line);
        whole += L"\r\n";
        ::OutputDebugStringW(whole.c_str());

        // Standard error, where it leads anywhere: a console gets the letters
        // (whatever its code page), a file or a pipe the UTF-8 bytes, each in
        // one write. NUL, where a windowed program's stands, is left alone.
        const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
        if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
        DWORD mode = 0;
        if (::GetConsoleMode(err, &mode)) {
            DWORD put = 0;
            ::WriteConsoleW(err, whole.data(), static_cast<DWORD>(whole.size()), &put, nullptr);
            return;
        }
        const DWORD type = ::GetFileType(err);
        if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) return;
        std::string bytes(line);
        bytes += "\r\n";
        DWORD put = 0;
        ::WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    } catch (...) {
        // Out of memory for the copy: the game goes on untold.
    }
}

} // namespace platform

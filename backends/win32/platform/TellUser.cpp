#include "engine/platform/TellUser.h"
#include "backends/win32/platform/Utf.h"

#include <string>

#include <windows.h>

namespace platform {

void tellUser(std::string_view line) noexcept {
    try {
        // The debugger's output takes the line whole, ended, in one call.
        std::wstring whole = utf16(line);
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

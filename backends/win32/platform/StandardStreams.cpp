#include "engine/platform/StandardStreams.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// A program for the window starts with no standard streams of its own, and
// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails with
// an error and ends nothing. What runs first thing here, stream by stream:
// - a handle the parent gave (redirected to a file or pipe, or the console a
//   console program started it with) is kept, and the C library's stream is
//   put on it if it is not on it yet;
// - otherwise, where the program was started from a console, standard output
//   and standard error go to that console (the line comes after the prompt,
//   as the shell does not wait for a windowed program); standard input never
//   does, as the shell is reading it;
// - otherwise the stream stands on NUL, and wasClosed says so.

namespace platform {

namespace {

constexpr DWORD kStd[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// A handle that leads somewhere: a console, a file, a pipe or a device.
bool real(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    ::SetLastError(NO_ERROR);
    return ::GetFileType(h) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

FILE* streamOf(int fd) {
    return fd == 0 ? stdin : fd == 1 ? stdout : stderr;
}

// Puts descriptor fd and its C stream on the handle, which it then owns.
bool onHandle(int fd, HANDLE h) {
    const int opened =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(h), fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened < 0) {
        ::CloseHandle(h);
        return false;
    }
    bool ok = true;
    if (opened != fd) {
        ok = ::_dup2(opened, fd) == 0;
        ::_close(opened);
    }
    // A windowed program's handles are the system's to set: the C library
    // sets them only for a console program.
    ::SetStdHandle(kStd[fd], reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
    // Where the C library found no handle at start it left the stream on no
    // descriptor at all, and will not reopen it: the stream is pointed at fd.
    FILE* stream = streamOf(fd);
    if (ok && ::_fileno(stream) < 0) {
#ifdef _UCRT
        // The newer library hides its streams, but reopens them.
        ok = ::_wfreopen(L"NUL", fd == 0 ? L"r" : L"w", stream) != nullptr &&
             (::_fileno(stream) == fd || ::_dup2(fd, ::_fileno(stream)) == 0);
#else
        stream->_file = fd;
#endif
    }
    return ok && ::_fileno(stream) >= 0;
}

// Opens name and puts descriptor fd, its C stream and the system's standard
// handle on it.
bool putOn(int fd, const wchar_t* name) {
    const DWORD access = fd == 0 ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const HANDLE h = ::CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    return onHandle(fd, h);
}

} // namespace

StandardStreams makeStandardStreams() noexcept {
    StandardStreams s;
    bool given[3];
    for (int fd = 0; fd <= 2; ++fd) given[fd] = real(::GetStdHandle(kStd[fd]));

    // Kept as given; the C library took them at start, unless it took none.
    for (int fd = 0; fd <= 2; ++fd) {
        if (!given[fd] || real(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)))) continue;
        HANDLE copy = nullptr;
        const HANDLE process = ::GetCurrentProcess();
        if (!::DuplicateHandle(process, ::GetStdHandle(kStd[fd]), process, &copy, 0, FALSE,
                               DUPLICATE_SAME_ACCESS) ||
            !onHandle(fd, copy))
            given[fd] = false;
    }

    bool console = false;
    if (!given[1] || !given[2]) console = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
    for (int fd = 0; fd <= 2; ++fd) {
        if (given[fd]) continue;
        if (fd != 0 && console && putOn(fd, L"CONOUT$")) continue;
        s.wasClosed[fd] = true;
        if (!putOn(fd, L"NUL")) s.ok = false;
    }
    return s;
}

} // namespace platform

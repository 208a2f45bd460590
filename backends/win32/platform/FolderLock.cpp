#include "engine/platform/FolderLock.h"
#include "backends/win32/platform/Win32Error.h"

#include <windows.h>

namespace platform {

namespace {

// A folder on Windows cannot carry a lock itself: the lock is a small file
// in it, opened with no sharing at all. Every game that saves here opens the
// same name and is refused while another holds it, the system lets go of it
// when its holder ends however it ends, and it works on every file system and
// on a shared folder of another machine. A byte-range lock would need the
// same file and polling besides; a named mutex would not reach another
// machine. The file goes when its holder closes it, and a link planted under
// its name is opened (and removed) as itself, never followed.
constexpr const wchar_t* kLockName = L"vindle4.lck";

// Refused by right, or because the last holder's file is still going: a
// lock file that stands there, and may be written, is the latter.
bool lockFilePending(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const std::filesystem::path file = dir / kLockName;
    // A save holds it for milliseconds; one still held after seconds belongs
    // to a game that is stuck, and waiting on longer would freeze this one.
    constexpr int kTries = 500;
    for (int i = 0; i < kTries; ++i) {
        const HANDLE h = ::CreateFileW(
            file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
            nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(h);
            return;
        }
        const DWORD error = ::GetLastError();
        // Held by another game (or going, as its holder closed it just now).
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_DELETE_PENDING ||
                          (error == ERROR_ACCESS_DENIED && lockFilePending(file));
        if (!held) {
            // A folder this user may not write into cannot carry it: the save
            // goes on unlocked and says itself what it cannot do there.
            if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT)
                error_ = win32Error(error);
            return;
        }
        ::Sleep(10);
    }
    error_ = std::make_error_code(std::errc::operation_would_block);
}

FolderLock::~FolderLock() {
    // Closing lets go of the lock, and the file goes with it.
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

} // namespace platform

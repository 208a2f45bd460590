#include "engine/platform/FolderLock.h"
#include "backends/win32/platform/Links.h"
#include "backends/win32/platform/Win32Error.h"

#include <windows.h>

namespace platform {

namespace {

// A folder on Windows cannot carry a lock itself: the lock is a small hidden
// file in it, held open with no sharing at all. Every game that saves here
// opens the same name and is refused while another holds it; the system lets
// go of it when its holder ends, however it ends; and it works on every file
// system and on a folder shared from another machine. A byte-range lock
// would need the same file and polling besides; a named mutex would not
// reach another machine. Its holder removes the file as it lets go (one
// left by a game that died is simply opened again). A link planted under
// its name is held as itself, never followed; where the system follows one
// out of sight (Wine's host links), nothing is made or removed through it
// and the save goes on unlocked.
constexpr const wchar_t* kLockName = L"vindle4.lck";

constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr DWORD kFlags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;

// The lock file as it stands, or made anew: never made through a link.
HANDLE openLockFile(const std::filesystem::path& file) {
    const HANDLE h = ::CreateFileW(file.c_str(), kAccess, 0, nullptr, OPEN_EXISTING, kFlags, nullptr);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_NOT_FOUND) return h;
    return ::CreateFileW(file.c_str(), kAccess, 0, nullptr, CREATE_NEW, kFlags, nullptr);
}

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
        const HANDLE h = openLockFile(file);
        if (h != INVALID_HANDLE_VALUE) {
            if (!openedAsNamed(h, file)) {
                ::CloseHandle(h);
                return;
            }
            handle_ = reinterpret_cast<std::intptr_t>(h);
            return;
        }
        const DWORD error = ::GetLastError();
        // Held by another game, going as its holder lets go, or made by one
        // just now (a name that is taken but shows nothing is a dangling
        // link the system hides, and stays so).
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_DELETE_PENDING ||
                          (error == ERROR_FILE_EXISTS &&
                           ::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) ||
                          (error == ERROR_ACCESS_DENIED && lockFilePending(file));
        if (!held) {
            // A folder this user may not write into cannot carry it: the save
            // goes on unlocked and says itself what it cannot do there.
            if (error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT &&
                error != ERROR_FILE_EXISTS)
                error_ = win32Error(error);
            return;
        }
        ::Sleep(10);
    }
    error_ = std::make_error_code(std::errc::operation_would_block);
}

FolderLock::~FolderLock() {
    if (handle_ == -1) return;
    const HANDLE h = reinterpret_cast<HANDLE>(handle_);
    // The file goes with the lock; closing lets go of it.
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    ::SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove);
    ::CloseHandle(h);
}

} // namespace platform

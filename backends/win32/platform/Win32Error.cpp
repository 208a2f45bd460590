#include "backends/win32/platform/Win32Error.h"

namespace platform {

namespace {

// A second in all: long enough for a scanner to finish with a small file,
// short enough that the player sees no hang.
constexpr int kTries = 50;
constexpr DWORD kPauseMs = 20;

} // namespace

std::error_code win32Error(DWORD error) {
    return {static_cast<int>(error), std::system_category()};
}

std::error_code lastError() {
    return win32Error(::GetLastError());
}

bool busy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING;
}

bool retrying(const std::function<bool()>& step) {
    for (int i = 1;; ++i) {
        if (step()) return true;
        const DWORD error = ::GetLastError();
        if (!busy(error) || i == kTries) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kPauseMs);
    }
}

HANDLE openRetrying(const std::function<HANDLE()>& open) {
    HANDLE h = INVALID_HANDLE_VALUE;
    retrying([&] {
        h = open();
        return h != INVALID_HANDLE_VALUE;
    });
    return h;
}

} // namespace platform

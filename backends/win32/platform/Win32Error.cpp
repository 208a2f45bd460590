#include "backends/win32/platform/Win32Error.h"
#include "backends/win32/platform/Utf.h"

#include <string>

namespace platform {

namespace {

// A second for a file going away or a refusal that may pass: long enough
// for its last holder to let go, short enough that the player sees no hang.
constexpr ULONGLONG kBusyMs = 1000;
// Three for a file another program holds: a scanner or a backup reading
// the table may keep it a second and more, and the save waits rather than
// give up on it.
constexpr ULONGLONG kHeldMs = 3000;
constexpr DWORD kPauseMs = 20;

class Win32Category : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int error) const override {
        wchar_t* text = nullptr;
        const DWORD size = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (size == 0 || text == nullptr) return "error " + std::to_string(error);
        // The size leaves out the terminator, and the copy must come before LocalFree gives back
        // the system's buffer.
        std::wstring words(text, size);
        ::LocalFree(text);
        // The line's end and its full stop: the message goes after a colon.
        while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                                  words.back() == L' ' || words.back() == L'.'))
            words.pop_back();
        return utf8(words);
    }

    std::error_condition default_error_condition(int error) const noexcept override {
        return std::system_category().default_error_condition(error);
    }
};

} // namespace

std::error_code win32Error(DWORD error) {
    // Error codes compare their categories by address, so one object serves every call.
    static const Win32Category category;
    return {static_cast<int>(error), category};
}

std::error_code lastError() {
    return win32Error(::GetLastError());
}

bool held(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool busy(DWORD error) {
    return held(error) || error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING;
}

bool retrying(const std::function<bool()>& step) {
    const ULONGLONG start = ::GetTickCount64();
    // Once held, the longer wait: the refusal of the moment the holder lets
    // go may read as another busy error.
    bool wasHeld = false;
    for (;;) {
        if (step()) return true;
        const DWORD error = ::GetLastError();
        wasHeld = wasHeld || held(error);
        const ULONGLONG waited = ::GetTickCount64() - start;
        if (!busy(error) || waited >= (wasHeld ? kHeldMs : kBusyMs)) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kPauseMs);
    }
}

HANDLE openRetrying(const std::function<HANDLE()>& open) {
    HANDLE h = INVALID_HANDLE_VALUE;
    // A null handle would count as opened: only INVALID_HANDLE_VALUE leads to another try.
    retrying([&] {
        h = open();
        return h != INVALID_HANDLE_VALUE;
    });
    return h;
}

} // namespace platform

// A system handle that closes itself.
#pragma once

#include "backends/win32/platform/Win32Error.h"

#include <windows.h>

namespace platform {

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) ::CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

    // Closes now and gives the close's own error.
    std::error_code close() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        if (h == INVALID_HANDLE_VALUE || h == nullptr || ::CloseHandle(h)) return {};
        return lastError();
    }

  private:
    HANDLE h_;
};

} // namespace platform

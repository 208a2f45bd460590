#pragma once
// XInput itself: its library from the system's own folder, loaded when the
// window first looks for pads. Where no version of it is there (an older or
// stripped-down system) the game has no pads and plays on.
#include "backends/win32/input/XInputPads.h"

#include <optional>

namespace tk::win32 {

class XInputLibrary {
  public:
    XInputLibrary();
    ~XInputLibrary();
    XInputLibrary(const XInputLibrary&) = delete;
    XInputLibrary& operator=(const XInputLibrary&) = delete;

    explicit operator bool() const { return getState_ != nullptr; }
    // The slot's reading, or none when no pad is in it.
    std::optional<XInputState> read(int slot) const;

  private:
    void* module_ = nullptr;
    void* getState_ = nullptr; // XInputGetState
};

} // namespace tk::win32

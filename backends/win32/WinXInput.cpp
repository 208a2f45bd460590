/*
 * Finds XInput at run time and reads one pad slot at a time through it. The constructor settles on
 * a library and the address of its XInputGetState, read calls through that address and copies the
 * fields out, and the destructor lets the library go. The asserts hold the plain constants equal
 * to the SDK's at compile time, which is why read can pass the button bits on unconverted.
 */
#include "backends/win32/WinXInput.h"

#include <windows.h>
#include <xinput.h>

namespace tk::win32 {

namespace {
using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
} // namespace

// The bits as the plain translation names them.
static_assert(xinput::DpadUp == XINPUT_GAMEPAD_DPAD_UP);
static_assert(xinput::DpadDown == XINPUT_GAMEPAD_DPAD_DOWN);
static_assert(xinput::DpadLeft == XINPUT_GAMEPAD_DPAD_LEFT);
static_assert(xinput::DpadRight == XINPUT_GAMEPAD_DPAD_RIGHT);
static_assert(xinput::Start == XINPUT_GAMEPAD_START);
static_assert(xinput::Back == XINPUT_GAMEPAD_BACK);
static_assert(xinput::LeftThumb == XINPUT_GAMEPAD_LEFT_THUMB);
static_assert(xinput::RightThumb == XINPUT_GAMEPAD_RIGHT_THUMB);
static_assert(xinput::LeftShoulder == XINPUT_GAMEPAD_LEFT_SHOULDER);
static_assert(xinput::RightShoulder == XINPUT_GAMEPAD_RIGHT_SHOULDER);
static_assert(xinput::A == XINPUT_GAMEPAD_A);
static_assert(xinput::B == XINPUT_GAMEPAD_B);
static_assert(xinput::X == XINPUT_GAMEPAD_X);
static_assert(xinput::Y == XINPUT_GAMEPAD_Y);
// The slot number goes to XInput as its user index, so the valid range, 0 to 3, has to be the same
// on both sides.
static_assert(XInputPads::kSlots == XUSER_MAX_COUNT);

XInputLibrary::XInputLibrary() {
    // The newest first; only from the system's folder, never one lying
    // beside the game.
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
        HMODULE m = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!m) continue;
        // A library that loads but lacks the function is released and the next name tried; when
        // none serves, both members stay null.
        if (FARPROC f = GetProcAddress(m, "XInputGetState")) {
            module_ = m;
            getState_ = reinterpret_cast<void*>(f);
            return;
        }
        FreeLibrary(m);
    }
}

XInputLibrary::~XInputLibrary() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

std::optional<XInputState> XInputLibrary::read(int slot) const {
    if (!getState_) return std::nullopt;
    XINPUT_STATE s{};
    // Through void (*)(), which matches any function type.
    const auto getState = reinterpret_cast<GetState>(reinterpret_cast<void (*)()>(getState_));
    // Whatever the error, not just an empty slot, it counts as no pad.
    if (getState(DWORD(slot), &s) != ERROR_SUCCESS) return std::nullopt;
    const XINPUT_GAMEPAD& g = s.Gamepad;
    return XInputState{g.wButtons, g.bLeftTrigger, g.bRightTrigger, g.sThumbLX,
                       g.sThumbLY, g.sThumbRX,     g.sThumbRY};
}

} // namespace tk::win32

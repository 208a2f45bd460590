/*
 * Turns an SDL key event into the key code and shift state the toolkit's handlers take.
 * translateKey reads the modifiers stored in the event and asks virtualKey for the code, which
 * handles letters, digits and function keys by offset, then tries padKey, then a table. Zero means
 * no match at each stage, and translateKey passes it on for the caller to test.
 */
#include "toolkit/sdl/SdlKeys.h"

namespace tk::sdl {

namespace {

// The number pad's own keys with Num Lock on.
constexpr int kClear = 12; // the pad's 5 with Num Lock off
constexpr int kNumpad0 = 96;
constexpr int kDecimal = 110;

// With Num Lock on the pad gives codes of its own; with it off, the same keys act as arrows and
// editing keys. Zero lets virtualKey go on to its table, which is how the pad's Enter becomes
// Return in both states.
int padKey(SDL_Keycode k, bool numLock) {
    if (numLock) {
        if (k == SDLK_KP_0) return kNumpad0;
        // SDL numbers the pad's 1 to 9 in a row with 0 after 9, hence the separate test above. Pad
        // 3 gives 96 + 1 + 2 = 99.
        if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return kNumpad0 + 1 + (k - SDLK_KP_1);
        if (k == SDLK_KP_PERIOD) return kDecimal;
        return 0;
    }
    switch (k) {
    case SDLK_KP_8:
        return vk::Up;
    case SDLK_KP_2:
        return vk::Down;
    case SDLK_KP_4:
        return vk::Left;
    case SDLK_KP_6:
        return vk::Right;
    case SDLK_KP_7:
        return vk::Home;
    case SDLK_KP_1:
        return vk::End;
    case SDLK_KP_9:
        return vk::Prior;
    case SDLK_KP_3:
        return vk::Next;
    case SDLK_KP_0:
        return vk::Insert;
    case SDLK_KP_PERIOD:
        return vk::Delete;
    case SDLK_KP_5:
        return kClear;
    default:
        return 0;
    }
}

int virtualKey(SDL_Keycode k, bool numLock) {
    // SDL's key codes for letters are lower-case ASCII whatever Shift does, so q gives 65 + 16 =
    // 81.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return vk::F1 + (k - SDLK_F1);
    if (int pad = padKey(k, numLock)) return pad;
    switch (k) {
    case SDLK_ESCAPE:
        return vk::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return vk::Return;
    case SDLK_SPACE:
        return vk::Space;
    case SDLK_BACKSPACE:
        return vk::Back;
    case SDLK_TAB:
        return vk::Tab;
    case SDLK_LEFT:
        return vk::Left;
    case SDLK_UP:
        return vk::Up;
    case SDLK_RIGHT:
        return vk::Right;
    case SDLK_DOWN:
        return vk::Down;
    case SDLK_HOME:
        return vk::Home;
    case SDLK_END:
        return vk::End;
    case SDLK_PAGEUP:
        return vk::Prior;
    case SDLK_PAGEDOWN:
        return vk::Next;
    case SDLK_INSERT:
        return vk::Insert;
    case SDLK_DELETE:
        return vk::Delete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return vk::Menu;
    case SDLK_CAPSLOCK:
        return vk::Capital;
    case SDLK_PAUSE:
        return vk::Pause;
    default:
        return 0;
    }
}

} // namespace

Keystroke translateKey(const SDL_Keysym& key) {
    const Uint16 m = key.mod;
    Keystroke out;
    out.vk = virtualKey(key.sym, (m & KMOD_NUM) != 0);
    out.shift = ShiftState{(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0,
                           (m & KMOD_CAPS) != 0};
    return out;
}

} // namespace tk::sdl

#include "backends/sdl/SdlKeys.h"

namespace tk::sdl {

namespace {

// The number pad's own keys with Num Lock on.
constexpr int kClear = 12; // the pad's 5 with Num Lock off
constexpr int kNumpad0 = 96;
constexpr int kDecimal = 110;

struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};

// With Num Lock off the pad is the arrows and the editing keys.
constexpr KeyPair kPadWithoutNumLock[] = {
    {SDLK_KP_8, vk::Up},          {SDLK_KP_2, vk::Down}, {SDLK_KP_4, vk::Left},
    {SDLK_KP_6, vk::Right},       {SDLK_KP_7, vk::Home}, {SDLK_KP_1, vk::End},
    {SDLK_KP_9, vk::Prior},       {SDLK_KP_3, vk::Next}, {SDLK_KP_0, vk::Insert},
    {SDLK_KP_PERIOD, vk::Delete}, {SDLK_KP_5, kClear},
};

constexpr KeyPair kOtherKeys[] = {
    {SDLK_ESCAPE, vk::Escape},    {SDLK_RETURN, vk::Return},
    {SDLK_KP_ENTER, vk::Return},  {SDLK_SPACE, vk::Space},
    {SDLK_BACKSPACE, vk::Back},   {SDLK_TAB, vk::Tab},
    {SDLK_LEFT, vk::Left},        {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right},      {SDLK_DOWN, vk::Down},
    {SDLK_HOME, vk::Home},        {SDLK_END, vk::End},
    {SDLK_PAGEUP, vk::Prior},     {SDLK_PAGEDOWN, vk::Next},
    {SDLK_INSERT, vk::Insert},    {SDLK_DELETE, vk::Delete},
    {SDLK_LSHIFT, vk::Shift},     {SDLK_RSHIFT, vk::Shift},
    {SDLK_LCTRL, vk::Control},    {SDLK_RCTRL, vk::Control},
    {SDLK_LALT, vk::Menu},        {SDLK_RALT, vk::Menu},
    {SDLK_CAPSLOCK, vk::Capital}, {SDLK_PAUSE, vk::Pause},
};

// Linear search, first match wins. Since 0 reports a miss, no table entry may map to 0.
template <std::size_t N> int lookUp(const KeyPair (&table)[N], SDL_Keycode k) {
    for (const KeyPair& p : table)
        if (p.sdl == k) return p.vk;
    return 0;
}

// Pad keys missing here, such as Enter, give 0 and are then found in kOtherKeys.
int padKey(SDL_Keycode k, bool numLock) {
    if (!numLock) return lookUp(kPadWithoutNumLock, k);
    if (k == SDLK_KP_0) return kNumpad0;
    // SDL numbers the pad 1 to 9 and then 0, so 0 needs its own test above. SDLK_KP_5 gives 96 + 1
    // + 4 = 101.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return kNumpad0 + 1 + (k - SDLK_KP_1);
    if (k == SDLK_KP_PERIOD) return kDecimal;
    return 0;
}

int virtualKey(SDL_Keycode k, bool numLock) {
    // Letters give their capital whatever Shift says: SDLK_c becomes 'A' + 2, which is 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return vk::F1 + (k - SDLK_F1);
    if (int pad = padKey(k, numLock)) return pad;
    return lookUp(kOtherKeys, k);
}

// Alt+Enter and F11, the desktop's ways to switch between full screen and a
// window. Ctrl or the logo key with them is some other program's shortcut.
bool switchesScreen(const SDL_Keysym& key) {
    const Uint16 m = key.mod;
    if (m & (KMOD_CTRL | KMOD_GUI)) return false;
    if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) return (m & KMOD_ALT) != 0;
    return key.sym == SDLK_F11 && !(m & KMOD_ALT);
}

} // namespace

Keystroke translateKey(const SDL_Keysym& key) {
    const Uint16 m = key.mod;
    Keystroke out;
    if (switchesScreen(key)) {
        out.switchesScreen = true;
        return out;
    }
    out.vk = virtualKey(key.sym, (m & KMOD_NUM) != 0);
    out.shift = ShiftState{(m & KMOD_SHIFT) != 0, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0,
                           (m & KMOD_CAPS) != 0};
    return out;
}

} // namespace tk::sdl

#pragma once
// The translation of SDL's key events into the classic virtual keys. Only
// the window backend and its tests include this: it needs SDL's headers.
#include "engine/toolkit/Keys.h"

#include <SDL_keyboard.h>

namespace tk::sdl {

struct Keystroke {
    int vk = 0; // 0 for keys the game never sees
    ShiftState shift;
    // Alt+Enter or F11: the window switches between full screen and an
    // ordinary window, and the game hears nothing of it.
    bool switchesScreen = false;
};

// The virtual key and the shift state of one SDL key event. Keys follow the
// keyboard layout's character (the keycode), as virtual keys do: on a French
// layout the key that writes "a" is A wherever it sits. The number pad
// follows Num Lock: off, its digits are the arrow and editing keys; on, they
// are the pad's own digit keys, which no command uses. Alt+Enter (either
// Enter, without Ctrl or the logo key) and F11 (without Ctrl, Alt or the
// logo key) are the window's own.
Keystroke translateKey(const SDL_Keysym& key);

} // namespace tk::sdl

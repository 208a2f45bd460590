/*
 * Gives keys their numeric codes and a key event its modifiers, with letter() turning a character
 * into the code of its key.
 */
#pragma once

namespace tk {

// The classic virtual-key codes. Letters are their capital ASCII codes,
// whatever Shift or Caps Lock say.
namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;
inline constexpr int Pause = 19;
inline constexpr int Capital = 20;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Prior = 33;
inline constexpr int Next = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
inline constexpr int F2 = 113;
inline constexpr int F3 = 114;
inline constexpr int F4 = 115;
inline constexpr int F5 = 116;
inline constexpr int F6 = 117;
inline constexpr int F7 = 118;
inline constexpr int F8 = 119;
inline constexpr int F9 = 120;
inline constexpr int F10 = 121;
inline constexpr int F11 = 122;
inline constexpr int F12 = 123;
// Folds small letters to capitals and returns other characters unchanged: 'a' gives 65, '5' gives
// 53. Without the fold 'p' would be 112, the code of F1.
constexpr int letter(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
} // namespace vk

// Modifiers are kept apart from the key code, since a letter's code is the same with or without
// them.
struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
};

} // namespace tk

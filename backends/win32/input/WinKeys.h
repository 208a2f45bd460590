#pragma once
// The Windows window's keys and typed characters as the toolkit's key codes
// and text. Plain C++: the window hands in the message's fields and the
// keyboard's state, and the tests run on any system.
//
// The toolkit's codes are Windows' own virtual keys, so most keys pass as
// they are; what differs is the number pad, which follows Num Lock alone as
// on the desktop (Windows turns the pad's digits into arrows while Shift is
// held), AltGr, whose Ctrl is the system's and not the player's, and the keys
// held with Alt, which are the system's unless the game owns them.
#include "engine/toolkit/Keys.h"

#include <functional>
#include <string>

namespace tk::win32 {

// One WM_KEYDOWN or WM_SYSKEYDOWN, with the keyboard's state as of that
// message (GetKeyState, not the keyboard now: several keys may be queued).
struct KeyMessage {
    int virtualKey = 0;    // wParam
    int scanCode = 0;      // bits 16 to 23 of lParam
    bool extended = false; // bit 24: the arrows' own block, not the pad
    bool system = false;   // WM_SYSKEYDOWN: Alt is held, or F10
    bool repeat = false;   // bit 30: the key was down already (held, repeating)
    bool shift = false;
    bool leftCtrl = false, rightCtrl = false;
    bool leftAlt = false, rightAlt = false;
    bool capsLock = false, numLock = false;
};

struct Keystroke {
    int vk = 0; // 0: the game does not hear the key
    ShiftState shift;
    // The system may act on it as it does on its own (DefWindowProc): Alt+F4
    // closes the window, Alt+Space opens the window's menu. False for every
    // key the game keeps, so F10 and Alt alone never open the window's menu.
    bool toSystem = false;
    // Alt+Enter: the window switches between full screen and an ordinary
    // window; neither the game nor the system hears it. Held, it repeats
    // nothing: the switch is once a press.
    bool switchesScreen = false;
};

// The key code, shift state and the system's share of one key message.
// Letters follow the layout's character, as Windows' virtual keys do. Held
// with Alt (not AltGr), a key is the system's unless ownsShortcutKey claims
// it for the game (its commands on the function keys) or it is a modifier;
// Alt+F4 is always the system's, which closes the window as Escape quits.
Keystroke translateKey(const KeyMessage& m, const std::function<bool(int vk)>& ownsShortcutKey);

// The characters of WM_CHAR, which come as UTF-16 units, a pair of
// surrogates in two messages, as the text the game is typed (UTF-8): one
// character at a time, only where the high-score file's code page holds it.
// Control characters (Backspace, Enter, Escape, Ctrl with a letter) are keys
// and never text; so is what Alt with a letter types (WM_SYSCHAR, which the
// window keeps from this). AltGr's characters are text like any other.
class TypedText {
  public:
    // The text that the unit completes; empty for the first half of a pair,
    // a lone half, a control character or one the code page cannot hold.
    std::string unit(char16_t u);

  private:
    char16_t high_ = 0; // the first half of a pair, waiting for its second
};

} // namespace tk::win32

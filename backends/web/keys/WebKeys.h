#pragma once
// The translation of the page's keyboard events into the classic virtual
// keys. Plain C++: the page backend hands in the event's fields, and the tests
// run without a browser.
#include "engine/toolkit/Keys.h"

#include <functional>
#include <string>
#include <string_view>

namespace tk::web {

struct KeyEvent {
    std::string_view key;  // KeyboardEvent.key: "a", "A", "ArrowLeft", "F1", " ", "Enter", "Dead"
    std::string_view code; // KeyboardEvent.code, the key's place: "KeyA", "Numpad8", "NumpadEnter"
    bool shift = false, ctrl = false, alt = false, meta = false, capsLock = false;
};

struct Keystroke {
    int vk = 0; // 0: the game does not see the key
    ShiftState shift;
    std::string text;             // what the key types (UTF-8), empty if nothing
    // The page must stop the browser acting on it: a key the game or the name
    // field acts on, or one that types.
    bool keepFromBrowser = false;
};

// The virtual key, shift state and typed text of one key-down event. Letters
// follow the layout's character, as the desktop's keys do; on a layout whose
// letters are not Latin, the key's place names the letter, so S, Z, X and C
// steer there too. The number pad follows Num Lock as the browser reports it.
// Keys held with Ctrl, Alt or Meta are the browser's shortcuts and stay with
// it, except those ownsShortcutKey claims for the game (its own commands on
// the function keys), which reach the game always.
Keystroke translateKey(const KeyEvent& e, const std::function<bool(int vk)>& ownsShortcutKey);

} // namespace tk::web

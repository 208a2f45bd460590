// The page's keys: each browser key-down becomes the virtual key and shift
// state the game's key handler compares, the text the name field takes, and
// whether the browser is kept from acting on it (scrolling, going back,
// reloading), whatever the layout, Num Lock or the modifiers say.
#include "backends/web/keys/WebKeys.h"
#include "game/controls/KeyTable.h"

#include <gtest/gtest.h>

#include <string>

using tk::web::KeyEvent;
using tk::web::Keystroke;

// The page's translation with the keys the game owns, as the game's form
// gives them.
Keystroke translateKey(const KeyEvent& e) {
    return tk::web::translateKey(e, controls::ownedEvenWithModifiers);
}

namespace {

// The modifiers held, one letter each: Shift, Ctrl, Alt, Meta, caps Lock.
KeyEvent event(std::string_view key, std::string_view code, std::string_view mods) {
    KeyEvent e;
    e.key = key;
    e.code = code;
    e.shift = mods.find('s') != mods.npos;
    e.ctrl = mods.find('c') != mods.npos;
    e.alt = mods.find('a') != mods.npos;
    e.meta = mods.find('m') != mods.npos;
    e.capsLock = mods.find('l') != mods.npos;
    return e;
}

TEST(WebKeyTranslation, KeysGiveTheirCodeTheirTextAndWhetherTheBrowserIsKeptOff) {
    struct Case {
        const char* what;
        const char* key;
        const char* code;
        const char* mods;
        int vk;
        const char* text;
        bool keep;
    };
    const Case cases[] = {
        // The game's keys on a US layout.
        {"Escape", "Escape", "Escape", "", 27, "", true},
        {"left", "ArrowLeft", "ArrowLeft", "", 37, "", true},
        {"up", "ArrowUp", "ArrowUp", "", 38, "", true},
        {"right", "ArrowRight", "ArrowRight", "", 39, "", true},
        {"down", "ArrowDown", "ArrowDown", "", 40, "", true},
        {"Z", "z", "KeyZ", "", 90, "z", true},
        {"S with Shift", "S", "KeyS", "s", 83, "S", true},
        {"C with Caps Lock", "C", "KeyC", "l", 67, "C", true},
        {"X with Shift and Caps Lock", "x", "KeyX", "sl", 88, "x", true},
        {"P", "p", "KeyP", "", 80, "p", true},
        {"Enter", "Enter", "Enter", "", 13, "", true},
        {"the pad's Enter", "Enter", "NumpadEnter", "", 13, "", true},
        // Letters follow the layout's character, not the key's place.
        {"French: A where US has Q", "a", "KeyQ", "", 'A', "a", true},
        {"French: Z where US has W", "z", "KeyW", "", 90, "z", true},
        {"German: Z where US has Y", "z", "KeyY", "", 90, "z", true},
        {"Dvorak: S where US has semicolon", "s", "Semicolon", "", 83, "s", true},
        {"French: a comma where US has M", ",", "KeyM", "", 0, ",", true},
        // Where the layout's letters are not Latin, the key's place names them.
        {"Russian: S", "\u044B", "KeyS", "", 83, "\u044B", true},
        {"Russian: Z", "\u044F", "KeyZ", "", 90, "\u044F", true},
        {"Russian: X with Shift", "\u0427", "KeyX", "s", 88, "\u0427", true},
        {"Russian: C", "\u0441", "KeyC", "", 67, "\u0441", true},
        {"Greek: P", "\u03C0", "KeyP", "", 80, "\u03C0", true},
        {"French: the 2 key's own letter", "\u00E9", "Digit2", "", '2', "\u00E9", true},
        {"German: a letter in a place with no letter", "\u00FC", "BracketLeft", "", 0, "\u00FC",
         true},
        {"one character of four bytes", "\U0001F600", "KeyQ", "", 'Q', "\U0001F600", true},
        // The main row's digits, and what Shift puts on them.
        {"4", "4", "Digit4", "", '4', "4", true},
        {"dollar on the 4 key", "$", "Digit4", "s", 0, "$", true},
        {"French: ampersand on the 1 key", "&", "Digit1", "", 0, "&", true},
        // The other named keys.
        {"space", " ", "Space", "", 32, " ", true},
        {"Backspace", "Backspace", "Backspace", "", 8, "", true},
        // Keys the game has no use for reach it and stay the browser's too.
        {"Tab", "Tab", "Tab", "", 9, "", false},
        {"Tab with Shift", "Tab", "Tab", "s", 9, "", false},
        {"Home", "Home", "Home", "", 36, "", false},
        {"End", "End", "End", "", 35, "", false},
        {"Page Up", "PageUp", "PageUp", "", 33, "", false},
        {"Page Down", "PageDown", "PageDown", "", 34, "", false},
        {"Insert", "Insert", "Insert", "", 45, "", false},
        {"Delete", "Delete", "Delete", "", 46, "", false},
        {"Pause", "Pause", "Pause", "", 19, "", false},
        {"Caps Lock", "CapsLock", "CapsLock", "l", 20, "", false},
        {"F7", "F7", "F7", "", 118, "", false},
        {"F12", "F12", "F12", "", 123, "", false},
        // A modifier's own press comes with its flag set and is no shortcut.
        {"Shift", "Shift", "ShiftLeft", "s", 16, "", false},
        {"Control", "Control", "ControlRight", "c", 17, "", false},
        {"Control under Shift", "Control", "ControlLeft", "sc", 17, "", false},
        {"Alt", "Alt", "AltLeft", "a", 18, "", false},
        {"Alt under Control", "Alt", "AltLeft", "ca", 18, "", false},
        {"Meta", "Meta", "MetaLeft", "m", 0, "", false},
        // The number pad with Num Lock off: the browser names the arrow or
        // editing key.
        {"pad 4, Num Lock off", "ArrowLeft", "Numpad4", "", 37, "", true},
        {"pad 8, Num Lock off", "ArrowUp", "Numpad8", "", 38, "", true},
        {"pad 6, Num Lock off", "ArrowRight", "Numpad6", "", 39, "", true},
        {"pad 2, Num Lock off", "ArrowDown", "Numpad2", "", 40, "", true},
        {"pad 7, Num Lock off", "Home", "Numpad7", "", 36, "", false},
        {"pad 3, Num Lock off", "PageDown", "Numpad3", "", 34, "", false},
        {"pad 0, Num Lock off", "Insert", "Numpad0", "", 45, "", false},
        {"pad point, Num Lock off", "Delete", "NumpadDecimal", "", 46, "", false},
        {"pad 5, Num Lock off", "Clear", "Numpad5", "", 12, "", false},
        // With Num Lock on: the pad's own digits, which no command uses.
        {"pad 0", "0", "Numpad0", "", 96, "0", true},
        {"pad 4", "4", "Numpad4", "", 100, "4", true},
        {"pad 5", "5", "Numpad5", "", 101, "5", true},
        {"pad 8", "8", "Numpad8", "", 104, "8", true},
        {"pad 9", "9", "Numpad9", "", 105, "9", true},
        {"pad point", ".", "NumpadDecimal", "", 110, ".", true},
        {"German: pad comma", ",", "NumpadDecimal", "", 110, ",", true},
        {"pad plus", "+", "NumpadAdd", "", 0, "+", true},
        // Keys that are nothing to the game nor the name field stay the browser's.
        {"a dead key", "Dead", "BracketLeft", "", 0, "", false},
        {"a key the browser cannot name", "Unidentified", "", "", 0, "", false},
        {"a key under composition", "Process", "KeyA", "", 0, "", false},
        {"AltGr itself", "AltGraph", "AltRight", "", 0, "", false},
        {"the delete character", "\x7F", "", "", 0, "", false},
        {"a control character past ASCII", "\u0085", "KeyA", "", 0, "", false},
        {"a letter and its accent, two characters", "e\u0301", "KeyE", "", 0, "", false},
        {"broken UTF-8", "\xFF", "KeyA", "", 0, "", false},
        {"a cut-off UTF-8 sequence", "\xD1", "KeyS", "", 0, "", false},
        // With Ctrl, Alt or Meta held the key is a browser shortcut.
        {"reload", "r", "KeyR", "c", 0, "", false},
        {"close the tab", "w", "KeyW", "c", 0, "", false},
        {"quit, on a Mac", "q", "KeyQ", "m", 0, "", false},
        {"Russian: Ctrl and the S key", "\u044B", "KeyS", "c", 0, "", false},
        {"back", "ArrowLeft", "ArrowLeft", "a", 0, "", false},
        {"a word left", "ArrowLeft", "ArrowLeft", "c", 0, "", false},
        {"the previous tab", "Tab", "Tab", "sc", 0, "", false},
        {"Ctrl and space", " ", "Space", "c", 0, "", false},
        {"Ctrl and Enter", "Enter", "Enter", "c", 0, "", false},
        {"the page's tools", "F12", "F12", "sc", 0, "", false},
        {"a pad digit with Meta", "8", "Numpad8", "m", 0, "", false},
        // AltGr and the Option key type the character they make, and nothing
        // reaches the game.
        {"German AltGr: at sign", "@", "KeyQ", "", 0, "@", true},
        {"Option: sharp s on the S key", "\u00DF", "KeyS", "a", 0, "\u00DF", true},
        {"AltGr with Alt set: euro", "\u20AC", "KeyE", "a", 0, "\u20AC", true},
        {"Option and Shift: a capital", "\u00C5", "KeyA", "sa", 0, "\u00C5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " (key \"" << c.key << "\", code \"" << c.code
                                        << "\", held \"" << c.mods << "\")");
        const Keystroke k = translateKey(event(c.key, c.code, c.mods));
        EXPECT_EQ(k.vk, c.vk);
        EXPECT_EQ(k.text, c.text);
        EXPECT_EQ(k.keepFromBrowser, c.keep);
    }
}

TEST(WebKeyTranslation, TheGamesCommandsReachItUnderEveryModifierAndTheOtherFunctionKeysStayTheBrowsers) {
    const char* names[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                           "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i)
        for (const char* mods : {"", "s", "c", "a", "m", "sc", "ca", "cm", "scam"}) {
            SCOPED_TRACE(testing::Message() << names[i] << ", held \"" << mods << "\"");
            const Keystroke k = translateKey(event(names[i], names[i], mods));
            const bool shortcut = std::string_view(mods).find_first_of("cam") != std::string::npos;
            const bool reaches = i < 6 || !shortcut;
            EXPECT_EQ(k.vk, reaches ? 112 + i : 0);
            // F7 to F12 reach the game, which does nothing with them, and
            // the browser keeps its own use of them (F11, F12).
            EXPECT_EQ(k.keepFromBrowser, i < 6);
            EXPECT_EQ(k.text, "");
        }
}

TEST(WebKeyTranslation, TheShiftStateIsTheEventsWhateverTheKey) {
    for (const char* key : {"ArrowUp", "s", "F2", "Dead"})
        for (int bits = 0; bits < 32; ++bits) {
            KeyEvent e;
            e.key = key;
            e.code = "KeyS";
            e.shift = bits & 1;
            e.ctrl = bits & 2;
            e.alt = bits & 4;
            e.meta = bits & 8;
            e.capsLock = bits & 16;
            SCOPED_TRACE(testing::Message() << key << ", modifiers " << bits);
            const tk::ShiftState s = translateKey(e).shift;
            EXPECT_EQ(s.shift, e.shift);
            EXPECT_EQ(s.ctrl, e.ctrl);
            EXPECT_EQ(s.alt, e.alt);
            EXPECT_EQ(s.capsLock, e.capsLock);
        }
}

} // namespace

// The real window's keys: each SDL key event becomes the virtual key and
// shift state that the game's key handler compares, whatever Shift, Caps
// Lock, Num Lock or the keyboard layout say.
#include "backends/sdl/SdlKeys.h"
#include "game/controls/KeyTable.h"

#include <gtest/gtest.h>

#include <set>

using tk::sdl::translateKey;

namespace {

// Hand-made SDL key events go through translateKey, and the code and flags that come back are
// compared with fixed tables, so no window or keyboard is needed. keysym() builds each event;
// kGameKeys, kPadArrows and kPadDigits hold the expected codes, and kMods the modifier states they
// are crossed with. kKeyTable is filled from the game's own bindings and serves for the opposite
// check, that a code is one the game does not answer to. The tests share only constant tables, so
// they can run in any order.
SDL_Keysym keysym(SDL_Scancode sc, SDL_Keycode k, Uint16 mod) {
    SDL_Keysym s{};
    s.scancode = sc;
    s.sym = k;
    s.mod = mod;
    return s;
}

// The two SDL codes are kept apart because translation may not treat them as one: the layout test
// below pairs them differently from these tables.
struct Key {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int vk; // the code the game's key table compares, as a plain number
};

// Every key the game answers to, on a US layout.
const Key kGameKeys[] = {
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
    {"F6", SDL_SCANCODE_F6, SDLK_F6, 117},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 112},
    {"F2", SDL_SCANCODE_F2, SDLK_F2, 113},
    {"F3", SDL_SCANCODE_F3, SDLK_F3, 114},
    {"F4", SDL_SCANCODE_F4, SDLK_F4, 115},
    {"F5", SDL_SCANCODE_F5, SDLK_F5, 116},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, 38},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
    {"Z", SDL_SCANCODE_Z, SDLK_z, 90},
    {"S", SDL_SCANCODE_S, SDLK_s, 83},
    {"C", SDL_SCANCODE_C, SDLK_c, 67},
    {"X", SDL_SCANCODE_X, SDLK_x, 88},
    {"P", SDL_SCANCODE_P, SDLK_p, 80},
    {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
    {"pad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
};

// The number pad's arrows: with Num Lock off they are the arrow keys.
const Key kPadArrows[] = {
    {"pad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, 37},
    {"pad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, 38},
    {"pad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, 39},
    {"pad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, 40},
};

// With Num Lock on the same keys are the pad's digits 4, 8, 6 and 2.
const int kPadDigits[] = {100, 104, 102, 98};

// The keys of the game's one table.
std::set<int> keyTable() {
    // As a set, a code bound more than once in the table counts once; only membership matters
    // here.
    std::set<int> keys;
    for (const controls::KeyBinding& k : controls::kKeyTable) keys.insert(k.key);
    return keys;
}
const std::set<int> kKeyTable = keyTable();

// Shift and Caps Lock are expected as separate flags: held together both are true, they do not
// cancel out as they would for a typed letter.
struct Mods {
    const char* name;
    Uint16 mod;
    bool shift, capsLock;
};
// Num Lock is left out because it changes the code of the pad's keys; the tests add KMOD_NUM
// themselves.
const Mods kMods[] = {
    {"none", KMOD_NONE, false, false},
    {"left Shift", KMOD_LSHIFT, true, false},
    {"right Shift", KMOD_RSHIFT, true, false},
    {"Caps Lock", KMOD_CAPS, false, true},
    {"Shift and Caps Lock", KMOD_LSHIFT | KMOD_CAPS, true, true},
};

} // namespace

// 18 keys, 5 modifier states and Num Lock off or on make 180 events. Z must give 90 in all ten of
// its own, so the case of the letter never reaches the code.
TEST(KeyTranslation, EveryGameKeyGivesItsCodeWithAnyShiftCapsOrNumLock) {
    for (const Key& k : kGameKeys)
        for (const Mods& m : kMods)
            for (Uint16 num : {Uint16(KMOD_NONE), Uint16(KMOD_NUM)}) {
                SCOPED_TRACE(testing::Message()
                             << k.name << ", " << m.name << (num ? ", Num Lock on" : ""));
                // KMOD_NUM is a bit of its own, so or-ing it in leaves the Shift and Caps Lock
                // bits as they were.
                const tk::sdl::Keystroke p =
                    translateKey(keysym(k.scancode, k.keycode, m.mod | num));
                EXPECT_EQ(p.vk, k.vk);
                EXPECT_EQ(p.shift.shift, m.shift);
                EXPECT_EQ(p.shift.capsLock, m.capsLock);
                // No state in kMods holds Control or Alt, so either flag set here would come from
                // another modifier's bit.
                EXPECT_FALSE(p.shift.ctrl);
                EXPECT_FALSE(p.shift.alt);
            }
}

TEST(KeyTranslation, PadArrowsSteerWithNumLockOffAndAreDigitsWithItOn) {
    // One index reads kPadArrows and kPadDigits, so both must keep the same order and length. At i
    // = 1, pad 8 gives 38 with Num Lock off and 104 with it on.
    for (int i = 0; i < 4; ++i) {
        const Key& k = kPadArrows[i];
        for (const Mods& m : kMods) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << m.name);
            // Shift does not turn the pad over to digits: with Num Lock off the arrow's code holds
            // for every state in kMods.
            tk::sdl::Keystroke off = translateKey(keysym(k.scancode, k.keycode, m.mod));
            EXPECT_EQ(off.vk, k.vk);
            EXPECT_EQ(off.shift.shift, m.shift);
            EXPECT_EQ(off.shift.capsLock, m.capsLock);
            tk::sdl::Keystroke on = translateKey(keysym(k.scancode, k.keycode, m.mod | KMOD_NUM));
            EXPECT_EQ(on.vk, kPadDigits[i]);
            // A pad digit must match no binding, or typing numbers would steer the game.
            EXPECT_FALSE(kKeyTable.contains(on.vk));
            EXPECT_EQ(on.shift.shift, m.shift);
        }
    }
}

TEST(KeyTranslation, TheRestOfThePadIsTheEditingKeysWithNumLockOff) {
    struct Pad {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        int off, on; // Home, End, Page Up, Page Down, Insert, Delete, Clear
    };
    // Each row pairs the code without Num Lock with the one with it: pad 7 is 36, then 103.
    const Pad pads[] = {
        {SDL_SCANCODE_KP_7, SDLK_KP_7, 36, 103}, {SDL_SCANCODE_KP_1, SDLK_KP_1, 35, 97},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, 33, 105}, {SDL_SCANCODE_KP_3, SDLK_KP_3, 34, 99},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 45, 96},  {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 46, 110},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, 12, 101},
    };
    for (const Pad& p : pads) {
        SCOPED_TRACE(SDL_GetKeyName(p.keycode));
        EXPECT_EQ(translateKey(keysym(p.scancode, p.keycode, KMOD_NONE)).vk, p.off);
        EXPECT_EQ(translateKey(keysym(p.scancode, p.keycode, KMOD_NUM)).vk, p.on);
        // Neither code may be bound, so these seven keys do nothing in the game in either state of
        // Num Lock.
        EXPECT_FALSE(kKeyTable.contains(p.off));
        EXPECT_FALSE(kKeyTable.contains(p.on));
    }
}

TEST(KeyTranslation, LettersFollowTheLayoutsCharacterNotTheKeysPlace) {
    // The keycode is the character the layout puts on the key; the scancode
    // is where the key sits on a US keyboard.
    struct Case {
        const char* layout;
        SDL_Scancode place;
        SDL_Keycode character;
        // Letters found in kGameKeys are written as its numbers, the others as characters; 'A' is
        // 65.
        int vk;
    };
    // Place and character disagree in each row, so a translation by scancode fails: the first row
    // must give 65, where the place alone would give 81 for Q.
    const Case cases[] = {
        {"French: A where US has Q", SDL_SCANCODE_Q, SDLK_a, 'A'},
        {"French: Z where US has W", SDL_SCANCODE_W, SDLK_z, 90},
        {"French: W where US has Z", SDL_SCANCODE_Z, SDLK_w, 'W'},
        {"German: Z where US has Y", SDL_SCANCODE_Y, SDLK_z, 90},
        {"German: Y where US has Z", SDL_SCANCODE_Z, SDLK_y, 'Y'},
        {"Dvorak: S where US has semicolon", SDL_SCANCODE_SEMICOLON, SDLK_s, 83},
        {"Dvorak: P where US has R", SDL_SCANCODE_R, SDLK_p, 80},
        {"Dvorak: C where US has I", SDL_SCANCODE_I, SDLK_c, 67},
        {"Dvorak: X where US has B", SDL_SCANCODE_B, SDLK_x, 88},
    };
    for (const Case& c : cases)
        for (Uint16 mod : {Uint16(KMOD_NONE), Uint16(KMOD_RSHIFT | KMOD_CAPS)})
            EXPECT_EQ(translateKey(keysym(c.place, c.character, mod)).vk, c.vk) << c.layout;
}

TEST(KeyTranslation, ControlAndAltAreTheirOwnFlags) {
    struct Case {
        Uint16 mod;
        bool ctrl, alt;
    };
    // The left and right keys are separate bits in SDL but must set the same flag, and right Alt
    // must not set ctrl as well.
    for (const Case& c : {Case{KMOD_LCTRL, true, false}, Case{KMOD_RCTRL, true, false},
                          Case{KMOD_LALT, false, true}, Case{KMOD_RALT, false, true}}) {
        const tk::sdl::Keystroke p = translateKey(keysym(SDL_SCANCODE_S, SDLK_s, c.mod));
        // Control must not turn S into a control character: the code stays 83.
        EXPECT_EQ(p.vk, 83) << c.mod;
        EXPECT_EQ(p.shift.ctrl, c.ctrl) << c.mod;
        EXPECT_EQ(p.shift.alt, c.alt) << c.mod;
        EXPECT_FALSE(p.shift.shift) << c.mod;
        EXPECT_FALSE(p.shift.capsLock) << c.mod;
    }
}

// Alt+Enter and F11 switch between full screen and a window: the window's
// own, never the game's, so the name entry does not take Enter while Alt is
// held. Enter with Ctrl or the logo key, and F11 with a modifier but Shift,
// are left as they were.
TEST(KeyTranslation, AltEnterAndF11SwitchTheScreenAndReachNoGame) {
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        Uint16 mod;
        bool switches;
        int vk; // what the game hears
    };
    const Case cases[] = {
        {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true, 0},
        {"right Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, true, 0},
        {"Alt+pad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT | KMOD_NUM, true, 0},
        {"Shift+Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, true, 0},
        {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, true, 0},
        {"F11 with Caps and Num Lock", SDL_SCANCODE_F11, SDLK_F11, KMOD_CAPS | KMOD_NUM, true, 0},
        {"Shift+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_RSHIFT, true, 0},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false, 13},
        {"Ctrl+Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, false, 13},
        {"logo+Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LGUI, false, 13},
        {"Ctrl+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, false, 122},
        {"Alt+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LALT, false, 122},
        {"Alt+F1 still starts a game", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, false, 112},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, false, 123},
    };
    for (const Case& c : cases) {
        const tk::sdl::Keystroke k = translateKey(keysym(c.scancode, c.keycode, c.mod));
        EXPECT_EQ(k.switchesScreen, c.switches) << c.name;
        EXPECT_EQ(k.vk, c.vk) << c.name;
    }
    // Swallowed by the window, F11 and Enter must mean nothing to the game
    // either: a command on one of them would never be heard.
    EXPECT_FALSE(kKeyTable.contains(122));
    EXPECT_FALSE(kKeyTable.contains(13));
}

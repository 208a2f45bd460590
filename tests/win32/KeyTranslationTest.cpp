// The Windows window's keys: each key message becomes the code the game's key
// handler compares, with the message's own shift state, the number pad going
// by Num Lock as on the desktop, and the keys held with Alt shared out
// between the game and the system as the game's key table says.
#include "backends/win32/input/WinKeys.h"
#include "game/controls/KeyTable.h"

#include <gtest/gtest.h>

using tk::win32::KeyMessage;
using tk::win32::Keystroke;
using tk::win32::translateKey;
namespace vk = tk::vk;

namespace {

// Windows' own codes, as the system sends them.
constexpr int VK_CLEAR = 0x0C, VK_SHIFT = 0x10, VK_MENU = 0x12, VK_LWIN = 0x5B;
constexpr int VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_DECIMAL = 0x6E, VK_F13 = 0x7C;
constexpr int VK_NUMLOCK = 0x90, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_OEM_1 = 0xBA;

const std::function<bool(int)> kGameOwns = controls::ownedEvenWithModifiers;

KeyMessage key(int virtualKey, int scanCode = 0, bool extended = false) {
    KeyMessage m;
    m.virtualKey = virtualKey;
    m.scanCode = scanCode;
    m.extended = extended;
    return m;
}

struct Case {
    const char* name;
    KeyMessage message;
    int vk; // what the game hears, as a plain number
};

KeyMessage withNumLock(KeyMessage m) {
    m.numLock = true;
    return m;
}

// Letters, digits and the function keys pass as Windows names them.
const Case kPlainKeys[] = {
    {"A", key('A', 0x1E), 65},
    {"P", key('P', 0x19), 80},
    {"Z", key('Z', 0x2C), 90},
    {"S", key('S', 0x1F), 83},
    {"X", key('X', 0x2D), 88},
    {"C", key('C', 0x2E), 67},
    {"0", key('0', 0x0B), 48},
    {"9", key('9', 0x0A), 57},
    {"F1", key(112, 0x3B), 112},
    {"F4", key(115, 0x3E), 115},
    {"F6", key(117, 0x40), 117},
    {"F12", key(123, 0x58), 123},
    {"Escape", key(27, 0x01), 27},
    {"Return", key(13, 0x1C), 13},
    {"pad Enter", key(13, 0x1C, true), 13},
    {"Space", key(32, 0x39), 32},
    {"Backspace", key(8, 0x0E), 8},
    {"Tab", key(9, 0x0F), 9},
    {"Pause", key(19, 0x45), 19},
    {"Caps Lock", key(20, 0x3A), 20},
    {"Shift", key(VK_SHIFT, 0x2A), 16},
    {"left Shift by side", key(VK_LSHIFT, 0x2A), 16},
    {"right Shift by side", key(VK_RSHIFT, 0x36), 16},
    {"left Ctrl by side", key(VK_LCONTROL, 0x1D), 17},
    {"right Ctrl by side", key(VK_RCONTROL, 0x1D, true), 17},
    {"left Alt by side", key(VK_LMENU, 0x38), 18},
    {"right Alt by side", key(VK_RMENU, 0x38, true), 18},
    // Keys the toolkit has no code for are not heard at all.
    {"F13", key(VK_F13, 0x64), 0},
    {"the Windows key", key(VK_LWIN, 0x5B, true), 0},
    {"the semicolon key", key(VK_OEM_1, 0x27), 0},
    {"Num Lock itself", key(VK_NUMLOCK, 0x45, true), 0},
    {"pad *", key(VK_MULTIPLY, 0x37), 0},
};

// The arrows' own block (extended) is the arrows whatever Num Lock says; the
// pad at the same places is the arrows with Num Lock off and its own digits
// with it on. With Num Lock on and Shift held Windows names the arrow, but
// the desktop and the game go by Num Lock: still the digit.
const Case kArrowsAndPad[] = {
    {"Left", key(vk::Left, 0x4B, true), 37},
    {"Up", key(vk::Up, 0x48, true), 38},
    {"Right", key(vk::Right, 0x4D, true), 39},
    {"Down", key(vk::Down, 0x50, true), 40},
    {"Left, Num Lock on", withNumLock(key(vk::Left, 0x4B, true)), 37},
    {"Down, Num Lock on", withNumLock(key(vk::Down, 0x50, true)), 40},
    {"Home", key(vk::Home, 0x47, true), 36},
    {"Delete", withNumLock(key(vk::Delete, 0x53, true)), 46},
    {"Insert", withNumLock(key(vk::Insert, 0x52, true)), 45},
    {"pad 4, Num Lock off", key(vk::Left, 0x4B), 37},
    {"pad 8, Num Lock off", key(vk::Up, 0x48), 38},
    {"pad 6, Num Lock off", key(vk::Right, 0x4D), 39},
    {"pad 2, Num Lock off", key(vk::Down, 0x50), 40},
    {"pad 7, Num Lock off", key(vk::Home, 0x47), 36},
    {"pad 3, Num Lock off", key(vk::Next, 0x51), 34},
    {"pad 0, Num Lock off", key(vk::Insert, 0x52), 45},
    {"pad 5, Num Lock off", key(VK_CLEAR, 0x4C), 12},
    {"pad point, Num Lock off", key(vk::Delete, 0x53), 46},
    {"pad 4, Num Lock on", withNumLock(key(VK_NUMPAD0 + 4, 0x4B)), 100},
    {"pad 8, Num Lock on", withNumLock(key(VK_NUMPAD0 + 8, 0x48)), 104},
    {"pad 6, Num Lock on", withNumLock(key(VK_NUMPAD0 + 6, 0x4D)), 102},
    {"pad 2, Num Lock on", withNumLock(key(VK_NUMPAD0 + 2, 0x50)), 98},
    {"pad 5, Num Lock on", withNumLock(key(VK_NUMPAD0 + 5, 0x4C)), 101},
    {"pad 0, Num Lock on", withNumLock(key(VK_NUMPAD0, 0x52)), 96},
    {"pad point, Num Lock on", withNumLock(key(VK_DECIMAL, 0x53)), 110},
    {"pad 4 with Shift, Num Lock on", withNumLock(key(vk::Left, 0x4B)), 100},
    {"pad 8 with Shift, Num Lock on", withNumLock(key(vk::Up, 0x48)), 104},
    {"pad point with Shift, Num Lock on", withNumLock(key(vk::Delete, 0x53)), 110},
    // Typed by a program rather than a keyboard: no place, Windows' key.
    {"pad 4 sent without a place", withNumLock(key(VK_NUMPAD0 + 4, 0)), 100},
    {"an arrow sent without a place", key(vk::Left, 0), 37},
};

class PlainKeys : public testing::TestWithParam<Case> {};

TEST_P(PlainKeys, GiveTheGamesCodeAndNothingToTheSystem) {
    const Case& c = GetParam();
    const Keystroke k = translateKey(c.message, kGameOwns);
    EXPECT_EQ(k.vk, c.vk) << c.name;
    EXPECT_FALSE(k.toSystem) << c.name;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string out;
    for (const char* p = info.param.name; *p; ++p)
        out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Keys, PlainKeys, testing::ValuesIn(kPlainKeys), caseName);
INSTANTIATE_TEST_SUITE_P(ArrowsAndPad, PlainKeys, testing::ValuesIn(kArrowsAndPad), caseName);

// Every key of the number pad by its place, written out apart from the
// backend's own table, in the three states a player meets: Num Lock off (the
// pad's arrows and the like), on (its digits), and on with Shift held, where
// Windows names the arrow again but the game still hears the digit.
struct PadPlace {
    const char* name;
    int scanCode;
    int withoutNumLock; // what Windows sends, and the game hears, with Num Lock off
    int digit;          // what the game hears with Num Lock on
};
const PadPlace kPadPlaces[] = {
    {"pad 7", 0x47, 36, 103}, {"pad 8", 0x48, 38, 104}, {"pad 9", 0x49, 33, 105},
    {"pad 4", 0x4B, 37, 100}, {"pad 5", 0x4C, 12, 101}, {"pad 6", 0x4D, 39, 102},
    {"pad 1", 0x4F, 35, 97},  {"pad 2", 0x50, 40, 98},  {"pad 3", 0x51, 34, 99},
    {"pad 0", 0x52, 45, 96},  {"pad point", 0x53, 46, 110},
};

TEST(WinKeys, EveryPadKeyGoesByNumLockInAllThreeStates) {
    for (const PadPlace& p : kPadPlaces) {
        EXPECT_EQ(translateKey(key(p.withoutNumLock, p.scanCode), kGameOwns).vk, p.withoutNumLock)
            << p.name << ", Num Lock off";
        EXPECT_EQ(translateKey(withNumLock(key(p.digit, p.scanCode)), kGameOwns).vk, p.digit)
            << p.name << ", Num Lock on";
        KeyMessage shifted = withNumLock(key(p.withoutNumLock, p.scanCode));
        shifted.shift = true;
        EXPECT_EQ(translateKey(shifted, kGameOwns).vk, p.digit)
            << p.name << ", Num Lock on with Shift";
    }
    // Pad minus and plus lie between them and are no key of the game's in
    // any state.
    for (const int scan : {0x4A, 0x4E}) {
        const int windowsKey = scan == 0x4A ? 0x6D : 0x6B;
        for (const bool numLock : {false, true}) {
            KeyMessage m = key(windowsKey, scan);
            m.numLock = numLock;
            EXPECT_EQ(translateKey(m, kGameOwns).vk, 0) << "scan code " << scan;
        }
    }
}

TEST(WinKeys, TheShiftStateIsTheMessagesOwn) {
    KeyMessage m = key('S', 0x1F);
    m.shift = true;
    m.capsLock = true;
    Keystroke k = translateKey(m, kGameOwns);
    EXPECT_EQ(k.vk, 'S') << "letters are their capitals whatever Shift says";
    EXPECT_TRUE(k.shift.shift);
    EXPECT_TRUE(k.shift.capsLock);
    EXPECT_FALSE(k.shift.ctrl);
    EXPECT_FALSE(k.shift.alt);

    m = key('P', 0x19);
    m.rightCtrl = true;
    k = translateKey(m, kGameOwns);
    EXPECT_EQ(k.vk, 'P') << "Ctrl with a key is the game's, as on the desktop";
    EXPECT_TRUE(k.shift.ctrl);
    EXPECT_FALSE(k.shift.shift);
    EXPECT_FALSE(k.toSystem);
}

TEST(WinKeys, AltGrsCtrlIsTheSystemsNotThePlayers) {
    // AltGr+E on a German layout: Windows holds the left Ctrl for it.
    KeyMessage m = key('E', 0x12);
    m.leftCtrl = true;
    m.rightAlt = true;
    Keystroke k = translateKey(m, kGameOwns);
    EXPECT_EQ(k.vk, 'E');
    EXPECT_FALSE(k.shift.ctrl);
    EXPECT_FALSE(k.shift.alt);
    EXPECT_FALSE(k.toSystem);

    // The right Ctrl held as well is the player's own.
    m.rightCtrl = true;
    k = translateKey(m, kGameOwns);
    EXPECT_TRUE(k.shift.ctrl);
    EXPECT_FALSE(k.shift.alt);

    // On a layout without AltGr the right Alt is Alt, and the key the system's.
    m = key('X', 0x2D);
    m.system = true;
    m.rightAlt = true;
    k = translateKey(m, kGameOwns);
    EXPECT_TRUE(k.shift.alt);
    EXPECT_EQ(k.vk, 0);
    EXPECT_TRUE(k.toSystem);
}

struct SystemCase {
    const char* name;
    int virtualKey;
    int scanCode;
    bool alt; // held; without it a system key is F10
    int vk;   // what the game hears
    bool toSystem;
};

// WM_SYSKEYDOWN: what Windows would do with the key, and what the game hears.
const SystemCase kSystemKeys[] = {
    // The game's own commands on the function keys are kept from the system.
    {"Alt+F1 starts the red worm", 112, 0x3B, true, 112, false},
    {"Alt+F2", 113, 0x3C, true, 113, false},
    {"Alt+F3", 114, 0x3D, true, 114, false},
    {"Alt+F5 opens the help", 116, 0x3F, true, 116, false},
    {"Alt+F6 quits", 117, 0x40, true, 117, false},
    // Alt+F4 closes the window, which quits as Escape does: never a game of two.
    {"Alt+F4 closes the window", 115, 0x3E, true, 0, true},
    // F10 and Alt alone would open the window's menu and take the keys.
    {"F10", 121, 0x44, false, 121, false},
    {"Alt alone", VK_MENU, 0x38, true, 18, false},
    {"Alt alone by side", VK_LMENU, 0x38, true, 18, false},
    {"Shift with Alt held", VK_SHIFT, 0x2A, true, 16, false},
    // The rest are the system's, as a browser keeps its shortcuts.
    {"Alt+Space opens the window's menu", 32, 0x39, true, 0, true},
    {"Alt+Escape goes to the next window", 27, 0x01, true, 0, true},
    {"Alt+Left", vk::Left, 0x4B, true, 0, true},
    {"Alt+X", 'X', 0x2D, true, 0, true},
    {"Alt+P", 'P', 0x19, true, 0, true},
    {"Alt+F10", 121, 0x44, true, 0, true},
    {"Alt+F12", 123, 0x58, true, 0, true},
    {"Alt with a key without a code", VK_OEM_1, 0x27, true, 0, true},
};

TEST(WinKeys, KeysHeldWithAltAreSharedAsTheKeyTableSays) {
    for (const SystemCase& c : kSystemKeys) {
        KeyMessage m = key(c.virtualKey, c.scanCode);
        m.system = true;
        m.leftAlt = c.alt;
        const Keystroke k = translateKey(m, kGameOwns);
        EXPECT_EQ(k.vk, c.vk) << c.name;
        EXPECT_EQ(k.toSystem, c.toSystem) << c.name;
        if (k.vk != 0) {
            EXPECT_EQ(k.shift.alt, c.alt) << c.name;
        }
    }
}

TEST(WinKeys, EveryKeyTheGameOwnsWithAltReachesItButF4) {
    for (const controls::KeyBinding& b : controls::kKeyTable) {
        KeyMessage m = key(b.key);
        m.system = true;
        m.leftAlt = true;
        const Keystroke k = translateKey(m, kGameOwns);
        const bool game = b.evenWithModifiers && b.key != vk::F4;
        EXPECT_EQ(k.vk, game ? b.key : 0) << b.key;
        EXPECT_EQ(k.toSystem, !game) << b.key;
    }
}

TEST(WinKeys, WithoutTheGamesAnswerAltWithAKeyIsTheSystems) {
    KeyMessage m = key(112, 0x3B);
    m.system = true;
    m.leftAlt = true;
    const Keystroke k = translateKey(m, nullptr);
    EXPECT_EQ(k.vk, 0);
    EXPECT_TRUE(k.toSystem);
}

// Alt+Enter switches between full screen and a window: neither the game
// (the name entry would take the Enter) nor the system (which would beep for
// a menu the window has not) hears it; held, it switches once. Enter with
// AltGr or Ctrl held, and F11, are as they were.
TEST(WinKeys, AltEnterSwitchesTheScreenOncePerPressAndReachesNoOne) {
    struct Case {
        const char* name;
        KeyMessage message;
        bool switches;
        int vk; // what the game hears
        bool toSystem;
    };
    auto alt = [](KeyMessage m) {
        m.system = true;
        m.leftAlt = true;
        return m;
    };
    KeyMessage held = alt(key(13, 0x1C));
    held.repeat = true;
    KeyMessage rightAlt = key(13, 0x1C);
    rightAlt.system = true;
    rightAlt.rightAlt = true;
    KeyMessage altGr = rightAlt;
    altGr.leftCtrl = true;
    KeyMessage ctrlAlt = alt(key(13, 0x1C));
    ctrlAlt.leftCtrl = true;
    ctrlAlt.rightCtrl = true;
    const Case cases[] = {
        {"Alt+Enter", alt(key(13, 0x1C)), true, 0, false},
        {"Alt+pad Enter", alt(key(13, 0x1C, true)), true, 0, false},
        {"right Alt+Enter", rightAlt, true, 0, false},
        {"Alt+Enter held", held, false, 0, false},
        {"Enter", key(13, 0x1C), false, 13, false},
        {"AltGr+Enter types no Alt", altGr, false, 13, false},
        {"Ctrl+Alt+Enter", ctrlAlt, false, 0, true},
        {"F11", key(122, 0x57), false, 122, false},
        {"Alt+F11", alt(key(122, 0x57)), false, 0, true},
    };
    for (const Case& c : cases) {
        const Keystroke k = translateKey(c.message, kGameOwns);
        EXPECT_EQ(k.switchesScreen, c.switches) << c.name;
        EXPECT_EQ(k.vk, c.vk) << c.name;
        EXPECT_EQ(k.toSystem, c.toSystem) << c.name;
    }
    EXPECT_FALSE(controls::commandFor(vk::Return));
}

} // namespace

#include "backends/win32/input/WinKeys.h"

#include "engine/toolkit/CodePage.h"

namespace tk::win32 {

namespace {

// The number pad's own codes with Num Lock on, and its 5 with it off.
constexpr int kClear = 12;
constexpr int kNumpad0 = 96;
constexpr int kDecimal = 110;

// Windows' left and right modifier codes, which the toolkit does not tell apart.
constexpr int kLeftShift = 0xA0, kRightShift = 0xA1;
constexpr int kLeftControl = 0xA2, kRightControl = 0xA3;
constexpr int kLeftMenu = 0xA4, kRightMenu = 0xA5;

// A key of the number pad by its place (its scan code, never extended): what
// it is with Num Lock off and on.
struct PadKey {
    int scanCode;
    int withoutNumLock;
    int withNumLock;
};
constexpr PadKey kPad[] = {
    {0x52, vk::Insert, kNumpad0},    {0x4F, vk::End, kNumpad0 + 1},  {0x50, vk::Down, kNumpad0 + 2},
    {0x51, vk::Next, kNumpad0 + 3},  {0x4B, vk::Left, kNumpad0 + 4}, {0x4C, kClear, kNumpad0 + 5},
    {0x4D, vk::Right, kNumpad0 + 6}, {0x47, vk::Home, kNumpad0 + 7}, {0x48, vk::Up, kNumpad0 + 8},
    {0x49, vk::Prior, kNumpad0 + 9}, {0x53, vk::Delete, kDecimal},
};

// The keys the toolkit knows by name, as Windows gives them.
constexpr int kNamedKeys[] = {
    vk::Escape, vk::Return, vk::Space, vk::Back,    vk::Tab,   vk::Left,    vk::Up,
    vk::Right,  vk::Down,   vk::Home,  vk::End,     vk::Prior, vk::Next,    vk::Insert,
    vk::Delete, kClear,     vk::Shift, vk::Control, vk::Menu,  vk::Capital, vk::Pause,
};

// The pad's key at this place: Windows says the arrow while Shift is held
// with Num Lock on, the desktop the digit, and the game goes by Num Lock.
int padKey(const KeyMessage& m) {
    if (m.extended) return 0;
    for (const PadKey& p : kPad)
        if (p.scanCode == m.scanCode &&
            (m.virtualKey == p.withoutNumLock || m.virtualKey == p.withNumLock))
            return m.numLock ? p.withNumLock : p.withoutNumLock;
    return 0;
}

int virtualKey(const KeyMessage& m) {
    const int k = m.virtualKey;
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return k;
    if (k >= vk::F1 && k <= vk::F12) return k;
    if (int pad = padKey(m)) return pad;
    if ((k >= kNumpad0 && k <= kNumpad0 + 9) || k == kDecimal) return k;
    if (k == kLeftShift || k == kRightShift) return vk::Shift;
    if (k == kLeftControl || k == kRightControl) return vk::Control;
    if (k == kLeftMenu || k == kRightMenu) return vk::Menu;
    for (int named : kNamedKeys)
        if (k == named) return k;
    return 0;
}

bool isModifier(int k) {
    return k == vk::Shift || k == vk::Control || k == vk::Menu;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

Keystroke translateKey(const KeyMessage& m, const std::function<bool(int vk)>& ownsShortcutKey) {
    Keystroke out;
    // AltGr is the right Alt with a Ctrl the system adds: the player holds
    // neither Ctrl nor Alt, and only the other ones count.
    const bool altGr = m.rightAlt && m.leftCtrl;
    const bool ctrl = altGr ? m.rightCtrl : (m.leftCtrl || m.rightCtrl);
    const bool alt = altGr ? m.leftAlt : (m.leftAlt || m.rightAlt);
    out.shift = ShiftState{m.shift, ctrl, alt, m.capsLock};
    const int k = virtualKey(m);
    // Alt+Enter is the window's: once a press, and no one else's, held or not.
    if (m.system && alt && !ctrl && k == vk::Return) {
        out.switchesScreen = !m.repeat;
        return out;
    }
    if (!m.system || !alt || isModifier(k)) {
        // A plain key, F10 (the window's menu on the system's side), or a
        // modifier (Alt alone, which would open it as well): all the game's.
        out.vk = k;
        return out;
    }
    if (k != vk::F4 && k != 0 && ownsShortcutKey && ownsShortcutKey(k)) {
        out.vk = k;
        return out;
    }
    out.toSystem = true;
    return out;
}

std::string TypedText::unit(char16_t u) {
    char32_t c = u;
    if (u >= 0xD800 && u <= 0xDBFF) {
        high_ = u;
        return {};
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
        const char16_t high = high_;
        high_ = 0;
        if (!high) return {};
        c = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(u) - 0xDC00);
    } else {
        high_ = 0;
    }
    std::string text;
    appendUtf8(text, c);
    if (!codePageHolds(text)) return {};
    return text;
}

} // namespace tk::win32

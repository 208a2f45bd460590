#include "backends/web/keys/WebKeys.h"

#include "engine/toolkit/CodePage.h"

namespace tk::web {

namespace {

// The number pad's own keys with Num Lock on.
constexpr int kClear = 12; // the pad's 5 with Num Lock off
constexpr int kNumpad0 = 96;
constexpr int kDecimal = 110;

struct KeyPair {
    std::string_view name;
    int vk;
};

// With Num Lock on the pad types its digits, and the key's place tells them
// from the main row's. With it off the browser already names the arrow or
// editing key, which the named keys below take.
constexpr KeyPair kPadWithNumLock[] = {
    {"Numpad0", kNumpad0},     {"Numpad1", kNumpad0 + 1},   {"Numpad2", kNumpad0 + 2},
    {"Numpad3", kNumpad0 + 3}, {"Numpad4", kNumpad0 + 4},   {"Numpad5", kNumpad0 + 5},
    {"Numpad6", kNumpad0 + 6}, {"Numpad7", kNumpad0 + 7},   {"Numpad8", kNumpad0 + 8},
    {"Numpad9", kNumpad0 + 9}, {"NumpadDecimal", kDecimal},
};

constexpr KeyPair kNamedKeys[] = {
    {"Escape", vk::Escape},  {"Enter", vk::Return},
    {" ", vk::Space},        {"Backspace", vk::Back},
    {"Tab", vk::Tab},        {"ArrowLeft", vk::Left},
    {"ArrowUp", vk::Up},     {"ArrowRight", vk::Right},
    {"ArrowDown", vk::Down}, {"Home", vk::Home},
    {"End", vk::End},        {"PageUp", vk::Prior},
    {"PageDown", vk::Next},  {"Insert", vk::Insert},
    {"Delete", vk::Delete},  {"Clear", kClear},
    {"Shift", vk::Shift},    {"Control", vk::Control},
    {"Alt", vk::Menu},       {"CapsLock", vk::Capital},
    {"Pause", vk::Pause},    {"F1", vk::F1},
    {"F2", vk::F2},          {"F3", vk::F3},
    {"F4", vk::F4},          {"F5", vk::F5},
    {"F6", vk::F6},          {"F7", vk::F7},
    {"F8", vk::F8},          {"F9", vk::F9},
    {"F10", vk::F10},        {"F11", vk::F11},
    {"F12", vk::F12},
};

template <std::size_t N> int lookUp(const KeyPair (&table)[N], std::string_view name) {
    for (const KeyPair& p : table)
        if (p.name == name) return p.vk;
    return 0;
}

// The one character a key types, or 0 where its name is a word ("Enter",
// "Dead"), more than one character or a control character.
char32_t printableCharacter(std::string_view key) {
    if (key.empty()) return 0;
    std::size_t n = 0;
    const char32_t c = decodeUtf8(key, n);
    const bool broken = c == U'\uFFFD' && n == 1;
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    return broken || control || n != key.size() ? 0 : c;
}

// A letter or digit by the key's place: "KeyS" is S, "Digit4" is 4.
int letterOrDigitAt(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return code[3];
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return code[5];
    return 0;
}

int virtualKey(std::string_view key, std::string_view code, char32_t c) {
    if (c != 0)
        if (int pad = lookUp(kPadWithNumLock, code)) return pad;
    if (int named = lookUp(kNamedKeys, key)) return named;
    if (c >= 'a' && c <= 'z') return vk::letter(static_cast<char>(c));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<int>(c);
    if (c >= 0x80) return letterOrDigitAt(code);
    return 0;
}

// The keys the game or its name field act on, the form's own commands
// among them. Every other key still reaches the game, which does nothing
// with it, and the browser's own action stays: F11 for full screen, F12 for
// its tools, Tab to the page's buttons.
bool isOwnedKey(int k, const std::function<bool(int vk)>& ownsShortcutKey) {
    switch (k) {
    case vk::Escape:
    case vk::Return:
    case vk::Space:
    case vk::Back:
    case vk::Left:
    case vk::Up:
    case vk::Right:
    case vk::Down:
        return true;
    default:
        return k != 0 && ownsShortcutKey && ownsShortcutKey(k);
    }
}

// Pressing a modifier is no shortcut, even while another is held.
bool isModifier(int k) {
    return k == vk::Shift || k == vk::Control || k == vk::Menu;
}

} // namespace

Keystroke translateKey(const KeyEvent& e, const std::function<bool(int vk)>& ownsShortcutKey) {
    Keystroke out;
    out.shift = ShiftState{e.shift, e.ctrl, e.alt, e.capsLock};
    const char32_t c = printableCharacter(e.key);
    const int k = virtualKey(e.key, e.code, c);
    const bool shortcut = e.ctrl || e.alt || e.meta;
    out.vk = !shortcut || isModifier(k) || (ownsShortcutKey && ownsShortcutKey(k)) ? k : 0;
    // Alt alone may be AltGr, or the Option key, which type characters.
    if (c != 0 && !e.ctrl && !e.meta) out.text = e.key;
    out.keepFromBrowser = isOwnedKey(out.vk, ownsShortcutKey) || !out.text.empty();
    return out;
}

} // namespace tk::web

/*
 * Turns the kept screen state into a small key=value text and back, and fits a kept window onto
 * the screens at hand. Reading is all or nothing: the first line that breaks a rule ends it with
 * an error and no settings, so a caller never gets half a state. Placing is a separate step that
 * knows nothing of the text; parsing checks a window only against fixed limits, not against real
 * screens.
 */
#include "engine/toolkit/KeptScreen.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace tk {

// The window's numbers are written unchecked, so they must already lie within the kMinKept and
// kMaxKept limits, or parseKeptScreen will refuse the whole text.
std::string formatKeptScreen(const KeptScreen& kept) {
    std::string out = "# Vindle 4's screen as the player last had it (Alt+Enter switches)\n";
    out += kept.fullScreen ? "screen=full\n" : "screen=window\n";
    if (const std::optional<Rect>& w = kept.window)
        out += "window=" + std::to_string(w->x) + ',' + std::to_string(w->y) + ',' +
               std::to_string(w->w) + ',' + std::to_string(w->h) + '\n';
    return out;
}

namespace {

// A whole number between lo and hi, nothing before or after it.
bool number(std::string_view s, int lo, int hi, int& out) {
    if (s.empty()) return false;
    const char* first = s.data();
    if (*first == '+') return false;
    std::int64_t v = 0;
    // from_chars skips no blanks and stops at the first character that is not a digit, so
    // comparing end with the end of the text refuses "12 " and "12x". Reading into 64 bits lets
    // the range test run before the value is narrowed to int.
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

bool windowRect(std::string_view s, Rect& r) {
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The last number takes all that is left, so a fifth value fails: in "0,0,640,480,5" it
        // would be "480,5", which is no whole number.
        const std::size_t comma = i < 3 ? s.find(',') : s.size();
        if (comma == std::string_view::npos) return false;
        const bool side = i >= 2;
        if (!number(s.substr(0, comma), side ? kMinKeptSide : -kMaxKeptPosition,
                    side ? kMaxKeptSide : kMaxKeptPosition, v[i]))
            return false;
        s.remove_prefix(std::min(s.size(), comma + 1));
    }
    r = {v[0], v[1], v[2], v[3]};
    return true;
}

ReadKeptScreen broken(std::string why) {
    ReadKeptScreen out;
    out.error = std::move(why);
    return out;
}

} // namespace

ReadKeptScreen parseKeptScreen(std::string_view text) {
    KeptScreen kept;
    bool sawScreen = false, sawWindow = false;
    int lineNumber = 0;
    // Saved again by a Windows editor, the text may start with UTF-8's mark
    // and its last line have no end.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        ++lineNumber;
        // With no line end left, find gives npos and min makes it the rest of the text, so an
        // unended last line is read like the others.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string at = "line " + std::to_string(lineNumber);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        // Without a '=' the key is the whole line; the eq tests below then send a bare "screen" to
        // the error branch.
        const std::string_view key = line.substr(0, eq), value = eq == std::string_view::npos
                                                                     ? std::string_view{}
                                                                     : line.substr(eq + 1);
        if (key == "screen" && eq != std::string_view::npos) {
            if (sawScreen) return broken(at + " says the screen a second time");
            sawScreen = true;
            if (value == "full")
                kept.fullScreen = true;
            else if (value == "window")
                kept.fullScreen = false;
            else
                return broken(at + ": the screen is neither full nor window");
        } else if (key == "window" && eq != std::string_view::npos) {
            if (sawWindow) return broken(at + " says the window a second time");
            sawWindow = true;
            Rect r;
            if (!windowRect(value, r))
                return broken(at + ": the window is not X,Y,WIDTH,HEIGHT of a size from " +
                              std::to_string(kMinKeptSide) + " to " + std::to_string(kMaxKeptSide) +
                              " pixels");
            kept.window = r;
        } else {
            return broken(at + " is no setting of the game's");
        }
    }
    // The count stays 0 only when no text was left after the mark; a text of comments alone gets
    // the other message.
    if (!sawScreen) return broken(lineNumber == 0 ? "it is empty" : "it says no screen");
    ReadKeptScreen out;
    out.kept = kept;
    return out;
}

Rect placeOnScreens(const Rect& window, const std::vector<Rect>& screens) {
    if (screens.empty()) return window;
    const Rect* best = nullptr;
    std::int64_t bestArea = 0;
    for (const Rect& s : screens) {
        if (s.empty()) continue;
        if (s.covers(window)) return window;
        const Rect o = s.intersect(window);
        const std::int64_t area = o.empty() ? 0 : std::int64_t(o.w) * o.h;
        // Strictly greater, so of two equal overlaps the earlier screen wins.
        if (area > bestArea) {
            bestArea = area;
            best = &s;
        }
    }
    Rect r = window;
    if (!best) {
        for (const Rect& s : screens)
            if (!s.empty()) {
                best = &s;
                break;
            }
        if (!best) return window;
        r.w = std::min(r.w, best->w);
        r.h = std::min(r.h, best->h);
        r.x = best->x + (best->w - r.w) / 2;
        r.y = best->y + (best->h - r.h) / 2;
        return r;
    }
    // Shrinking comes first: it keeps clamp's upper bound from falling below its lower one. On a
    // screen from 0 to 1920, a window 800 wide at 1500 moves to 1120.
    r.w = std::min(r.w, best->w);
    r.h = std::min(r.h, best->h);
    r.x = std::clamp(r.x, best->x, best->x + best->w - r.w);
    r.y = std::clamp(r.y, best->y, best->y + best->h - r.h);
    return r;
}

} // namespace tk

#pragma once
// How the player last had the game's screen, kept from one start to the
// next beside the high-score table: full screen or an ordinary window, and
// where that window stood. Plain C++: the text of the settings file, its
// reading, and where a kept window may go on the screens there are now.
#include "engine/toolkit/Canvas.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

struct KeptScreen {
    bool fullScreen = true;
    // The ordinary window's client area on the desktop, in the desktop's
    // pixels; none until there has been one.
    std::optional<Rect> window;
    friend bool operator==(const KeptScreen&, const KeptScreen&) = default;
};

// What a kept window may be: a side of kMinKeptSide to kMaxKeptSide pixels,
// a corner within kMaxKeptPosition of the desktop's origin either way.
inline constexpr int kMinKeptSide = 64;
inline constexpr int kMaxKeptSide = 16384;
inline constexpr int kMaxKeptPosition = 32767;
// The file is a few lines; anything much longer is none of ours.
inline constexpr std::size_t kMaxKeptScreenBytes = 1024;

// The settings file's text:
//   # a comment line
//   screen=full            or screen=window
//   window=X,Y,WIDTH,HEIGHT  (only once there has been a window)
std::string formatKeptScreen(const KeptScreen& kept);

struct ReadKeptScreen {
    std::optional<KeptScreen> kept; // none: the file is not one of ours
    std::string error;              // then why, in a few words
};
// The file's text read strictly: lines ended by LF or CR LF (the last may
// have no end; UTF-8's mark may stand first), blank lines and lines starting
// with # skipped, screen= once and window= at most once, no other line. A
// text that is anything else is not kept at all.
ReadKeptScreen parseKeptScreen(std::string_view text);

// Where a kept window goes on the screens there are now (their usable
// areas, the first the main one): where it was, when it lies wholly on one;
// else moved onto the screen it overlaps most, made smaller where it is
// larger; on the main screen, centred, when it overlaps none. With no
// screen known, where it was.
Rect placeOnScreens(const Rect& window, const std::vector<Rect>& screens);

} // namespace tk

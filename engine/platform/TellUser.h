// The seam of telling the user: the lines the game has for the player
// outside its window (the message box's text, the start-up's complaints).
//
// A backend implements tellUser: the line, without its end, goes whole to
// the platform's own channel for a program's messages and is never lost
// half-written. On a POSIX desktop that is standard error, one write per
// line; in the page, the browser's console. A Windows program without a
// console has none: there the backend writes the line to the debugger's
// output and, where standard error is open (started from a console), there
// too. A failure to tell is swallowed: the game goes on either way.
#pragma once

#include <string_view>

namespace platform {

void tellUser(std::string_view line) noexcept;

} // namespace platform

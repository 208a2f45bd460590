// What the scores service's answer to a shared game means for the player:
// its rank, or why there is none, in one line the message box can show.
#pragma once
#include "game/ScoreSharing.h"

#include <string>
#include <string_view>

namespace sharing {

// The longest the service's own words are shown, in characters.
inline constexpr std::size_t kShownWords = 120;

// The answer to POST /api/v1/games with its HTTP status.
game::SharedScore readAnswer(int status, std::string_view body);

// Words from outside as one line: control characters as spaces, what is no
// UTF-8 as '?', cut after kShownWords characters.
std::string oneLine(std::string_view text);

} // namespace sharing

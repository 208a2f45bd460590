#pragma once
// vindle4 --verify FILE: a replay played back headless, as fast as it goes,
// and the world it ends in held against the recorded one. Plain C++: every
// program's entry calls it and prints what it says.
#include "game/replay/Replay.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace replay {

// The game as it was played here, not as its file claims it: what a score
// kept elsewhere may believe once the worlds agree.
struct PlayedGame {
    // The mode it was played in (world::GameModes), 0 before any game ran.
    std::int32_t mode = 0;
    std::int32_t score = 0;
    std::int32_t level = 0;
    // How the game here ended, and the name entered at its end (the game's
    // text, UTF-8), empty where it ended without one.
    End end = End::Cut;
    bool ended = false;
    std::string name;
    // Game time from the start to the last event played.
    std::int64_t gameMs = 0;
};

// No budget: every event is played, however long the game.
inline constexpr std::int64_t kNoBudget = std::numeric_limits<std::int64_t>::max();

struct Verdict {
    // 0: the worlds agree; 1: they differ (error names the first event after
    // which they do); 2: no replay this program plays (error says why); 3:
    // the game goes on past the budget of game time (error says where).
    int status = 2;
    // For standard output: the played world's score, level and digest, and
    // what was played; empty for a bad file.
    std::string report;
    // For standard error: one line, or nothing.
    std::string error;
    // What was played, as far as it went.
    PlayedGame played;
};

// What a shared table plays a stranger's game for at most, and what it
// believes of its start.
struct Budget {
    // Game time, events and the CPU time of the play.
    std::int64_t gameMs = kNoBudget;
    std::uint32_t events = std::numeric_limits<std::uint32_t>::max();
    std::int64_t cpuMs = kNoBudget;
    // The most key presses and clicks in any one second of game time; 0 for
    // no bound.
    int pressesPerSecond = 0;
    // The game played from the start this program makes for a new game, the
    // file giving only its generator and the event that starts the game.
    bool fromNewGame = false;
};

// Status 4 of a Verdict: the start is not the new game's, or the inputs are
// no person's (error says which).
inline constexpr int kRefusedStart = 4;

// With a budget: status 3 where the game goes past one of its bounds, 4
// where the start or the inputs are refused.
Verdict verify(const Replay& r, const Budget& budget);

// budgetMs: the game time played at most; an event after it is not played.
// The head's score, level and name are left to the caller to believe or not
// (differingClaim): the played game is what the verdict gives.
Verdict verify(const Replay& r, std::int64_t budgetMs = kNoBudget);
// The first of the head's claims that the game played here does not bear
// out, as one line naming it; empty where each does. The play itself holds
// the head's digest, end and events against the game; this holds its score,
// its level and the name entered.
std::string differingClaim(const Replay& r, const PlayedGame& played);
// The file read (bounded) and decoded, then played, and the head's claims
// held against the game (status 1 where one differs); its name heads the
// error.
Verdict verifyFile(const std::filesystem::path& file);

} // namespace replay

#pragma once
// What the rules set for each other between their steps: the tick's two
// flags and the name entry's pending save.
#include "game/highscores/HighScoreTable.h"

#include <optional>
#include <string>

namespace world {

struct Flags {
    bool Crashed = false;  // set by any fatal collision in this tick
    bool AllEaten = false; // no food shown at the food pass of this tick
    // Set when the name entry's save failed: Enter then retries the save only,
    // with the entry it had (none when the score did not reach the table).
    bool SavePending = false;
    std::optional<HighScoreEntry> PendingEntry;
    // Set from Enter until the save has had its turn (in the browser that
    // waits for the other tabs): Enter meanwhile starts no second save.
    bool SaveInFlight = false;
    // Set while a file that could not be read waits to be kept aside by the
    // next save: the name it is to be kept under.
    std::string KeepAs;
};

} // namespace world

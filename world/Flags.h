#pragma once
// What the rules set for each other between their steps: the tick's two
// flags and the name entry's pending save.
#include <string>

namespace world {

struct Flags {
    bool Crashed = false;  // set by any fatal collision in this tick
    bool AllEaten = false; // no food shown at the food pass of this tick
    // Set when the name entry's save failed: Enter then retries the save only.
    bool SavePending = false;
    // Set while a file that could not be read waits to be kept aside by the
    // next save: the name it is to be kept under.
    std::string KeepAs;
};

} // namespace world

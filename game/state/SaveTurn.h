#pragma once
// A save into the high-score folder waits for its turn where other games
// save into the same folder and the system gives no lock the save can wait
// on itself (the browser's tabs). Where it can, the save takes the folder's
// lock on its own and its turn is at once.
#include <functional>
#include <string>

namespace game {

// The save, told when its turn comes: whyNot is empty when the folder is the
// game's now, else the reason it is not, for the player; nothing may be
// saved then.
using TurnedSave = std::function<void(const std::string& whyNot)>;
// Calls the save exactly once, at once or later, as one event of the game:
// what it throws reaches the message box.
using SaveTurn = std::function<void(TurnedSave save)>;

// The desktop's turn: the save runs now, inside the event that asked for it.
inline void saveAtOnce(const TurnedSave& save) {
    save(std::string());
}

} // namespace game

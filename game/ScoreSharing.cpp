/*
 * Words a sharing answer for the player: the reason if whyNot holds one, else the rank and the
 * table it counts in.
 */
#include "game/ScoreSharing.h"

namespace game {

namespace {

// Whose all-time table it is, as the start strip names the modes.
std::string tableOf(const std::string& mode) {
    if (mode == "red") return "Red Vindle's all-time table";
    if (mode == "blue") return "Blue Vindle's all-time table";
    if (mode == "fruit") return "Fruit Vindle's all-time table";
    if (mode == "two") return "the Two Players' all-time table";
    // A mode not listed still gives a whole sentence.
    return "the all-time table";
}

} // namespace

std::string sharedMessage(const SharedScore& answer) {
    if (!answer.whyNot.empty()) {
        std::string why = answer.whyNot;
        // The sentence adds its own full stop, so "No answer." does not end in two.
        if (why.back() == '.') why.pop_back();
        return "Sharing failed: " + why + ". The score is saved here all the same.";
    }
    return std::string(answer.sharedBefore ? "Shared before: rank " : "Shared: rank ") +
           std::to_string(answer.rank) + " of " + tableOf(answer.mode) + ".";
}

} // namespace game

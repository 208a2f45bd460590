#pragma once
// A saved score shared with a scores service, where the player asked for
// it: after a name's save, with the replay of that game kept beside the
// table, the form hands that replay's bytes to the sharer and shows its
// answer in the message box. How the bytes travel is the program's
// business; the game has only this seam, and a game without a sharer sends
// nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The service's answer, or why there is none.
struct SharedScore {
    // Empty when shared; else why not, in one line for the player.
    std::string whyNot;
    // The game's place among all the service's games of its mode.
    int rank = 0;
    // The mode's name as the service gives it: "red", "blue", "fruit", "two".
    std::string mode;
    // The service had this very game already.
    bool sharedBefore = false;
};

class ScoreSharing {
  public:
    virtual ~ScoreSharing() = default;
    // Sends one game's replay and waits for the answer, a short bounded
    // while: the game stands still meanwhile.
    virtual SharedScore share(std::string_view replay) = 0;
};

// What the message box says while the game waits for the service.
inline constexpr const char* kSharingMessage = "Sharing the score...";

// What the message box says of an answer.
std::string sharedMessage(const SharedScore& answer);

} // namespace game

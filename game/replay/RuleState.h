#pragma once
// Everything the rules keep, walked in one fixed order: the world and its
// generator, the flags, the table in memory, every sprite and control the
// rules move, show, name or read (and the help panel's layout, which decides
// what a click meets), the timers' states and the focus. Not the timers'
// deadlines (the real clock's business), not the sound (the rules only start
// and stop it, they never ask it anything), not the file a broken table is
// to be kept under (the folder's business).
//
// Three things come of the walk: the world's digest, the start of a
// recording, and a game set to a recorded start.
#include "game/replay/Bytes.h"
#include "game/state/Context.h"
#include "game/screen/PictureSet.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace replay {

// The pictures of the set by their number in screen::Pic, looked up by what
// a sprite's picture shares with the set's.
class PictureIndex {
  public:
    explicit PictureIndex(const screen::PictureSet& set);
    static constexpr int kNone = -1;    // no picture
    static constexpr int kForeign = -2; // one that is not the set's
    int numberOf(const tk::Picture& p) const;
    // The picture of a number from numberOf but kForeign; nullptr for one
    // that is no number of a picture.
    const tk::Picture* byNumber(int n) const;
    // A digest of the pictures' names in their order: replays name pictures
    // by number, so they belong to one list of them.
    static std::uint32_t listDigest();

  private:
    const screen::PictureSet& set_;
    std::vector<std::pair<const void*, int>> sorted_;
    tk::Picture none_;
};

struct RuleState {
    game::Context& g;
    const PictureIndex& pictures;
};

std::uint64_t digest(const RuleState& s);

// Every field of the walk, named ("the score", "an obstacle's kind 7") with
// its value in words, in the walk's order: for holding one game's state
// against another's and saying where they part.
struct Field {
    std::string name;
    std::string value;
    // How it looks, apart from the value: a sprite's picture by number (the
    // rules read a picture only to copy it, so a sprite's picture matters
    // to the play by its size alone, which the value holds), and a label's
    // caption, place and colour (the rules write labels and read only
    // whether one shows).
    std::string looks;
};
std::vector<Field> fields(const RuleState& s);
// The table and what shows it: carried over from the player's own games.
bool isTableField(const std::string& name);
// The spider, its thread and the banner's fruit, and the music: what the
// title screen moves on its own for as long as it shows. They draw nothing
// from the generator that depends on them and touch nothing the score or the
// name entry reads. And the segments' directions an earlier game left: the
// segment pass sets each from the one ahead before a shown segment moves by
// it, and the heads' are the new game's.
bool isDecorationField(const std::string& name);

// Writes the state as a recording's start.
void writeStart(ByteWriter& w, const RuleState& s);
// Sets the game to the start the bytes hold. Every value is checked against
// what the game can hold (a playfield the obstacles fit in, a generator that
// draws, no number near where the rules' arithmetic would overflow); where
// one is not, false, with what it was in why, and the game half set.
bool readStart(ByteReader& r, const RuleState& s, std::string& why);

} // namespace replay

#pragma once
// The game's pad scheme: a pad's buttons and stick as the keys the form
// already handles, so a pad plays exactly as the keyboard does. The window
// backend delivers the pad's device events (engine/toolkit/Pads.h); this
// gives them their meaning.
#include "engine/toolkit/Pads.h"

#include <array>

namespace controls {

// The left stick as a row of turns: one turn when the stick is pushed into a
// new direction, none while it is held there. Pushing means going past
// kPress along one direction; the stick stays in that direction until it
// falls back below kRelease along it, so a stick held on a diagonal or
// shaking at the threshold does not turn the worm to and fro.
class StickTurns {
  public:
    enum Direction { None, Up, Down, Left, Right };
    static constexpr int kPress = 16000;
    static constexpr int kRelease = 8000;

    // A new position of one of the stick's axes (-32768 to 32767, y down). The
    // direction the stick has just come into, or None.
    Direction moved(tk::PadAxis axis, int value);
    Direction held() const { return dir_; }

  private:
    int along(Direction d) const;
    int x_ = 0, y_ = 0;
    Direction dir_ = None;
};

// The keys of every plugged pad: which place a pad takes when plugged in, and
// the key each of its buttons and stick turns gives.
//
// A pad plugged in takes the first free place; unplugging frees its place,
// so the other pad keeps steering its own worm. The first place steers
// worm 1 (the arrows), the second worm 2 (S, Z, X, C); every pad's buttons
// reach the commands: A, B, X, Y the four games (F1 to F4), Back the help
// (F5) when it is let go, Start the pause (P), either shoulder Enter
// (closing the help, entering a name). Quitting (F6) takes Back and Start
// held together, never one stray button.
class PadKeys {
  public:
    static constexpr int kMaxPads = 8;

    // The place a pad takes, or -1 when every place is taken.
    int plugged(tk::PadId id);
    void unplugged(tk::PadId id);
    // The place of a plugged pad, or -1.
    int placeOf(tk::PadId id) const;
    bool any() const;
    int count() const;

    // The virtual key of each event, or 0 when it gives none.
    int buttonDown(tk::PadId id, tk::PadButton button);
    int buttonUp(tk::PadId id, tk::PadButton button);
    int axisMoved(tk::PadId id, tk::PadAxis axis, int value);

  private:
    struct Pad {
        bool used = false;
        tk::PadId id = -1;
        unsigned held = 0;      // one bit per tk::PadButton
        bool backAlone = false; // Back is down and no chord has used it
        StickTurns stick;
    };
    Pad* find(tk::PadId id);
    std::array<Pad, kMaxPads> pads_{};
};

// The key that steers the worm of a place in a direction; 0 for places that
// steer nothing.
int steeringKey(int place, StickTurns::Direction d);

} // namespace controls

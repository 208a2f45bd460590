#pragma once
// Gamepads as keys: SDL's game-controller events become the virtual keys the
// form already handles, so a pad plays exactly as the keyboard does. Only the
// window backend and its tests include this: it needs SDL's headers.
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>

namespace tk::sdl {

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

    // A new position of one of the stick's axes (SDL's range, y down). The
    // direction the stick has just come into, or None.
    Direction moved(SDL_GameControllerAxis axis, int value);
    Direction held() const { return dir_; }

  private:
    int along(Direction d) const;
    int x_ = 0, y_ = 0;
    Direction dir_ = None;
};

// The keys of every plugged pad, without SDL's devices: which place a pad
// takes when plugged in, and the key each of its buttons and stick turns gives.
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
    int plugged(SDL_JoystickID id);
    void unplugged(SDL_JoystickID id);
    // The place of a plugged pad, or -1.
    int placeOf(SDL_JoystickID id) const;
    bool any() const;
    int count() const;

    // The virtual key of each event, or 0 when it gives none.
    int buttonDown(SDL_JoystickID id, int button);
    int buttonUp(SDL_JoystickID id, int button);
    int axisMoved(SDL_JoystickID id, int axis, int value);

  private:
    struct Pad {
        bool used = false;
        SDL_JoystickID id = -1;
        unsigned held = 0;      // one bit per SDL_GameControllerButton
        bool backAlone = false; // Back is down and no chord has used it
        StickTurns stick;
    };
    Pad* find(SDL_JoystickID id);
    std::array<Pad, kMaxPads> pads_{};
};

// The key that steers the worm of a place in a direction; 0 for places that
// steer nothing.
int steeringKey(int place, StickTurns::Direction d);

// The real pads: opens each game controller as it is plugged in (also those
// present at start), closes it when it goes, and turns their events into
// keys. Starts SDL's game-controller part for as long as it lives; without
// it the game simply has no pads.
class Pads {
  public:
    Pads();
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // The virtual key an event gives, or 0 (also for every event not a pad's).
    int keyFor(const SDL_Event& e);
    // A pad is open: SDL must look at it now and then, since its input does
    // not wake a loop that sleeps on the display.
    bool any() const { return keys_.any(); }
    int count() const { return keys_.count(); }
    static constexpr int kPollMs = 10;

  private:
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    bool started_ = false;
    PadKeys keys_;
    std::array<SDL_GameController*, PadKeys::kMaxPads> open_{};
};

} // namespace tk::sdl

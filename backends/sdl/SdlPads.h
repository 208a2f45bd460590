#pragma once
// Gamepads as device events: SDL's game controllers, opened as they are
// plugged in, and their buttons and axes handed to the application as they
// are; what they mean is the game's business. Only the window backend and its
// tests include this: it needs SDL's headers.
#include "engine/toolkit/HostWindow.h"
#include "engine/toolkit/Pads.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>
#include <optional>

namespace tk::sdl {

// The button and axis of SDL's that stand for one of ours; none for those
// the common layout has not (SDL's extra buttons: Misc, paddles, touchpad).
std::optional<PadButton> padButtonOf(int sdlButton);
std::optional<PadAxis> padAxisOf(int sdlAxis);

// The real pads: opens each game controller as it is plugged in (also those
// present at start), closes it when it goes, and hands their events on.
// Starts SDL's game-controller part for as long as it lives; without it the
// game simply has no pads.
class Pads {
  public:
    static constexpr int kMaxPads = 8;

    Pads();
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // Hands a pad's event on to the application; false for every event not
    // a pad's.
    bool deliver(const SDL_Event& e, WindowEvents& to);
    // A pad is open: SDL must look at it now and then, since its input does
    // not wake a loop that sleeps on the display.
    bool any() const { return count() > 0; }
    int count() const;
    static constexpr int kPollMs = 10;

  private:
    struct Open {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
    };
    bool open(int deviceIndex, WindowEvents& to);
    void close(SDL_JoystickID id, WindowEvents& to);
    Open* find(SDL_JoystickID id);
    bool started_ = false;
    std::array<Open, kMaxPads> open_{};
};

} // namespace tk::sdl

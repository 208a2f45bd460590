// SDL's pad buttons and axes as the device events the game is handed.
#include "backends/sdl/SdlPads.h"

#include <gtest/gtest.h>

#include <SDL_gamecontroller.h>

#include <optional>

using tk::PadAxis;
using tk::PadButton;

// SDL's button and axis numbers are put through padButtonOf and padAxisOf, which answer with an
// optional: the toolkit's own value, or nothing for a number it has no counterpart for. The
// expected pairs are written out one by one, so the two enumerations need not share an order. No
// pad is opened and SDL is not started, since both functions take a plain number.
TEST(PadEvents, EachButtonOfTheCommonLayoutIsItsOwn) {
    const std::pair<SDL_GameControllerButton, PadButton> kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    // The expected value is wrapped in an optional, so a button that gives nothing fails the
    // comparison and is named, with no empty optional read.
    for (const auto& [sdl, ours] : kButtons)
        EXPECT_EQ(tk::sdl::padButtonOf(sdl), std::optional(ours))
            << SDL_GameControllerGetStringForButton(sdl);
}

TEST(PadEvents, ButtonsBeyondTheCommonLayoutGiveNothingNeverAStrayQuit) {
    // SDL_CONTROLLER_BUTTON_INVALID is -1 and SDL_CONTROLLER_BUTTON_MAX is one past the last
    // button, so both ends of the range are tried beside real but unmapped buttons. A lookup by
    // index would have to check both bounds.
    for (int b : {int(SDL_CONTROLLER_BUTTON_MISC1), int(SDL_CONTROLLER_BUTTON_TOUCHPAD),
                  int(SDL_CONTROLLER_BUTTON_PADDLE1), int(SDL_CONTROLLER_BUTTON_INVALID),
                  int(SDL_CONTROLLER_BUTTON_MAX)})
        EXPECT_EQ(tk::sdl::padButtonOf(b), std::nullopt) << b;
}

TEST(PadEvents, EachAxisIsItsOwn) {
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_LEFTX), std::optional(PadAxis::LeftX));
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_LEFTY), std::optional(PadAxis::LeftY));
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_RIGHTX), std::optional(PadAxis::RightX));
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_RIGHTY), std::optional(PadAxis::RightY));
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_TRIGGERLEFT),
              std::optional(PadAxis::LeftTrigger));
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
              std::optional(PadAxis::RightTrigger));
    // The same two ends for axes: -1, and the number just after the right trigger.
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_INVALID), std::nullopt);
    EXPECT_EQ(tk::sdl::padAxisOf(SDL_CONTROLLER_AXIS_MAX), std::nullopt);
}

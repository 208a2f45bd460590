// A pad of SDL's own making, opened as a game controller, playing the
// headless game through the window backend's pad translation: its events
// go through SDL's queue exactly as a real pad's do.
#include "game/MainForm.h"
#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"
#include "tests/support/HeadlessGame.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Timer.h"
#include "backends/sdl/SdlPads.h"
#include "backends/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace world;

namespace {

using testing_game::Game;
using testing_game::Output;
using testing_game::ScoreFolder;

// A virtual controller with every button and axis a game controller has.
int attachPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.name = "Vindle test pad";
    return SDL_JoystickAttachVirtualEx(&d);
}

class VirtualPad : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        pads = std::make_unique<tk::sdl::Pads>();
    }
    void TearDown() override {
        pads.reset();
        SDL_Quit();
    }

    // What the window's loop does with the queue: each pad event to the game.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads->deliver(e, game.app);
    }
    SDL_Joystick* plug() {
        const int index = attachPad();
        EXPECT_GE(index, 0) << SDL_GetError();
        pump();
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
    void unplug(SDL_Joystick* pad) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        pump();
    }
    void press(SDL_Joystick* pad, SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(pad, b, SDL_RELEASED);
        pump();
    }
    void stick(SDL_Joystick* pad, SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(pad, axis, value);
        pump();
    }

    // The game as the desktop starts it, on a manual clock and without sound.
    Game game{1000, 800, 600, true, Output::Silent};
    std::unique_ptr<tk::sdl::Pads> pads;
};

} // namespace

TEST_F(VirtualPad, StartsAGameAndSteersWormOne) {
    SDL_Joystick* pad = plug();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pads->any()) << "the pad was not opened as a game controller";
    ASSERT_FALSE(game.form.MainTimer.enabled());

    press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.form.W.GameMode, gmRedWorm);
    EXPECT_TRUE(game.form.MainTimer.enabled()) << "A did not start a game";
    ASSERT_EQ(game.form.W.Direction1, dirRight);

    stick(pad, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(game.form.W.Direction1, dirUp) << "the stick pushed up";
    press(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game.form.W.Direction1, dirLeft) << "the D-pad's left";
    // The stick still held up: no second turn up.
    stick(pad, SDL_CONTROLLER_AXIS_LEFTY, -31000);
    EXPECT_EQ(game.form.W.Direction1, dirLeft);

    press(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(game.form.Paus->visible());
    EXPECT_FALSE(game.form.MainTimer.enabled()) << "Start did not pause";
    EXPECT_FALSE(game.app.terminated());
}

TEST_F(VirtualPad, PadsComeAndGoWhileTheGameRuns) {
    SDL_Joystick* first = plug();
    SDL_Joystick* second = plug();
    ASSERT_TRUE(first && second);
    press(first, SDL_CONTROLLER_BUTTON_Y); // two players
    ASSERT_EQ(game.form.W.GameMode, gmTwoPlayer);
    press(second, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(game.form.W.Direction2, dirUp) << "the second pad steers worm 2";
    EXPECT_EQ(game.form.W.Direction1, dirRight);

    // The first goes: the second still steers worm 2; the next one plugged
    // in steers worm 1.
    unplug(first);
    stick(second, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(game.form.W.Direction2, dirLeft);
    EXPECT_EQ(game.form.W.Direction1, dirRight);
    SDL_Joystick* third = plug();
    ASSERT_NE(third, nullptr);
    press(third, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(game.form.W.Direction1, dirDown);

    unplug(second);
    unplug(third);
    EXPECT_FALSE(pads->any());
}

namespace {

// The game as main starts it, in the real window on SDL's video driver of
// the tests, on the real clock: the window's own loop takes the pad's events.
struct WindowedGame {
    WindowedGame()
        : app(clock, fonts),
          form(app, std::make_shared<audio::SilentBackend>([this] { return clock.nowMs(); }),
               folder.path()) {
        app.title = "Vindle 4";
        app.programName = "vindle4";
        app.setMainForm(&form);
    }
    ScoreFolder folder;
    tk::RealClock clock;
    tk::FontLibrary fonts{assets::find};
    tk::Application app;
    TMainForm form;
};

} // namespace

TEST(VirtualPadInTheWindow, APadPluggedInWhileTheGameRunsPlaysAndQuits) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The dummy display gives no window the focus, and SDL passes a pad's
    // events only to a program in focus unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The joysticks outlive the window, and with them the test's own handle.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    WindowedGame game;
    // What the pad does, one step every 50 ms of the running game, and what
    // the game showed after each.
    int step = 0, device = -1;
    SDL_Joystick* pad = nullptr;
    bool started = false, helpShown = false, helpClosed = false;
    auto set = [&](SDL_GameControllerButton b, bool down) {
        if (pad) SDL_JoystickSetVirtualButton(pad, b, down ? SDL_PRESSED : SDL_RELEASED);
    };
    tk::Timer script(game.app, "pad", 50, true);
    script.onTimer = [&] {
        switch (step++) {
        case 0:
            // Our own handle on its state; the game opens it as a game
            // controller when the loop sees it come.
            device = attachPad();
            pad = SDL_JoystickOpen(device);
            break;
        case 1:
            set(SDL_CONTROLLER_BUTTON_A, true);
            break;
        case 2:
            set(SDL_CONTROLLER_BUTTON_A, false);
            started = game.form.MainTimer.enabled() && game.form.W.GameMode == gmRedWorm;
            set(SDL_CONTROLLER_BUTTON_BACK, true);
            break;
        case 3:
            set(SDL_CONTROLLER_BUTTON_BACK, false);
            break;
        case 4:
            helpShown = game.form.Panelhelp->visible();
            set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
            break;
        case 5:
            set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
            helpClosed = !game.form.Panelhelp->visible();
            set(SDL_CONTROLLER_BUTTON_BACK, true);
            break;
        case 6:
            set(SDL_CONTROLLER_BUTTON_START, true);
            break;
        default:
            // Still running long after the quit: end it, the test fails.
            if (step > 40) game.app.terminate();
            break;
        }
    };
    const int status = tk::sdl::runWindow(game.app, game.form);
    EXPECT_EQ(status, 0);
    EXPECT_NE(pad, nullptr) << SDL_GetError();
    EXPECT_TRUE(started) << "A did not start a game through the window";
    EXPECT_TRUE(helpShown) << "Back did not show the help";
    EXPECT_TRUE(helpClosed) << "a shoulder did not close the help";
    EXPECT_LE(step, 9) << "Back and Start together did not quit";
    if (pad) SDL_JoystickClose(pad);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    SDL_Quit();
}

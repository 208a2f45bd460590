// A pad of SDL's own making, opened as a game controller, playing the
// headless game through the window backend's pad translation: its events
// go through SDL's queue exactly as a real pad's do.
#include "app/MainForm.h"
#include "assets/Assets.h"
#include "audio/SilentBackend.h"
#include "toolkit/Application.h"
#include "toolkit/sdl/SdlPads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

using namespace world;

namespace {

class TableFolder {
  public:
    TableFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vindle-pad-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TableFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The game as the desktop starts it, on a manual clock and without sound.
struct HeadlessGame {
    HeadlessGame()
        : app(clock, fonts), form(app,
                                  std::make_shared<audio::SilentBackend>(
                                      [this] { return clock.nowMs(); }),
                                  folder.path()) {
        app.title = "Vindle 4";
        app.programName = "vindle4";
        app.setMainForm(&form);
        app.dispatch([&] { form.FormCreate(); });
        app.dispatch([&] { form.FormShow(); });
        app.resize(800, 600);
        app.activate();
    }
    TableFolder folder;
    tk::ManualClock clock{1000};
    tk::FontLibrary fonts{assets::find};
    tk::Application app;
    TMainForm form;
};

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

    // What the window's loop does with the queue: each pad event's key to the game.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (int vk = pads->keyFor(e)) game.app.keyDown(vk);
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

    HeadlessGame game;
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

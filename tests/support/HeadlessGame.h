// A whole game window on the headless backend: manual clock, recorded (or
// silent) sound, a high-score folder of its own. Tests and benchmarks drive
// it with keys, clicks, text and time, and read its state, its sounds and
// its pixels.
#pragma once

#include "game/MainForm.h"
#include "engine/audio/TestBackend.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Keys.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace testing_game {

// A cell of the playfield, named by its top-left pixel.
struct Cell {
    int left, top;
    bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Cell& c);

// A seed whose first draw of Random(n) is value: a test that needs one
// exact draw seeds the game's generator with it.
std::uint64_t seedDrawing(std::int32_t n, std::int32_t value);

// A temporary folder for the high-score file, removed with everything in it.
class ScoreFolder {
  public:
    ScoreFolder();
    ~ScoreFolder();
    ScoreFolder(const ScoreFolder&) = delete;
    ScoreFolder& operator=(const ScoreFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Recorded: every sound operation is kept for the test to read. Silent: no
// record at all, for a benchmark that runs a tick a million times.
enum class Output { Recorded, Silent };

// The headless window: frames out go to its canvas, input comes from the test.
struct Game : tk::HostWindow {
    explicit Game(std::int64_t startMs = 1000, int windowW = 800, int windowH = 600,
                  bool startUp = true, Output output = Output::Recorded);
    virtual ~Game() { app.setHost(nullptr); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // What the real entry and window do: create, show, size, activate.
    void start(int w, int h);

    void key(int vk, tk::ShiftState s = {}) { app.keyDown(vk, s); }
    // Each character as its key and its text, as a keyboard types it.
    void type(const std::string& text);
    void advance(std::int64_t ms) { app.advance(ms); }
    // A click at a point of the game screen (Panelspel), wherever it stands.
    void clickScreen(int x, int y);
    // Runs exactly one tick of the game, as MainTimer would.
    void tick() {
        app.dispatch([&] { form.MainTimerTimer(); });
    }

    tk::Canvas& render() {
        app.render(canvas);
        return canvas;
    }
    // A pixel of the game screen as 0xRRGGBB.
    std::uint32_t screenPixel(int x, int y);

    // The sounds recorded so far ("replay Hit_i", "play Slurp#3", ...).
    // A silent game has none to give and throws.
    std::vector<std::string> sounds() const;
    void clearSounds();

    world::World& w() { return form.W; }

    // The game asks for its frame to be shown now: it is drawn into the
    // canvas, and the test may look at the game at that moment.
    void present() override;
    std::function<void()> onPresent;

    ScoreFolder folder;
    tk::ManualClock clock;
    tk::FontLibrary fonts;
    tk::Application app;
    // The recorder; empty in a silent game.
    std::shared_ptr<audio::TestBackend> sound;
    TMainForm form;
    tk::Canvas canvas;
};

} // namespace testing_game

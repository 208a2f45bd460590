// A whole game window on the headless backend: manual clock, recorded
// sounds, a high-score folder of its own. Tests drive it with keys, clicks,
// text and time, and read its state, its sounds and its pixels.
#pragma once

#include "app/MainForm.h"
#include "assets/Assets.h"
#include "audio/TestBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace testing_game {

// A cell of the playfield, named by its top-left pixel.
struct Cell {
    int left, top;
    bool operator==(const Cell&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "(" << c.left << ", " << c.top << ")";
}

// A seed whose first draw of Random(n) is value: a test that needs one
// exact draw seeds the game's generator with it.
inline std::uint64_t seedDrawing(std::int32_t n, std::int32_t value) {
    for (std::uint64_t s = 1;; ++s)
        if (world::RandomGenerator(s)(n) == value) return s;
}

class ScoreFolder {
  public:
    ScoreFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vindle-game-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~ScoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct Game {
    explicit Game(std::int64_t startMs = 1000, int windowW = 800, int windowH = 600,
                  bool startUp = true)
        : clock(startMs), app(clock, fonts),
          sound(std::make_shared<audio::TestBackend>([this] { return clock.nowMs(); })),
          form(app, sound, folder.path()) {
        app.title = "Vindle 4";
        app.programName = "vindle4";
        app.setMainForm(&form);
        if (startUp) start(windowW, windowH);
    }

    // What the real entry and window do: create, show, size, activate.
    void start(int w, int h) {
        app.dispatch([&] { form.FormCreate(); });
        app.dispatch([&] { form.FormShow(); });
        app.resize(w, h);
        app.activate();
    }

    void key(int vk, tk::ShiftState s = {}) { app.keyDown(vk, s); }
    void type(const std::string& text) {
        for (char c : text) {
            int vk = tk::vk::letter(c);
            app.keyDown(vk);
            app.textInput(std::string(1, c));
        }
    }
    void advance(std::int64_t ms) { app.advance(ms); }
    // A click at a point of the game screen (Panelspel), wherever it stands.
    void clickScreen(int x, int y) {
        app.click(form.Panelspel->left() + x, form.Panelspel->top() + y);
    }
    // Runs exactly one tick of the game, as MainTimer would.
    void tick() {
        app.dispatch([&] { form.MainTimerTimer(); });
    }

    tk::Canvas& render() {
        app.render(canvas);
        return canvas;
    }
    // A pixel of the game screen as 0xRRGGBB.
    std::uint32_t screenPixel(int x, int y) {
        render();
        return canvas.at(form.Panelspel->left() + x, form.Panelspel->top() + y) & 0xFFFFFF;
    }

    std::vector<std::string> sounds() const { return sound->recordStrings(); }
    void clearSounds() { sound->clearRecords(); }

    world::World& w() { return form.W; }

    ScoreFolder folder;
    tk::ManualClock clock;
    tk::FontLibrary fonts{assets::find};
    tk::Application app;
    std::shared_ptr<audio::TestBackend> sound;
    TMainForm form;
    tk::Canvas canvas;
};

} // namespace testing_game

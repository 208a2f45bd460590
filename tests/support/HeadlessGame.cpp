/*
 * Runs the whole game without a window, on a clock the test moves, a score folder of its own and a
 * canvas in memory. Input goes to the app as keys, text and clicks, and tests read back pixels and
 * recorded sounds.
 */
#include "tests/support/HeadlessGame.h"
#include "tests/support/FreshFolder.h"

#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"

#include <ostream>
#include <stdexcept>
#include <system_error>

namespace testing_game {

std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "(" << c.left << ", " << c.top << ")";
}

std::uint64_t seedDrawing(std::int32_t n, std::int32_t value) {
    // Each seed gets a new generator, so value is its first draw; it must be one that n can give,
    // or the search goes on.
    for (std::uint64_t s = 1;; ++s)
        if (world::RandomGenerator(s)(n) == value) return s;
}

ScoreFolder::ScoreFolder() {
    path_ = testing_support::makeFreshFolder("vindle-game-");
}

ScoreFolder::~ScoreFolder() {
    std::error_code ignored;
    // The error_code form is used because an exception leaving a destructor would end the test
    // program.
    std::filesystem::remove_all(path_, ignored);
}

namespace {

std::shared_ptr<audio::Backend> outputFor(Output output,
                                          const std::shared_ptr<audio::TestBackend>& recorder,
                                          tk::ManualClock& clock) {
    if (output == Output::Recorded) return recorder;
    return std::make_shared<audio::SilentBackend>([&clock] { return clock.nowMs(); });
}

} // namespace

// sound stays null for a silent game, which sounds and clearSounds check for. The form and host
// are set before start; without startUp the caller starts the game itself.
Game::Game(std::int64_t startMs, int windowW, int windowH, bool startUp, Output output)
    : clock(startMs), fonts(assets::find), app(clock, fonts),
      sound(output == Output::Recorded
                ? std::make_shared<audio::TestBackend>([this] { return clock.nowMs(); })
                : nullptr),
      form(app, outputFor(output, sound, clock), folder.path()) {
    app.title = "Vindle 4";
    app.programName = "vindle4";
    app.setMainForm(&form);
    app.setHost(this);
    if (startUp) start(windowW, windowH);
}

void Game::start(int w, int h) {
    app.start(w, h);
}

void Game::type(const std::string& text) {
    // Goes byte by byte, so the text must be plain ASCII.
    for (char c : text) {
        app.keyDown(tk::vk::letter(c));
        app.textInput(std::string(1, c));
    }
}

void Game::clickScreen(int x, int y) {
    app.click(form.Panelspel->left() + x, form.Panelspel->top() + y);
}

void Game::present() {
    app.renderChanges(canvas);
    if (onPresent) onPresent();
}

std::uint32_t Game::screenPixel(int x, int y) {
    render();
    // The mask drops the top byte: 0xFF102030 reads as 0x102030.
    return canvas.at(form.Panelspel->left() + x, form.Panelspel->top() + y) & 0xFFFFFF;
}

std::vector<std::string> Game::sounds() const {
    if (!sound) throw std::logic_error("a silent game records no sounds");
    return sound->recordStrings();
}

void Game::clearSounds() {
    if (!sound) throw std::logic_error("a silent game records no sounds");
    sound->clearRecords();
}

} // namespace testing_game

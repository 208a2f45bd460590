/*
 * Plays scripted games on the headless game until one ends with the wanted name entered, and hands
 * back the recorded replay with its encoded bytes. Both entry points walk a fixed range of seeds,
 * i * 100 + 1 to i * 100 + 39, and take the first that works, so results repeat from run to run;
 * when none works they throw. Each attempt runs in a fresh session, whose callback collects the
 * recorded games, and a forge's hooks may alter that session before or during play.
 */
#include "tests/scores/NamedGames.h"

#include "game/replay/ReplayFile.h"
#include "game/state/World.h"
#include "engine/toolkit/CodePage.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ScriptedPlayer.h"

#include <stdexcept>

namespace scores_tests {

namespace {

namespace vk = tk::vk;
using testing_game::Aim;

struct Session : testing_game::Game {
    explicit Session(std::int64_t startMs)
        : Game(startMs, 800, 600, false, testing_game::Output::Silent) {
        form.KeepReplays = false;
        form.onGameRecorded = [this](const replay::Replay& r) { games.push_back(r); };
        start(800, 600);
        advance(1500);
    }
    std::vector<replay::Replay> games;
};

const int kModeKeys[] = {vk::F1, vk::F2, vk::F3, vk::F4};
const std::int32_t kModes[] = {world::gmRedWorm, world::gmBlueWorm, world::gmFruitWorm,
                               world::gmTwoPlayer};

// One game: a while of eating, then into the obstacles to the game over, and
// the name typed; nothing where this seed's game ends otherwise.
bool play(int i, std::uint32_t seed, NamedGame& out, const Forge& forge = {}) {
    Session s(1000 + seed);
    testing_game::ScriptedPlayer p(s, seed);
    if (forge.atTitle) forge.atTitle(s);
    s.key(kModeKeys[i % 4]);
    // Later games eat for longer: game 0 for up to 100 ticks, game 4 for up to 260. The midGame
    // hook runs at tick 20, before that tick is played.
    for (int t = 0; t < 100 + 40 * i && !s.form.GameOverText->visible(); ++t) {
        if (t == 20 && forge.midGame) forge.midGame(s);
        p.playTick(Aim::Eat, Aim::Eat);
    }
    for (int t = 0; t < 5 * 600 && !s.form.GameOverText->visible(); ++t)
        p.playTick(Aim::Crash, Aim::Crash);
    if (!s.form.GameOverText->visible()) return false;
    s.advance(2000);
    // A letter beyond ASCII comes as its text alone, whole, as a keyboard's
    // dead key or compose gives it.
    for (std::size_t i = 0; i < out.name.size();) {
        std::size_t n = 1;
        tk::decodeUtf8(std::string_view(out.name).substr(i), n);
        if (n == 1) s.type(out.name.substr(i, 1));
        else s.app.textInput(out.name.substr(i, n));
        i += n;
    }
    s.advance(500);
    s.key(vk::Return);
    if (s.games.empty() || s.games.back().end != replay::End::NameEntered) return false;
    // The recorder must have kept the name exactly as it was typed; a seed that yields another
    // name counts as failed.
    if (s.games.back().name != out.name) return false;
    // The name loop's own i is out of scope here, so this is the game's index again.
    out.mode = kModes[i % 4];
    out.replay = s.games.back();
    out.bytes = replay::encode(out.replay);
    return true;
}

} // namespace

const std::vector<std::string>& gameNames() {
    static const std::vector<std::string> names = {
        "<script>alert(1)</script>", "\xc3\x85sa \xc3\x96" "berg", "Tom & \"Jerry\"", "Red Ann",
        "Blue Bo",                   "Fruit Fia",               "Two Tor",          "Zed",
    };
    return names;
}

NamedGame playForged(int i, const Forge& forge) {
    NamedGame g;
    const auto& names = gameNames();
    g.name = names[std::size_t(i) % names.size()];
    for (std::uint32_t seed = std::uint32_t(i) * 100 + 1; seed < std::uint32_t(i) * 100 + 40; ++seed)
        if (play(i, seed, g, forge)) return g;
    throw std::runtime_error("no seed gives forged game " + std::to_string(i));
}

std::vector<NamedGame> playNamedGames(int count) {
    std::vector<NamedGame> out;
    for (int i = 0; i < count; ++i) {
        NamedGame g;
        const auto& names = gameNames();
        g.name = names[std::size_t(i) % names.size()];
        // There are eight names, so game 8 reuses the first with " 8" added, which keeps the names
        // distinct.
        if (i >= int(names.size())) g.name += ' ' + std::to_string(i);
        bool made = false;
        for (std::uint32_t seed = std::uint32_t(i) * 100 + 1; !made && seed < std::uint32_t(i) * 100 + 40; ++seed)
            made = play(i, seed, g);
        if (!made) throw std::runtime_error("no seed gives game " + std::to_string(i));
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace scores_tests

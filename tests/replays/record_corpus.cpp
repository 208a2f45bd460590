// Records the corpus of replays: scripted sessions on the headless game,
// played by keys, clicks and text alone, each game written as NAME.vrp.
//
//   record_corpus DIR           records every session into DIR
//   record_corpus --same DIR    records them again in memory and says whether
//                               each is the game DIR holds, byte for byte but
//                               the program's version
//
// Everything here is decided by seeds: the same rules record the same games.
#include "game/replay/ReplayFile.h"
#include "game/highscores/HighScoreFile.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/ScriptedPlayer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vk = tk::vk;
using testing_game::Aim;
using testing_game::Game;
using testing_game::ScriptedPlayer;

namespace {

struct Session : Game {
    explicit Session(std::int64_t startMs, bool fullTable = false)
        : Game(startMs, 800, 600, false, testing_game::Output::Silent) {
        form.KeepReplays = false;
        form.onGameRecorded = [this](const replay::Replay& r) { games.push_back(r); };
        if (fullTable) {
            // No game here reaches it: the game ends at its game over.
            world::HighScoreTable t;
            for (int i = 0; i < 10; ++i) {
                t.scores[std::size_t(i)] = 10'000'000 - i;
                t.lines[std::size_t(i)] = world::makeListLine(10'000'000 - i, "Best");
            }
            std::ofstream(folder.path() / scores::kHighScoreFileName, std::ios::binary)
                << scores::formatHighScoreFile(t);
        }
        start(800, 600);
        advance(1500); // a moment of the title screen first
    }
    bool over() const { return form.GameOverText->visible(); }
    std::vector<replay::Replay> games;
};

// Plays until the game is over or the ticks run out; false where they did.
bool playOn(Session& s, ScriptedPlayer& p, int ticks, Aim worm1, Aim worm2 = Aim::Eat) {
    for (int i = 0; i < ticks && !s.over(); ++i) p.playTick(worm1, worm2);
    return s.over();
}

void enterName(Session& s, const std::string& name) {
    s.advance(2000);
    s.type(name + "x");
    s.key(vk::Back);
    s.advance(700);
    s.key(vk::Return);
}

struct Recipe {
    const char* name;
    // The game the replay keeps, from a session seeded with seed; nothing
    // where this seed's session does not give the game asked for.
    std::function<std::optional<replay::Replay>(std::uint32_t seed)> play;
};

std::optional<replay::Replay> last(const Session& s, replay::End end) {
    if (s.games.empty() || s.games.back().end != end) return std::nullopt;
    return s.games.back();
}

const Recipe kRecipes[] = {
    // The red worm to its game over, far past level 10, where the field
    // has shrunk; the name entered, with a letter taken back.
    {"red-past-level-ten-name-entered",
     [](std::uint32_t seed) -> std::optional<replay::Replay> {
         Session s(1000 + seed);
         ScriptedPlayer p(s, seed);
         s.key(vk::F1);
         if (!playOn(s, p, 20 * 600, Aim::Eat) || s.w().Level <= 11) return std::nullopt;
         enterName(s, "Red Ann");
         return last(s, replay::End::NameEntered);
     }},
    // The blue worm, started by a click on the start strip; paused, the
    // help panel opened and closed, quit with F6.
    {"blue-by-click-paused-quit",
     [](std::uint32_t seed) -> std::optional<replay::Replay> {
         Session s(2000 + seed);
         ScriptedPlayer p(s, seed);
         s.clickScreen(220, 8);
         if (playOn(s, p, 600, Aim::Eat)) return std::nullopt;
         s.key(vk::letter('P'));
         s.advance(4000);
         s.key(vk::letter('P'));
         s.key(vk::F5);
         playOn(s, p, 40, Aim::Eat);
         s.key(vk::Return);
         if (playOn(s, p, 300, Aim::Eat)) return std::nullopt;
         s.key(vk::F6);
         return last(s, replay::End::Quit);
     }},
    // The fruit worm clears its first board, then F4 starts another game.
    {"fruit-cleared-board-left-for-a-new-game",
     [](std::uint32_t seed) -> std::optional<replay::Replay> {
         Session s(3000 + seed);
         ScriptedPlayer p(s, seed);
         s.key(vk::F3);
         for (int i = 0; i < 3000 && s.w().Level < 2 && !s.over(); ++i) p.playTick(Aim::Eat);
         if (s.w().Level < 2 || playOn(s, p, 100, Aim::Eat)) return std::nullopt;
         s.key(vk::F4);
         s.key(vk::F6);
         if (s.games.size() != 2) return std::nullopt;
         return s.games[0].end == replay::End::NewGame ? std::optional(s.games[0]) : std::nullopt;
     }},
    // Two players, the second worm running into what it meets, to the game
    // over on the last life; a table no score reaches, so no name.
    {"two-players-crash-game-over",
     [](std::uint32_t seed) -> std::optional<replay::Replay> {
         Session s(4000 + seed, true);
         ScriptedPlayer p(s, seed);
         s.key(vk::F4);
         if (playOn(s, p, 600, Aim::Eat, Aim::Eat)) return std::nullopt;
         if (!playOn(s, p, 5 * 600, Aim::Eat, Aim::Crash)) return std::nullopt;
         s.advance(3000);
         return last(s, replay::End::GameOver);
     }},
    // The red worm crashing on purpose, the last life lost; the window closed
    // on the game-over screen after the game's end is no part of it.
    {"red-last-life-crash",
     [](std::uint32_t seed) -> std::optional<replay::Replay> {
         Session s(5000 + seed, true);
         ScriptedPlayer p(s, seed);
         s.key(vk::F1);
         playOn(s, p, 300, Aim::Eat);
         if (!playOn(s, p, 5 * 600, Aim::Crash)) return std::nullopt;
         s.app.closeRequested();
         return last(s, replay::End::GameOver);
     }},
    // A long game: each board's last food left until the worm is long, so
    // every level lasts; twenty minutes of play or more, the name entered.
    {"long-twenty-minutes-name-entered",
     [](std::uint32_t seed) -> std::optional<replay::Replay> {
         Session s(6000 + seed);
         ScriptedPlayer p(s, seed);
         p.randomTurns = 0;
         p.lingerLength = 25;
         s.key(vk::F2);
         int ticks = 0;
         while (!s.over() && ticks < 60 * 600) p.playTick(Aim::Linger), ++ticks;
         if (!s.over() || ticks < 20 * 600) return std::nullopt;
         enterName(s, "Long Game");
         return last(s, replay::End::NameEntered);
     }},
};

// The seeds a recipe is tried with, in order: the first that gives its game
// is the corpus's.
constexpr std::uint32_t kSeeds = 200;

std::optional<replay::Replay> record(const Recipe& r, std::uint32_t& seed) {
    for (seed = 1; seed <= kSeeds; ++seed)
        if (std::optional<replay::Replay> game = r.play(seed)) return game;
    return std::nullopt;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameGame(const replay::Replay& a, const replay::Replay& b) {
    return a.end == b.end && a.digest == b.digest && a.score == b.score && a.level == b.level &&
           a.name == b.name && a.events == b.events && a.start == b.start && a.stream == b.stream;
}

} // namespace

int main(int argc, char** argv) {
    const bool same = argc == 3 && std::strcmp(argv[1], "--same") == 0;
    if (argc != 2 && !same) {
        std::fprintf(stderr, "usage: record_corpus [--same] DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[argc - 1];
    int faults = 0;
    for (const Recipe& r : kRecipes) {
        std::uint32_t seed = 0;
        const std::optional<replay::Replay> game = record(r, seed);
        if (!game) {
            std::fprintf(stderr, "%s: no seed up to %u gives its game\n", r.name, kSeeds);
            ++faults;
            continue;
        }
        const std::filesystem::path file = dir / (std::string(r.name) + ".vrp");
        if (same) {
            const replay::Decoded kept = replay::decode(readAll(file));
            const bool ok = kept.error.empty() && sameGame(kept.replay, *game);
            std::printf("%s: %s\n", r.name,
                        ok ? "the same game"
                           : (kept.error.empty() ? "another game" : kept.error.c_str()));
            faults += !ok;
            continue;
        }
        const std::string bytes = replay::encode(*game);
        std::filesystem::create_directories(dir);
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", file.string().c_str());
            return 1;
        }
        std::printf("%s: seed %u, %s, %u events, score %d, level %d, %zu bytes\n", r.name, seed,
                    replay::endName(game->end), game->events, game->score, game->level,
                    bytes.size());
    }
    return faults ? 1 : 0;
}

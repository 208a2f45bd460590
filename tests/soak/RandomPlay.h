// The soak's random play: one random event of a player who presses keys,
// clicks, types and waits, and what must hold of the game after each.
#pragma once

#include "game/controls/KeyTable.h"
#include "game/highscores/HighScoreFile.h"
#include "tests/support/HeadlessGame.h"

#include <random>
#include <sstream>
#include <string>

namespace soak {

using namespace world;
using namespace tk::vk;
// The keys the game answers to: those of its one key table.
inline constexpr const auto& kGameKeys = controls::kKeyTable;

inline std::string invariantFault(testing_game::Game& g) {
    TMainForm& f = g.form;
    World& w = f.W;
    std::ostringstream out;
    const int cap = w.GameMode == gmTwoPlayer ? 50 : 100;
    if (w.WormLength < 1 || w.WormLength > 100) out << "WormLength " << w.WormLength << "; ";
    if (w.GameMode == gmTwoPlayer && w.WormLength > cap && f.MainTimer.enabled())
        out << "two-player WormLength " << w.WormLength << "; ";
    if (w.Lives > 4) out << "Lives " << w.Lives << "; ";
    const int width = f.PanelBana->width(), height = f.PanelBana->height();
    if (height < 200 || height > 540) out << "playfield height " << height << "; ";
    // Every shown, active segment of a running game stands on the grid,
    // inside the playfield.
    if (f.MainTimer.enabled() && w.GameMode >= gmRedWorm && w.GameMode <= gmTwoPlayer) {
        auto check = [&](const char* worm, const SegmentSlot& s, int k) {
            const tk::Image& sp = *s.Sprite;
            if (!sp.visible()) return;
            if (sp.left() % CellSize || sp.top() % CellSize || sp.left() < 0 || sp.top() < 0 ||
                sp.left() > width - CellSize || sp.top() > height - CellSize)
                out << worm << "[" << k << "] at " << sp.left() << "," << sp.top() << "; ";
        };
        for (int k = 0; k < std::min(w.WormLength, 100); ++k) check("Worm1", w.Worm1[k], k);
        if (w.GameMode == gmTwoPlayer)
            for (int k = 0; k < std::min(w.WormLength, 50); ++k) check("Worm2", w.Worm2[k], k);
    }
    // The table in memory is one the file can hold: it reads back equal.
    scores::HighScoreLoad back =
        scores::parseHighScoreFile(scores::formatHighScoreFile(f.HighScores), "soak");
    if (!back.error.empty() || !(back.table == f.HighScores)) out << "table does not round-trip; ";
    if (f.HighList->items().size() != 10)
        out << "list has " << f.HighList->items().size() << " rows; ";
    return out.str();
}

// One random event; returns a short description for the failure report.
inline std::string randomEvent(testing_game::Game& g, std::mt19937& rnd) {
    auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
    const int kind = pick(100);
    tk::ShiftState shift{pick(4) == 0, false, false, pick(5) == 0};
    if (kind < 30) { // time, mostly a tick or two, now and then seconds
        const int ms = pick(10) == 0 ? 1 + pick(4000) : 1 + pick(250);
        g.advance(ms);
        return "advance " + std::to_string(ms);
    }
    if (kind < 62) {
        int key = kGameKeys[pick(int(std::size(kGameKeys)))].key;
        // Quitting ends the run of this seed: keep it rare.
        if ((key == Escape || key == F6) && pick(50) != 0) key = Left + pick(4);
        g.key(key, shift);
        return "key " + std::to_string(key);
    }
    if (kind < 72) {
        const int key = pick(3) == 0   ? tk::vk::Return
                        : pick(3) == 0 ? tk::vk::Space
                                       : 'A' + pick(26);
        g.key(key, shift);
        return "key " + std::to_string(key);
    }
    if (kind < 84) {
        static const char* texts[] = {"a", "Z", " ", "Ann", "é", "名前", "x y", "1234567890"};
        const char* t = texts[pick(int(std::size(texts)))];
        g.app.textInput(t);
        return std::string("text ") + t;
    }
    if (kind < 96) { // clicks: mostly on the start strip and the panels
        int x = pick(800), y = pick(4) == 0 ? pick(600) : pick(18);
        if (pick(6) == 0) x = 288 + 71 + pick(75), y = 52 + 8 + 80 + pick(25); // "Close"
        g.clickScreen(x, y);
        return "click " + std::to_string(x) + "," + std::to_string(y);
    }
    if (g.app.messageShowing()) {
        g.app.dismissMessage();
        return "dismiss";
    }
    g.render();
    return "render";
}

} // namespace soak

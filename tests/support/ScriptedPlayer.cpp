/*
 * Plays a headless game by pressing keys. playWhileRunning repeats playTick until the game stops;
 * playTick asks choose for a direction per worm, presses the matching key where it differs from
 * the present one, and then lets 100 ms pass for the game to act on it. choose reads the board
 * afresh from the World and its sprites, scores the three directions that do not turn back, and
 * takes the highest. Between ticks only the random generator carries over, so the same seed on a
 * game that runs the same gives the same keys.
 */
#include "tests/support/ScriptedPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace world;

namespace testing_game {

namespace {

struct Step {
    int dx, dy;
};
constexpr Step kSteps[5] = {{0, 0}, {-20, 0}, {0, -20}, {20, 0}, {0, 20}}; // by Direction
// Row by worm, column by Direction. The 0 in front is not pressed, since choose returns 1 to 4.
constexpr int kKeys[2][5] = {{0, tk::vk::Left, tk::vk::Up, tk::vk::Right, tk::vk::Down},
                             {0, 'Z', 'S', 'C', 'X'}};

// In C++ % keeps the dividend's sign, hence the second round: -20 on a field of 400 gives -20
// first, then 380.
int wrap(int v, int size) {
    return ((v % size) + size) % size;
}

// The distance between two cells on a field that wraps at its edges.
int apart(int a, int b, int size) {
    // On a width of 400, the places 0 and 380 lie 380 apart one way and 20 across the edge; the
    // shorter way counts.
    const int d = std::abs(a - b) % size;
    return std::min(d, size - d);
}

bool on(const tk::Image& s, int left, int top) {
    return s.visible() && s.left() == left && s.top() == top;
}

} // namespace

int ScriptedPlayer::choose(int worm, Aim aim) {
    World& w = g_.w();
    // Linger becomes Roam or Eat here, so the scoring below deals with the other three aims alone.
    if (aim == Aim::Linger) {
        int shown = 0;
        for (const FoodSlot& f : w.Foods) shown += f.Sprite->visible();
        aim = shown == 1 && w.WormLength < lingerLength ? Aim::Roam : Aim::Eat;
    }
    const int width = g_.form.PanelBana->width(), height = g_.form.PanelBana->height();
    const tk::Image& head = worm == 0 ? *w.Worm1[0].Sprite : *w.Worm2[0].Sprite;
    const int now = worm == 0 ? w.Direction1 : w.Direction2;
    auto deadly = [&](int left, int top) {
        for (const ObstacleSlot& o : w.Obstacles)
            if (on(*o.Sprite, left, top)) return true;
        for (int k = 1; k < 100; ++k)
            if (on(*w.Worm1[k].Sprite, left, top)) return true;
        if (w.GameMode == gmTwoPlayer) {
            for (int k = 0; k < 50; ++k)
                if (on(*w.Worm2[k].Sprite, left, top) && !(worm == 1 && k == 0)) return true;
            if (worm == 1 && on(*w.Worm1[0].Sprite, left, top)) return true;
        }
        return false;
    };
    // What the head makes for.
    int goalLeft = -1, goalTop = -1, best = std::numeric_limits<int>::max();
    auto consider = [&](const tk::Image& s) {
        // Hidden or negative places are no goal, which leaves -1 free to mean that none was found.
        if (!s.visible() || s.left() < 0 || s.top() < 0) return;
        const int d = apart(s.left(), head.left(), width) + apart(s.top(), head.top(), height);
        if (d < best) best = d, goalLeft = s.left(), goalTop = s.top();
    };
    if (aim == Aim::Crash) {
        for (const ObstacleSlot& o : w.Obstacles) consider(*o.Sprite);
    } else {
        for (const FoodSlot& f : w.Foods) consider(*f.Sprite);
    }
    // The cells a worm or a shown obstacle stands on, and how many free
    // cells a head could still reach from a cell: a way into a pocket
    // smaller than the worm is a way to its end.
    const int cols = width / CellSize, rows = height / CellSize;
    std::vector<char> blocked(std::size_t(cols * rows), 0);
    auto cellIndex = [&](int left, int top) {
        return std::size_t(wrap(top, height) / CellSize * cols + wrap(left, width) / CellSize);
    };
    auto block = [&](const tk::Image& s) {
        // cellIndex wraps, so without this check a sprite beyond an edge would block a free cell
        // on the far side.
        if (s.visible() && s.left() >= 0 && s.top() >= 0 && s.left() < width && s.top() < height)
            blocked[cellIndex(s.left(), s.top())] = 1;
    };
    for (const ObstacleSlot& o : w.Obstacles) block(*o.Sprite);
    // Where a drifter may step next.
    std::vector<char> risky(blocked.size(), 0);
    constexpr Step kDrift[5] = {{0, 0}, {0, -20}, {20, 0}, {0, 20}, {-20, 0}}; // by heading
    for (const ObstacleSlot& o : w.Obstacles)
        if (o.Sprite->visible() && o.Kind == okDrifter && o.Heading >= hdUp && o.Heading <= hdLeft)
            risky[cellIndex(o.Sprite->left() + kDrift[o.Heading].dx,
                            o.Sprite->top() + kDrift[o.Heading].dy)] = 1;
    for (int k = 1; k < 100; ++k) block(*w.Worm1[k].Sprite);
    if (w.GameMode == gmTwoPlayer) block(worm == 0 ? *w.Worm2[0].Sprite : *w.Worm1[0].Sprite);
    // Twice the worm's length, but at least 40 cells and at most half the board: on 400 cells,
    // length 10 asks for 40, length 30 for 60, and length 120 for 200 instead of 240.
    const int enough = std::min(cols * rows / 2, std::max(40, 2 * w.WormLength));
    // A flood fill on a copy of blocked. Cells are marked as they are pushed, so none counts
    // twice, and it stops once enough are found.
    auto room = [&](int left, int top) {
        std::vector<char> seen = blocked;
        std::vector<std::size_t> todo{cellIndex(left, top)};
        seen[todo[0]] = 1;
        int n = 0;
        while (!todo.empty() && n < enough) {
            const std::size_t c = todo.back();
            todo.pop_back();
            ++n;
            const int cx = int(c) % cols, cy = int(c) / cols;
            for (int d = dirLeft; d <= dirDown; ++d) {
                const std::size_t next = cellIndex((cx * CellSize) + kSteps[d].dx,
                                                   (cy * CellSize) + kSteps[d].dy);
                if (!seen[next]) seen[next] = 1, todo.push_back(next);
            }
        }
        return n;
    };
    int choice = now, score = std::numeric_limits<int>::min();
    for (int dir = dirLeft; dir <= dirDown; ++dir) {
        if (dir == now + 2 || dir == now - 2) continue; // no turning back
        const int left = wrap(head.left() + kSteps[dir].dx, width);
        const int top = wrap(head.top() + kSteps[dir].dy, height);
        int s = 0;
        // The penalties are ranked: a deadly cell (-100000) still loses to a pocket in a drifter's
        // way (-11000).
        if (aim != Aim::Crash && deadly(left, top)) s -= 100000;
        if (aim != Aim::Crash && room(left, top) < enough) s -= 10000;
        if (aim != Aim::Crash && risky[cellIndex(left, top)]) s -= 1000;
        if (goalLeft >= 0) {
            const int d = apart(goalLeft, left, width) + apart(goalTop, top, height);
            // With the goal 60 pixels off, Eat and Crash score -60 and Roam scores 60.
            s += aim == Aim::Roam ? d : -d;
        }
        if (dir == now) s += 1; // keep on, where it is all the same
        if (s > score) score = s, choice = dir;
    }
    // The second draw happens only after the first falls below randomTurns. This turn is checked
    // for deadly cells but not for pockets or drifters, and under Crash not at all.
    if (int(rnd_() % 100) < randomTurns) {
        const int dir = 1 + int(rnd_() % 4);
        const int left = wrap(head.left() + kSteps[dir].dx, width);
        const int top = wrap(head.top() + kSteps[dir].dy, height);
        if (aim == Aim::Crash || !deadly(left, top)) choice = dir;
    }
    return choice;
}

void ScriptedPlayer::playTick(Aim worm1, Aim worm2) {
    World& w = g_.w();
    // With the main timer off no key is pressed, yet the time below still passes, so a life's
    // smoke can run out.
    if (g_.form.MainTimer.enabled()) {
        const int d1 = choose(0, worm1);
        if (d1 != w.Direction1) g_.key(kKeys[0][d1]);
        if (w.GameMode == gmTwoPlayer) {
            const int d2 = choose(1, worm2);
            if (d2 != w.Direction2) g_.key(kKeys[1][d2]);
        }
    }
    g_.advance(100);
}

int ScriptedPlayer::playWhileRunning(int ticks, Aim worm1, Aim worm2) {
    int played = 0;
    while (played < ticks && (g_.form.MainTimer.enabled() || g_.form.DodTimer.enabled()) &&
           !g_.form.GameOverText->visible() && !g_.app.terminated()) {
        playTick(worm1, worm2);
        ++played;
    }
    return played;
}

} // namespace testing_game

/*
 * Builds the boards that tests and benchmarks start from by writing straight into the game's world
 * and timers. layBoard starts a new game and then overrides what the setup names. heaviestBoard
 * starts a two-player game and fills it with a fixed crowd, which relayHeaviestBoard can lay again
 * without a new game. Its worms follow fixed rectangles, and steerRoundTheBoard has to set their
 * directions before each step.
 */
#include "tests/support/Board.h"

#include "game/screen/PictureSet.h"

#include <array>
#include <vector>

using namespace world;

namespace testing_game {

void parkObstacles(World& w, Parked how) {
    for (ObstacleSlot& o : w.Obstacles) {
        o.Kind = 2; // a stone: it never moves
        o.Sprite->setLeft(-400);
        o.Sprite->setTop(-400);
        if (how == Parked::Hidden) o.Sprite->hide();
    }
}

void restFoods(World& w) {
    for (FoodSlot& f : w.Foods) f.NeedsPlacement = 0;
}

void parkFoods(World& w) {
    for (FoodSlot& f : w.Foods) {
        f.Sprite->setLeft(-600);
        f.Sprite->setTop(-600);
        f.NeedsPlacement = 0;
    }
}

// The mode is set before NewGame, which lays the board for it; lives, length and positions come
// after, or the new game would replace them.
void layBoard(Game& g, const BoardSetup& setup) {
    World& w = g.w();
    w.GameMode = setup.mode;
    g.form.NewGame();
    if (setup.lives) w.Lives = *setup.lives;
    if (setup.wormLength) w.WormLength = *setup.wormLength;
    parkObstacles(w, setup.obstacles);
    if (setup.foodAtRest) restFoods(w);
    if (setup.running) {
        g.form.MainTimer.setEnabled(true);
        g.form.DodTimer.setEnabled(false);
    } else {
        g.form.MainTimer.setEnabled(false);
    }
    if (setup.head1) placeHead1(w, *setup.head1);
    // clearSounds throws on a silent game, so a quiet setup needs one with recorded output.
    if (setup.quiet) g.clearSounds();
}

// Only the head segment moves; the rest of the worm stays where it was. Unlike head2, this leaves
// the segment's own Direction alone.
void placeHead1(World& w, HeadAt head) {
    w.Worm1[0].Sprite->setLeft(head.at.left);
    w.Worm1[0].Sprite->setTop(head.at.top);
    w.Direction1 = head.dir;
}

void Board::head2(Cell at, std::int32_t dir) {
    w().Worm2[0].Sprite->setLeft(at.left);
    w().Worm2[0].Sprite->setTop(at.top);
    w().Worm2[0].Direction = dir;
    w().Direction2 = dir;
}

std::uint64_t seedWhereDrifterSteps(bool steps) {
    for (std::uint64_t s = 1;; ++s) {
        RandomGenerator r(s);
        // The first draw is thrown away so that r(6) is the second from this seed; only a 1 there
        // counts as a step.
        r(300);
        if ((r(6) == 1) == steps) return s;
    }
}

namespace {

using screen::Pic;

// A worm runs clockwise round a rectangle of 20 by 8 cells: 52 cells, so a
// worm of 50 never meets its own tail.
struct Round {
    int left0, top0, left1, top1;

    // The direction of the step a head on this cell of the round takes.
    std::int32_t steer(int left, int top) const {
        // Each test leaves out the corner where its side ends, so that corner falls to the next
        // side: on kRound1, (420, 40) fails the first test and goes down, and (40, 180) fails the
        // third and goes up.
        if (top == top0 && left < left1) return dirRight;
        if (left == left1 && top < top1) return dirDown;
        if (top == top1 && left > left0) return dirLeft;
        return dirUp;
    }
    std::vector<Cell> cells() const {
        std::vector<Cell> out;
        Cell c{left0, top0};
        do {
            out.push_back(c);
            switch (steer(c.left, c.top)) {
            case dirRight:
                c.left += CellSize;
                break;
            case dirDown:
                c.top += CellSize;
                break;
            case dirLeft:
                c.left -= CellSize;
                break;
            default:
                c.top -= CellSize;
                break;
            }
        } while (c.left != left0 || c.top != top0);
        return out;
    }
};

constexpr Round kRound1{40, 40, 420, 180};
constexpr Round kRound2{360, 280, 740, 420};

// Lays a worm of 50 along its round, every segment shown and facing the
// way it last stepped.
template <std::size_t N> void layWorm(std::array<SegmentSlot, N>& worm, const Round& round) {
    const std::vector<Cell> cells = round.cells();
    const int n = int(cells.size());
    for (int k = 0; k < 50; ++k) {
        // The head takes cell 49 and the tail cell 0, so cells 50 and 51 are free ahead of the
        // head. Adding n keeps the index from going negative: for k = 49 the cell before is (52 +
        // 48 - 49) % 52 = 51.
        const Cell at = cells[std::size_t((n + 49 - k) % n)];
        const Cell from = cells[std::size_t((n + 48 - k) % n)];
        worm[std::size_t(k)].Sprite->setLeft(at.left);
        worm[std::size_t(k)].Sprite->setTop(at.top);
        worm[std::size_t(k)].Sprite->show();
        worm[std::size_t(k)].Direction = round.steer(from.left, from.top);
    }
}

} // namespace

void heaviestBoard(Game& g) {
    g.w().GameMode = gmTwoPlayer;
    g.form.NewGame();
    relayHeaviestBoard(g);
}

void relayHeaviestBoard(Game& g) {
    World& w = g.w();
    w.WormLength = 50;
    w.Lives = 4;
    w.Score = 0;
    w.Level = 20;
    layWorm(w.Worm1, kRound1);
    layWorm(w.Worm2, kRound2);
    // Drifters of headings 1 to 4, each with its heading's first picture.
    const Pic firstPicture[5] = {Pic::HinderBild, Pic::HinderBild9, Pic::HinderBild,
                                 Pic::HinderBild11, Pic::HinderBild13};
    const int rows[5] = {220, 240, 460, 480, 500};
    for (int j = 0; j < 60; ++j) {
        ObstacleSlot& o = w.Obstacles[std::size_t(j)];
        o.Kind = 1;
        // Headings run from 1 to 4, so entry 0 of firstPicture is not used. Drifter 7, for one,
        // gets heading 4, left 20 * (49 % 40) = 180 and top 460.
        o.Heading = 1 + j % 4;
        o.Sprite->setPicture(g.form.pic(firstPicture[o.Heading]));
        o.Sprite->setLeft(20 * ((j * 7) % 40));
        o.Sprite->setTop(rows[j % 5]);
        o.Sprite->show();
    }
    for (int k = 0; k < 10; ++k) {
        FoodSlot& f = w.Foods[std::size_t(k)];
        f.Sprite->setLeft(500 + 40 * (k % 5));
        f.Sprite->setTop(60 + 40 * (k / 5));
        f.Sprite->show();
        f.NeedsPlacement = 0;
    }
    g.form.MainTimer.setEnabled(true);
    g.form.clearDirty();
}

void steerRoundTheBoard(Game& g) {
    const tk::Image& head1 = *g.w().Worm1[0].Sprite;
    const tk::Image& head2 = *g.w().Worm2[0].Sprite;
    g.w().Direction1 = kRound1.steer(head1.left(), head1.top());
    g.w().Direction2 = kRound2.steer(head2.left(), head2.top());
}

} // namespace testing_game

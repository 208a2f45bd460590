#pragma once
// The vocabulary of the game: directions, modes, the pools of sprites and
// the global state. The pools only refer to sprites; the window owns them.
#include "game/state/Random.h"

#include <array>
#include <cstdint>

namespace tk {
class Image;
}

namespace world {

enum Direction : std::int32_t { dirLeft = 1, dirUp = 2, dirRight = 3, dirDown = 4 };

enum GameModes : std::int32_t {
    gmRedWorm = 1,
    gmBlueWorm = 2,
    gmFruitWorm = 3,
    gmTwoPlayer = 4,
    gmIdle = 10,
};

inline constexpr std::int32_t CellSize = 20;

// What an obstacle is: the drifter moves at random; the three stones never
// move and differ only in their pictures.
enum ObstacleKind : std::int32_t { okDrifter = 1, okStoneA = 2, okStoneB = 3, okStoneC = 4 };

// Where a drifter goes. Its own numbering, not the worm's directions: heading
// 1 is up, where dirLeft is 1. Headings 5 to 8 stand still; the stones have 0.
enum ObstacleHeading : std::int32_t {
    hdNone = 0,
    hdUp = 1,
    hdRight = 2,
    hdDown = 3,
    hdLeft = 4,
    hdStill = 5, // 5 to 8
};

struct SegmentSlot {
    tk::Image* Sprite = nullptr;
    std::int32_t Direction = 0; // the direction of the segment's last step
};

struct ObstacleSlot {
    tk::Image* Sprite = nullptr;
    std::int32_t Kind = 0;    // ObstacleKind
    std::int32_t Heading = 0; // ObstacleHeading: hdUp ... hdLeft, 5 to 8 still
};

struct FoodSlot {
    tk::Image* Sprite = nullptr;
    std::int32_t NeedsPlacement = 0; // 1: the next tick puts it on a random cell
};

struct BannerSlot {
    tk::Image* Sprite = nullptr;
    bool MovingLeft = false;
};

// Everything is zero before the window is created.
struct World {
    // Worm2 slot k is the same sprite as Worm1 slot k + 50.
    std::array<SegmentSlot, 100> Worm1{};
    std::array<SegmentSlot, 50> Worm2{};
    std::array<ObstacleSlot, 60> Obstacles{};
    std::array<FoodSlot, 10> Foods{};
    std::array<BannerSlot, 10> BannerFoods{};

    std::int32_t GameMode = 0;
    std::int32_t Level = 0;
    std::int32_t Score = 0;
    std::int32_t Lives = 0;
    std::int32_t WormLength = 0;
    std::int32_t Direction1 = 0;
    std::int32_t Direction2 = 0;
    bool HeadPhase = false;
    std::int32_t HeadPhaseTicks = 0;
    std::int32_t PopupTicks = 0;
    bool SpiderClimbing = false;
    bool SpiderWalksLeft = false;
    std::int32_t Activated = 0;

    RandomGenerator random;
    std::int32_t Random(std::int32_t n) { return random(n); }
};

} // namespace world

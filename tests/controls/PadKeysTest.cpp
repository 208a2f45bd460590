// The game's pad scheme without a pad: the key of every button at every place, the
// quit chord, the places pads take as they come and go, and the stick's turns.
#include "engine/toolkit/Keys.h"
#include "game/controls/PadScheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using controls::PadKeys;
using controls::StickTurns;
using tk::PadAxis;
using tk::PadButton;
namespace vk = tk::vk;

namespace {

struct ButtonCase {
    int place;
    PadButton button;
    int key;
};

const ButtonCase kButtons[] = {
    // Every pad reaches the commands.
    {0, PadButton::A, vk::F1},
    {0, PadButton::B, vk::F2},
    {0, PadButton::X, vk::F3},
    {0, PadButton::Y, vk::F4},
    {0, PadButton::Back, vk::F5},
    {0, PadButton::Start, 'P'},
    {0, PadButton::LeftShoulder, vk::Return},
    {0, PadButton::RightShoulder, vk::Return},
    {1, PadButton::A, vk::F1},
    {1, PadButton::Start, 'P'},
    {2, PadButton::Y, vk::F4},
    {2, PadButton::Back, vk::F5},
    // The first pad's D-pad steers worm 1, the second's worm 2, a third none.
    {0, PadButton::DpadUp, vk::Up},
    {0, PadButton::DpadDown, vk::Down},
    {0, PadButton::DpadLeft, vk::Left},
    {0, PadButton::DpadRight, vk::Right},
    {1, PadButton::DpadUp, 'S'},
    {1, PadButton::DpadDown, 'X'},
    {1, PadButton::DpadLeft, 'Z'},
    {1, PadButton::DpadRight, 'C'},
    {2, PadButton::DpadUp, 0},
    // Buttons no command has: nothing, never a stray quit.
    {0, PadButton::Guide, 0},
    {0, PadButton::LeftStick, 0},
    {0, PadButton::RightStick, 0},
};

} // namespace

// The key one press and release of a button gives, whether on the press or
// on the release; held, the button gives nothing more.
int pressOnce(PadKeys& keys, tk::PadId id, PadButton b) {
    const int down = keys.buttonDown(id, b);
    EXPECT_EQ(keys.buttonDown(id, b), 0) << "a held button repeats";
    const int up = keys.buttonUp(id, b);
    EXPECT_TRUE(down == 0 || up == 0) << "one press gave two keys";
    return down != 0 ? down : up;
}

TEST(PadKeys, EachButtonGivesItsKeyAtEachPlace) {
    for (const ButtonCase& c : kButtons) {
        PadKeys keys;
        for (int id = 0; id <= c.place; ++id) ASSERT_EQ(keys.plugged(100 + id), id);
        SCOPED_TRACE("place " + std::to_string(c.place) + ", button " +
                     std::to_string(int(c.button)));
        EXPECT_EQ(pressOnce(keys, 100 + c.place, c.button), c.key);
        EXPECT_EQ(pressOnce(keys, 100 + c.place, c.button), c.key) << "pressed again";
    }
}

TEST(PadKeys, EveryButtonActsOnItsPressButBackOnItsRelease) {
    PadKeys keys;
    keys.plugged(1);
    EXPECT_EQ(keys.buttonDown(1, PadButton::DpadUp), vk::Up);
    EXPECT_EQ(keys.buttonDown(1, PadButton::A), vk::F1);
    EXPECT_EQ(keys.buttonDown(1, PadButton::Start), 'P');
    EXPECT_EQ(keys.buttonDown(1, PadButton::Back), vk::F6) << "with Start held";
    EXPECT_EQ(keys.buttonUp(1, PadButton::DpadUp), 0);
    PadKeys other;
    other.plugged(1);
    EXPECT_EQ(other.buttonDown(1, PadButton::Back), 0);
    EXPECT_EQ(other.buttonUp(1, PadButton::Back), vk::F5);
    EXPECT_EQ(other.buttonUp(1, PadButton::Back), 0) << "a release with no press";
}

TEST(PadKeys, QuittingTakesBackAndStartTogether) {
    struct Event {
        tk::PadId pad;
        PadButton button;
        bool down;
        int key; // what the event gives
    };
    const auto back = PadButton::Back, start = PadButton::Start;
    const std::vector<std::vector<Event>> cases = {
        // Back held, then Start: the quit, and no help after it.
        {{1, back, true, 0}, {1, start, true, vk::F6}, {1, start, false, 0}, {1, back, false, 0}},
        {{1, back, true, 0}, {1, start, true, vk::F6}, {1, back, false, 0}, {1, start, false, 0}},
        // Start held, then Back: the pause, then the quit.
        {{1, start, true, 'P'}, {1, back, true, vk::F6}, {1, back, false, 0}, {1, start, false, 0}},
        // One after the other, each its own command.
        {{1, back, true, 0}, {1, back, false, vk::F5}, {1, start, true, 'P'}},
        {{1, start, true, 'P'}, {1, start, false, 0}, {1, back, true, 0}, {1, back, false, vk::F5}},
        // Another pad's Start does not make a quit of this one's Back.
        {{1, back, true, 0}, {2, start, true, 'P'}, {1, back, false, vk::F5}},
        {{2, start, true, 'P'}, {1, back, true, 0}, {1, back, false, vk::F5}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        PadKeys keys;
        keys.plugged(1);
        keys.plugged(2);
        for (const Event& e : cases[i]) {
            const int key =
                e.down ? keys.buttonDown(e.pad, e.button) : keys.buttonUp(e.pad, e.button);
            EXPECT_EQ(key, e.key);
        }
    }
}

TEST(PadKeys, APadTakesTheFirstFreePlaceAndKeepsItWhileTheOtherGoes) {
    PadKeys keys;
    EXPECT_FALSE(keys.any());
    EXPECT_EQ(keys.plugged(10), 0);
    EXPECT_EQ(keys.plugged(11), 1);
    EXPECT_EQ(keys.plugged(10), 0) << "told twice, a pad keeps its place";
    EXPECT_EQ(keys.buttonDown(11, PadButton::DpadUp), 'S');

    // The first pad goes: the second still steers worm 2.
    keys.unplugged(10);
    EXPECT_EQ(keys.placeOf(10), -1);
    EXPECT_EQ(keys.buttonDown(10, PadButton::A), 0) << "a pad gone gives no keys";
    EXPECT_EQ(keys.buttonDown(11, PadButton::DpadLeft), 'Z');
    EXPECT_TRUE(keys.any());

    // The next one plugged in takes the free first place, and starts with
    // nothing held.
    EXPECT_EQ(keys.plugged(12), 0);
    EXPECT_EQ(keys.buttonDown(12, PadButton::DpadLeft), vk::Left);
    EXPECT_EQ(keys.plugged(13), 2);

    keys.unplugged(99); // never plugged: nothing changes
    EXPECT_EQ(keys.placeOf(11), 1);

    for (int id = 14; id < 14 + PadKeys::kMaxPads - 3; ++id) EXPECT_GE(keys.plugged(id), 0);
    EXPECT_EQ(keys.plugged(50), -1) << "every place taken";
    EXPECT_EQ(keys.buttonDown(50, PadButton::A), 0);

    for (int id : {11, 12, 13}) keys.unplugged(id);
    for (int id = 14; id < 14 + PadKeys::kMaxPads - 3; ++id) keys.unplugged(id);
    EXPECT_FALSE(keys.any());
}

TEST(PadKeys, AReplugKeepsNoButtonHeldFromBefore) {
    PadKeys keys;
    keys.plugged(3);
    EXPECT_EQ(keys.buttonDown(3, PadButton::Back), 0);
    keys.unplugged(3); // pulled out with Back held: its release never comes
    keys.plugged(3);
    EXPECT_EQ(keys.buttonDown(3, PadButton::Start), 'P');
    EXPECT_EQ(keys.buttonUp(3, PadButton::Back), 0);
}

namespace {

struct Move {
    PadAxis axis;
    int value;
};
constexpr auto X = PadAxis::LeftX;
constexpr auto Y = PadAxis::LeftY;

struct StickCase {
    const char* name;
    std::vector<Move> moves;
    std::string turns; // one letter per turn given: U D L R
};

const StickCase kStick[] = {
    {"a push past the press turns once, however far and long",
     {{X, 10000}, {X, 16000}, {X, 20000}, {X, 32767}, {X, 30000}},
     "R"},
    {"short of the press: no turn", {{X, 15999}, {Y, -15999}, {X, -15999}, {Y, 15999}}, ""},
    {"each direction",
     {{Y, -20000}, {Y, 0}, {Y, 20000}, {Y, 0}, {X, -20000}, {X, 0}, {X, 20000}},
     "UDLR"},
    {"shaking about the press while held: one turn",
     {{X, 17000}, {X, 15000}, {X, 17000}, {X, 9000}, {X, 17000}},
     "R"},
    {"back below the release and pushed again: a second turn",
     {{X, 17000}, {X, 7999}, {X, 17000}},
     "RR"},
    {"held on a diagonal: the first direction stays",
     {{X, 20000}, {Y, -20000}, {X, 21000}, {Y, -22000}, {X, 20000}},
     "R"},
    {"rolled from right to up: up comes once right has let go",
     {{X, 30000}, {Y, -12000}, {Y, -25000}, {X, 9000}, {X, 7000}, {Y, -26000}},
     "RU"},
    {"let go in the middle, nothing more", {{X, 30000}, {X, 0}, {Y, 0}}, "R"},
    {"flicked to the other side", {{X, 30000}, {X, -30000}}, "RL"},
    {"two directions past the press at once: the stronger one",
     {{X, 30000}, {Y, -30000}, {X, -20000}},
     "RU"},
    {"two directions past the press at once, the other stronger",
     {{X, 30000}, {Y, -20000}, {X, -31000}},
     "RL"},
    {"the right stick and the triggers steer nothing",
     {{PadAxis::RightX, 30000},
      {PadAxis::RightY, -30000},
      {PadAxis::LeftTrigger, 32767},
      {PadAxis::RightTrigger, 32767}},
     ""},
    {"full travel up", {{Y, -32768}}, "U"},
};

char letter(StickTurns::Direction d) {
    switch (d) {
    case StickTurns::Up:
        return 'U';
    case StickTurns::Down:
        return 'D';
    case StickTurns::Left:
        return 'L';
    case StickTurns::Right:
        return 'R';
    default:
        return '?';
    }
}

} // namespace

TEST(StickTurns, ATurnOnlyWhenTheStickComesIntoANewDirection) {
    for (const StickCase& c : kStick) {
        StickTurns stick;
        std::string turns;
        for (const Move& m : c.moves)
            if (StickTurns::Direction d = stick.moved(m.axis, m.value); d != StickTurns::None)
                turns += letter(d);
        EXPECT_EQ(turns, c.turns) << c.name;
    }
}

TEST(PadKeys, TheStickSteersTheWormOfItsPadsPlace) {
    PadKeys keys;
    keys.plugged(1);
    keys.plugged(2);
    keys.plugged(3);
    EXPECT_EQ(keys.axisMoved(1, PadAxis::LeftY, -20000), vk::Up);
    EXPECT_EQ(keys.axisMoved(1, PadAxis::LeftY, -21000), 0);
    EXPECT_EQ(keys.axisMoved(2, PadAxis::LeftX, -20000), 'Z');
    EXPECT_EQ(keys.axisMoved(2, PadAxis::LeftX, 0), 0);
    EXPECT_EQ(keys.axisMoved(2, PadAxis::LeftY, 20000), 'X');
    EXPECT_EQ(keys.axisMoved(3, PadAxis::LeftX, 20000), 0) << "a third pad steers none";
    // Each pad's stick is its own: the second's push did not move the first's.
    EXPECT_EQ(keys.axisMoved(1, PadAxis::LeftY, 0), 0);
    EXPECT_EQ(keys.axisMoved(1, PadAxis::LeftX, 20000), vk::Right);
}

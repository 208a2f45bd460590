// XInput's readings as the device events the desktop's SDL path gives the
// game: which bit is which button, the axes on SDL's scales, what changed
// between readings, and the slots' plugging and polling.
#include "backends/win32/input/XInputPads.h"
#include "game/controls/PadScheme.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

using tk::PadAxis;
using tk::PadButton;
using tk::PadId;
using tk::win32::XInputPads;
using tk::win32::XInputState;
namespace xinput = tk::win32::xinput;

namespace {

// One flat record for each call the tests watch, so a whole run of calls can be compared as a
// vector, order included. Fields a kind does not use keep their defaults; otherwise two equal
// events would compare as different.
struct Event {
    enum Kind { Plugged, Unplugged, Button, Axis, Count, Other } kind;
    // Stays -1 for events that belong to no pad, the count and the strays.
    PadId pad = -1;
    int what = 0;  // the button or axis
    int value = 0; // down, the axis's value, the count
    friend bool operator==(const Event&, const Event&) = default;
};

// gtest prints a failed comparison through this. The names are indexed by kind, so they must stand
// in the order of the enum.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    static const char* kKinds[] = {"plugged", "unplugged", "button", "axis", "count", "other"};
    return os << kKinds[e.kind] << "(" << e.pad << ", " << e.what << ", " << e.value << ")";
}

// The recorder and the expected lists both build their events with these helpers, so a field is
// filled the same way on both sides.
Event button(PadId pad, PadButton b, bool down) {
    return {Event::Button, pad, int(b), down ? 1 : 0};
}
Event axis(PadId pad, PadAxis a, int value) {
    return {Event::Axis, pad, int(a), value};
}
Event plugged(PadId pad) {
    return {Event::Plugged, pad};
}
Event unplugged(PadId pad) {
    return {Event::Unplugged, pad};
}
Event count(int n) {
    return {Event::Count, -1, 0, n};
}

// What the window would hand the application; anything but a pad's event is
// recorded as a stray.
class Recorder final : public tk::WindowEvents {
  public:
    std::vector<Event> events;
    // Hands over the list and leaves an empty one, so each check sees only what came since the
    // take before it.
    std::vector<Event> take() { return std::exchange(events, {}); }

    void padPlugged(PadId pad) override { events.push_back(plugged(pad)); }
    void padUnplugged(PadId pad) override { events.push_back(unplugged(pad)); }
    void padButton(PadId pad, PadButton b, bool down) override {
        events.push_back(button(pad, b, down));
    }
    void padAxis(PadId pad, PadAxis a, int value) override {
        events.push_back(axis(pad, a, value));
    }
    void padsChanged(int n) override { events.push_back(count(n)); }

    void start(const std::function<tk::Size()>&) override { stray(); }
    void keyDown(int, tk::ShiftState) override { stray(); }
    void textInput(std::string_view) override { stray(); }
    void mouseDown(int, int) override { stray(); }
    void mouseUp(int, int) override { stray(); }
    void resize(int, int) override { stray(); }
    void activate() override { stray(); }
    void closeRequested() override { stray(); }
    // The queries answer with fixed values and record nothing, so asking them does not disturb a
    // comparison.
    tk::Cursor cursorAt(int, int) const override { return tk::Cursor::Arrow; }
    bool needsRedraw() const override { return false; }
    const std::vector<tk::Rect>& renderChanges(tk::Canvas&) override { return rects_; }
    std::optional<std::int64_t> nextDeadline() const override { return std::nullopt; }
    void fireDueTimers() override { stray(); }
    bool terminated() const override { return false; }

  private:
    // No expected list holds an Other, so one stray call makes the next comparison of the list
    // fail.
    void stray() { events.push_back({Event::Other}); }
    std::vector<tk::Rect> rects_;
};

TEST(XInputButtons, EachBitIsItsButton) {
    const std::pair<std::uint16_t, PadButton> kBits[] = {
        {xinput::A, PadButton::A},
        {xinput::B, PadButton::B},
        {xinput::X, PadButton::X},
        {xinput::Y, PadButton::Y},
        {xinput::Back, PadButton::Back},
        {xinput::Start, PadButton::Start},
        {xinput::LeftThumb, PadButton::LeftStick},
        {xinput::RightThumb, PadButton::RightStick},
        {xinput::LeftShoulder, PadButton::LeftShoulder},
        {xinput::RightShoulder, PadButton::RightShoulder},
        {xinput::DpadUp, PadButton::DpadUp},
        {xinput::DpadDown, PadButton::DpadDown},
        {xinput::DpadLeft, PadButton::DpadLeft},
        {xinput::DpadRight, PadButton::DpadRight},
    };
    for (const auto& [bit, b] : kBits)
        EXPECT_EQ(tk::win32::padButtonOfBit(bit), std::optional(b)) << bit;
    // The bits XInput leaves unused give nothing, never a stray quit.
    for (std::uint16_t bit : {0x0400, 0x0800, 0x0000})
        EXPECT_EQ(tk::win32::padButtonOfBit(bit), std::nullopt) << bit;
}

TEST(XInputAxes, OnTheScalesSdlGives) {
    struct Case {
        int given, x, y;
    };
    // y is down on the toolkit's scale and up on XInput's.
    const Case kSticks[] = {
        {0, 0, 0},
        {1, 1, -1},
        {-1, -1, 1},
        {16000, 16000, -16000},
        {32767, 32767, -32767},
        {-32768, -32768, 32767},
        {-32767, -32767, 32767},
    };
    // The y value is the given one negated, except at the bottom: -32768 would become 32768, one
    // more than 16 bits hold, so it stops at 32767. That is why -32768 and -32767 share a result.
    for (const Case& c : kSticks) {
        EXPECT_EQ(tk::win32::stickX(std::int16_t(c.given)), c.x) << c.given;
        EXPECT_EQ(tk::win32::stickY(std::int16_t(c.given)), c.y) << c.given;
    }
    // The byte is stretched by 32767/255 and the fraction dropped: 128 gives 16447.75, so 16447,
    // and 254 gives 32638.5, so 32638. Both ends are exact, so a full pull reaches the top of the
    // scale.
    const std::pair<int, int> kTriggers[] = {
        {0, 0}, {1, 128}, {128, 16447}, {254, 32638}, {255, 32767}};
    for (const auto& [given, value] : kTriggers)
        EXPECT_EQ(tk::win32::trigger(std::uint8_t(given)), value) << given;
}

TEST(XInputAxes, TheStickPushedUpSteersTheWormUp) {
    // Through the game's own scheme: XInput's up is the worm's up.
    controls::PadKeys keys;
    // Plugging in gives no key by itself. The id is an arbitrary one, and the moves below must use
    // the same.
    ASSERT_EQ(keys.plugged(7), 0);
    EXPECT_EQ(keys.axisMoved(7, PadAxis::LeftY, tk::win32::stickY(32767)), tk::vk::Up);
    // Back at the centre the answer is 0, no key. The scheme keeps state between calls, so the
    // stick is brought to rest before each new direction.
    EXPECT_EQ(keys.axisMoved(7, PadAxis::LeftY, tk::win32::stickY(0)), 0);
    EXPECT_EQ(keys.axisMoved(7, PadAxis::LeftY, tk::win32::stickY(-32768)), tk::vk::Down);
    EXPECT_EQ(keys.axisMoved(7, PadAxis::LeftY, tk::win32::stickY(0)), 0);
    EXPECT_EQ(keys.axisMoved(7, PadAxis::LeftX, tk::win32::stickX(-20000)), tk::vk::Left);
}

TEST(XInputChanges, OnlyWhatChangedIsTold) {
    Recorder r;
    XInputState rest, pushed;
    pushed.buttons = xinput::A | xinput::DpadLeft;
    pushed.thumbLY = 32767;
    pushed.rightTrigger = 255;
    // The expected order is part of the check: the axes come first, then the buttons.
    tk::win32::deliverChanges(3, rest, pushed, r);
    EXPECT_EQ(r.take(), (std::vector<Event>{
                            axis(3, PadAxis::LeftY, -32767), axis(3, PadAxis::RightTrigger, 32767),
                            button(3, PadButton::A, true), button(3, PadButton::DpadLeft, true)}));
    tk::win32::deliverChanges(3, pushed, pushed, r);
    EXPECT_TRUE(r.take().empty()) << "a reading like the last tells nothing";

    // The trigger and the left of the pad stay as they were and must not be told again. Only the
    // stick's small move, the release of A and the press of Start differ.
    XInputState next = pushed;
    next.buttons = xinput::DpadLeft | xinput::Start;
    next.thumbLY = 32000;
    tk::win32::deliverChanges(3, pushed, next, r);
    EXPECT_EQ(r.take(),
              (std::vector<Event>{axis(3, PadAxis::LeftY, -32000), button(3, PadButton::A, false),
                                  button(3, PadButton::Start, true)}));
}

// Four slots a test fills, and how often each was read.
struct Slots {
    // An empty optional is a slot with no pad in it.
    std::array<std::optional<XInputState>, 4> pads{};
    std::array<int, 4> reads{};
    XInputPads::Reader reader() {
        // The reader holds a pointer to this object, so the slots must outlive the pads that read
        // them and are declared first in each test. What a test changes in a slot is seen at the
        // next read.
        return [this](int slot) {
            ++reads[std::size_t(slot)];
            return pads[std::size_t(slot)];
        };
    }
};

TEST(XInputPads, PadsAlreadyPluggedInAnnounceThemselvesWithWhatTheyHold) {
    Slots s;
    s.pads[1] = XInputState{};
    s.pads[3] = XInputState{};
    s.pads[3]->buttons = xinput::Start;
    XInputPads pads(s.reader());
    Recorder r;
    pads.poll(0, r);
    // Ids are handed out in the order pads are found, not by slot: slot 1 becomes pad 0 and slot 3
    // becomes pad 1. The count comes once, after both, and Start, already held, is told as a
    // press.
    EXPECT_EQ(r.take(), (std::vector<Event>{plugged(0), plugged(1),
                                            button(1, PadButton::Start, true), count(2)}));
    EXPECT_EQ(pads.count(), 2);
    EXPECT_EQ(s.reads, (std::array<int, 4>{1, 1, 1, 1}));
}

TEST(XInputPads, PluggedPadsAreReadOftenAndEmptySlotsSeldom) {
    Slots s;
    s.pads[0] = XInputState{};
    XInputPads pads(s.reader());
    Recorder r;
    pads.poll(0, r);
    r.take();
    EXPECT_EQ(pads.nextPoll(), XInputPads::kPollMs);
    pads.poll(XInputPads::kPollMs - 1, r);
    EXPECT_EQ(s.reads, (std::array<int, 4>{1, 1, 1, 1})) << "nothing is due yet";
    for (std::int64_t t = XInputPads::kPollMs; t < XInputPads::kLookForPadsMs;
         t += XInputPads::kPollMs)
        pads.poll(t, r);
    const int padReads = s.reads[0];
    // One read at time 0 and one for each step before the slow look; with the slow period a whole
    // multiple of the fast one, that makes exactly their quotient.
    EXPECT_EQ(padReads, int(XInputPads::kLookForPadsMs / XInputPads::kPollMs));
    EXPECT_EQ(s.reads[2], 1) << "an empty slot waits";
    EXPECT_TRUE(r.take().empty()) << "a pad at rest tells nothing";

    pads.poll(XInputPads::kLookForPadsMs, r);
    // Now both periods are due: the pad is read once more and each empty slot for the second time.
    EXPECT_EQ(s.reads, (std::array<int, 4>{padReads + 1, 2, 2, 2}));
}

TEST(XInputPads, WithNoPadOnlyTheSlowLookIsDue) {
    Slots s;
    XInputPads pads(s.reader());
    Recorder r;
    pads.poll(100, r);
    EXPECT_TRUE(r.take().empty()) << "no pad: not even a count, which stays 0";
    // The wait is counted from the time of the poll, 100 here, not from zero.
    EXPECT_EQ(pads.nextPoll(), 100 + XInputPads::kLookForPadsMs);
    EXPECT_EQ(pads.count(), 0);
}

TEST(XInputPads, AnUnpluggedPadIsGoneAndComesBackAsANewOne) {
    Slots s;
    s.pads[0] = XInputState{};
    s.pads[2] = XInputState{};
    XInputPads pads(s.reader());
    Recorder r;
    pads.poll(0, r);
    EXPECT_EQ(r.take(), (std::vector<Event>{plugged(0), plugged(1), count(2)}));

    // Unplugged while Back is held: the pad goes with nothing let go of, so
    // no help opens.
    s.pads[0]->buttons = xinput::Back;
    pads.poll(10, r);
    EXPECT_EQ(r.take(), (std::vector<Event>{button(0, PadButton::Back, true)}));
    s.pads[0].reset();
    pads.poll(20, r);
    // No release of Back comes before the unplugging, and the count follows it.
    EXPECT_EQ(r.take(), (std::vector<Event>{unplugged(0), count(1)}));

    // Back in the same slot, found by the slow look: a new pad, from rest.
    s.pads[0] = XInputState{};
    s.pads[0]->thumbLX = -20000;
    pads.poll(30, r);
    EXPECT_TRUE(r.take().empty()) << "the empty slot is not looked at yet";
    pads.poll(20 + XInputPads::kLookForPadsMs, r);
    // Ids are not used again: 0 and 1 were given out at the start, so the returning pad is 2
    // although its slot is the same. The pad in slot 2 has not changed and adds nothing but its
    // place in the count.
    EXPECT_EQ(r.take(),
              (std::vector<Event>{plugged(2), axis(2, PadAxis::LeftX, -20000), count(2)}));
}

} // namespace

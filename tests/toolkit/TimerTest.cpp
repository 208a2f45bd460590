// Interval timers on the manual clock.
#include "engine/toolkit/Timer.h"
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"

#include <gtest/gtest.h>

#include <new>

#include <stdexcept>
#include <vector>

namespace {

// Each test builds its own, with the clock at 0, so the times it records can be read directly as
// milliseconds since the timer was made.
struct Rig {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
};

TEST(Timer, HundredMillisecondsFiresThousandTimesInHundredSecondsWithoutDrift) {
    Rig r;
    tk::Timer t(r.app, "t", 100, true);
    std::vector<std::int64_t> at;
    t.onTimer = [&] { at.push_back(r.clock.nowMs()); };
    r.app.advance(100'000);
    ASSERT_EQ(at.size(), 1000u);
    // Event i is due at 100 * (i + 1): the first at 100, the last at 100000. That last one falls
    // exactly on the end of the advance and still counts.
    for (std::size_t i = 0; i < at.size(); ++i) ASSERT_EQ(at[i], std::int64_t(100 * (i + 1)));
}

// Each case: what is done at 250 ms to a 100 ms timer started at 0, and
// the times of the events up to 700 ms.
struct ChangeCase {
    const char* what;
    void (*change)(tk::Timer&);
    std::vector<std::int64_t> events;
};

TEST(Timer, SameValueChangesNothingAndAChangeRestartsTheCountdown) {
    // At 250 the pending event is due at 300, and setting a value already held leaves it there. A
    // real change counts a full interval from 250: 150 gives 400, 550 and 700; off and on gives
    // 350, then every 100 up to 650; 200 set while off gives 450 and 650.
    const ChangeCase cases[] = {
        {"enable while enabled",
         [](tk::Timer& t) { t.setEnabled(true); },
         {100, 200, 300, 400, 500, 600, 700}},
        {"same interval",
         [](tk::Timer& t) { t.setInterval(100); },
         {100, 200, 300, 400, 500, 600, 700}},
        {"new interval", [](tk::Timer& t) { t.setInterval(150); }, {100, 200, 400, 550, 700}},
        {"off and on again",
         [](tk::Timer& t) { t.setEnabled(false), t.setEnabled(true); },
         {100, 200, 350, 450, 550, 650}},
        {"off", [](tk::Timer& t) { t.setEnabled(false); }, {100, 200}},
        {"interval while off, then on",
         [](tk::Timer& t) { t.setEnabled(false), t.setInterval(200), t.setEnabled(true); },
         {100, 200, 450, 650}},
    };
    for (const ChangeCase& c : cases) {
        Rig r;
        tk::Timer t(r.app, "t", 100, true);
        std::vector<std::int64_t> at;
        t.onTimer = [&] { at.push_back(r.clock.nowMs()); };
        r.app.advance(250);
        c.change(t);
        // 250 + 450 ends at 700, and an event due at exactly 700 is still delivered.
        r.app.advance(450);
        EXPECT_EQ(at, c.events) << c.what;
    }
}

TEST(Timer, AHandlerThatRestartsItselfCountsFromItsOwnEvent) {
    Rig r;
    tk::Timer t(r.app, "t", 3000, true);
    std::vector<std::int64_t> at;
    t.onTimer = [&] {
        at.push_back(r.clock.nowMs());
        // Only the first call changes the interval, so the countdown restarts at 3000 and gives
        // 3120. Later calls set the 120 already held and leave the rhythm alone: 3240, 3360, with
        // 3480 past the end at 3400.
        t.setInterval(120);
    };
    r.app.advance(3400);
    EXPECT_EQ(at, (std::vector<std::int64_t>{3000, 3120, 3240, 3360}));
}

TEST(Timer, EventsDoNotPileUpWhileTheThreadIsBusy) {
    Rig r;
    tk::Timer t(r.app, "t", 100, true);
    int fired = 0;
    t.onTimer = [&] { ++fired; };
    r.clock.set(1000); // ten periods pass with nobody to deliver them
    r.app.fireDueTimers();
    EXPECT_EQ(fired, 1);
    // The overdue periods are dropped, not queued. As 1000 is itself a multiple of 100, this value
    // fits counting from the present as well as from the old rhythm.
    EXPECT_EQ(t.deadline(), 1100);
}

TEST(Timer, TimersFireInOrderOfTheirDeadlines) {
    Rig r;
    std::vector<std::string> order;
    tk::Timer slow(r.app, "slow", 300, true), fast(r.app, "fast", 100, true);
    slow.onTimer = [&] { order.push_back("slow"); };
    fast.onTimer = [&] { order.push_back("fast"); };
    r.app.advance(300);
    // At 300 both are due at once. The tie goes to `slow`, which was created first and whose
    // deadline was also set earlier, at 0 against 200 for `fast`.
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "fast", "slow", "fast"}));
}

TEST(Timer, AnEscapedExceptionGoesToTheMessageBoxAndTheTimerKeepsRunning) {
    Rig r;
    tk::Timer t(r.app, "t", 100, true);
    int fired = 0;
    t.onTimer = [&] {
        // Counted before the throw, so the failing event at 200 is among the five. Nothing closes
        // the message box, so the events at 300, 400 and 500 arrive while it is showing.
        if (++fired == 2) throw std::runtime_error("Cannot write Vindle4.qwe");
    };
    r.app.advance(500);
    EXPECT_EQ(fired, 5);
    ASSERT_EQ(r.app.messageLog().size(), 1u);
    EXPECT_EQ(r.app.messageLog()[0], "Cannot write Vindle4.qwe");
    EXPECT_TRUE(r.app.messageShowing());
}

TEST(Timer, RunningOutOfMemoryInAHandlerIsSaidInWords) {
    Rig r;
    tk::Timer t(r.app, "t", 100, true);
    t.onTimer = [] { throw std::bad_alloc(); };
    r.app.advance(100);
    ASSERT_EQ(r.app.messageLog().size(), 1u);
    // The text of `what()` for `std::bad_alloc` differs between standard libraries, so a fixed
    // sentence is expected in its place.
    EXPECT_EQ(r.app.messageLog()[0], "Out of memory.");
}

} // namespace

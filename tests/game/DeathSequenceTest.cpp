// The death sequence after a lost life: smoke on the crash cell while the
// ghost rises, then a fresh board. Every crash is a real one, and every
// frame comes from DodTimer's own events as time goes by.
#include "tests/game/GameFixture.h"

#include <functional>
#include <optional>
#include <ostream>

using namespace world;
using testing_game::Game;

namespace {

// What shows of the sequence at one moment.
struct Look {
    std::int64_t at = 0;
    int smoke = 0; // the one smoke frame shown: 1..4, 0 none, -1 several
    int smokeLeft = 0, smokeTop = 0;
    int expl1Left = 0, expl1Top = 0;
    int ghost = 0; // 1 Dod1 shown, 2 Dod2 shown, 0 none, -1 both
    int ghostLeft = 0, ghostTop = 0;
    bool ghostsTogether = false; // Dod2 stands where Dod1 stands
    int slot1Left = 0, slot1Top = 0;
    bool headShown = false, slot1Shown = false;
    bool ticking = false, dodTimer = false;
    bool newBoard = false; // a board was set up since the last look
    int lives = 0;
};

// One row of the sequence's table: the smoke frame, the ghost's pose and
// how far above the crash cell the ghost stands (0 while none shows).
struct Frame {
    int smoke, ghost, rise;
    bool operator==(const Frame&) const = default;
};
void PrintTo(const Frame& f, std::ostream* os) {
    *os << "{expl" << f.smoke << ", Dod" << f.ghost << ", " << f.rise << "}";
}

// The arming, then the four events of an undisturbed sequence.
const std::vector<Frame> kUndisturbed = {{1, 1, 20}, {2, 2, 30}, {3, 1, 40}, {4, 2, 50}, {0, 0, 0}};

struct Crash {
    Look armed;             // right after the tick that found it
    int cellLeft, cellTop;  // slot 1 of the first worm after that tick
    std::size_t firstEvent; // index of the next DodTimer event in Play::events
};

// A running game whose boards are quiet (every obstacle parked off the field
// as soon as a board is seen), its tick and DodTimer watched: each crash and
// each DodTimer event leave a Look.
struct Play : Game {
    // The game starts off the 100 ms beat of the timers that run from the
    // window's creation, so no tick falls on the moment of a DodTimer event.
    explicit Play(int startKey = tk::vk::F1, std::int64_t waitMs = 50) {
        advance(waitMs);
        key(startKey);
        look();
        auto tick = form.MainTimer.onTimer;
        form.MainTimer.onTimer = [this, tick] {
            tick();
            ++ticksRun;
            const Look l = look();
            if (form.Crashed) crashes.push_back({l, slot1().left(), slot1().top(), events.size()});
        };
        auto dod = form.DodTimer.onTimer;
        form.DodTimer.onTimer = [this, dod] {
            dod();
            events.push_back(look());
        };
    }
    ~Play() { EXPECT_TRUE(app.messageLog().empty()); }

    tk::Image& head() { return *w().Worm1[0].Sprite; }
    tk::Image& slot1() { return *w().Worm1[1].Sprite; }
    // Board setup parks every segment at (-41, -41). The last slot, which
    // these short worms never reach, is moved aside after each look, so the
    // next setup shows.
    tk::Image& marker() { return *w().Worm1[99].Sprite; }

    Look look() {
        Look l;
        l.at = clock.nowMs();
        for (int k = 1; k <= 4; ++k) {
            if (!form.expl(k).visible()) continue;
            l.smoke = l.smoke == 0 ? k : -1;
            l.smokeLeft = form.expl(k).left();
            l.smokeTop = form.expl(k).top();
        }
        l.expl1Left = form.expl(1).left();
        l.expl1Top = form.expl(1).top();
        const bool d1 = form.Dod1->visible(), d2 = form.Dod2->visible();
        l.ghost = d1 && d2 ? -1 : d1 ? 1 : d2 ? 2 : 0;
        l.ghostLeft = form.Dod1->left();
        l.ghostTop = form.Dod1->top();
        l.ghostsTogether = form.Dod2->left() == l.ghostLeft && form.Dod2->top() == l.ghostTop;
        l.slot1Left = slot1().left();
        l.slot1Top = slot1().top();
        l.headShown = head().visible();
        l.slot1Shown = slot1().visible();
        l.ticking = form.MainTimer.enabled();
        l.dodTimer = form.DodTimer.enabled();
        l.newBoard = marker().left() == -41 && marker().top() == -41;
        marker().setLeft(-500);
        if (l.newBoard) testing_game::parkObstacles(w(), testing_game::Parked::AsShown);
        l.lives = w().Lives;
        return l;
    }

    // A stone that the tick shows from its next run on.
    void stoneAt(int left, int top) {
        ObstacleSlot& o = w().Obstacles[0];
        o.Kind = 2;
        o.Sprite->setLeft(left);
        o.Sprite->setTop(top);
    }
    // A worm of three, all out, heading right, turned back onto itself.
    void turnBackOnItself() {
        w().WormLength = 3;
        ticks(3);
        key(tk::vk::Left);
    }

    bool runUntil(const std::function<bool()>& done, std::int64_t limitMs = 10000) {
        for (std::int64_t t = 0; !done(); t += 10) {
            if (t >= limitMs) return false;
            advance(10);
        }
        return true;
    }
    void ticks(int n) {
        const int until = ticksRun + n;
        runUntil([&] { return ticksRun >= until; });
    }
    std::optional<Crash> awaitCrash() {
        const std::size_t n = crashes.size();
        if (!runUntil([&] { return crashes.size() > n; })) return std::nullopt;
        return crashes.back();
    }
    // The first n DodTimer events after the crash, once they have come.
    std::vector<Look> eventsAfter(const Crash& c, std::size_t n) {
        runUntil([&] { return events.size() >= c.firstEvent + n; });
        const std::size_t end = std::min(events.size(), c.firstEvent + n);
        return {events.begin() + std::ptrdiff_t(c.firstEvent),
                events.begin() + std::ptrdiff_t(end)};
    }

    std::vector<Look> events;
    std::vector<Crash> crashes;
    int ticksRun = 0;
};

Frame frameOf(const Look& l, int cellTop) {
    return {l.smoke, l.ghost, l.ghost > 0 ? cellTop - l.ghostTop : 0};
}
// The arming and the events as rows of the table, heights from cellTop.
std::vector<Frame> frames(const Crash& c, const std::vector<Look>& events, int cellTop) {
    std::vector<Frame> out{frameOf(c.armed, cellTop)};
    for (const Look& e : events) out.push_back(frameOf(e, cellTop));
    return out;
}

// While the sequence runs, the smoke frame shown stands on the first worm's
// slot 1 as it is then, and the two ghost pictures stand together.
void expectSmokeOnSlot1(const Look& l) {
    EXPECT_EQ(l.smokeLeft, l.slot1Left) << "at " << l.at;
    EXPECT_EQ(l.smokeTop, l.slot1Top) << "at " << l.at;
    EXPECT_TRUE(l.ghostsTogether) << "at " << l.at;
}

// The last step: no smoke, no ghost, a fresh board, the tick running again.
void expectTheEnd(const Look& l) {
    EXPECT_EQ(l.smoke, 0);
    EXPECT_EQ(l.ghost, 0);
    EXPECT_TRUE(l.newBoard);
    EXPECT_TRUE(l.headShown);
    EXPECT_TRUE(l.ticking);
    EXPECT_FALSE(l.dodTimer);
}

} // namespace

TEST(DeathSequence, AnUndisturbedSequenceShowsItsTableFrameByFrame) {
    struct Way {
        const char* name;
        int startKey;
        void (*crash)(Play&);
        int cellLeft;
    };
    const Way ways[] = {
        {"worm 1 into a stone", tk::vk::F1, [](Play& p) { p.stoneAt(60, 20); }, 60},
        {"worm 1 onto itself", tk::vk::F1, [](Play& p) { p.turnBackOnItself(); }, 40},
        // Worm 2 crashes at the far side; the smoke is still on worm 1's slot 1.
        {"worm 2 into a stone", tk::vk::F4, [](Play& p) { p.stoneAt(720, 500); }, 60},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Play p(way.startKey);
        way.crash(p);
        const std::optional<Crash> c = p.awaitCrash();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->cellLeft, way.cellLeft);
        EXPECT_EQ(c->cellTop, 20);
        EXPECT_EQ(c->armed.lives, 3);
        p.clearSounds(); // the crash's own sounds are the tick's
        const std::vector<Look> seq = p.eventsAfter(*c, 4);
        ASSERT_EQ(seq.size(), 4u);
        EXPECT_EQ(frames(*c, seq, 20), kUndisturbed);
        EXPECT_EQ(p.sounds(), std::vector<std::string>{}) << "the sequence is silent";
        std::vector<Look> running{c->armed, seq[0], seq[1], seq[2]};
        for (const Look& l : running) {
            expectSmokeOnSlot1(l);
            EXPECT_EQ(l.slot1Left, way.cellLeft);
            EXPECT_EQ(l.slot1Top, 20);
            EXPECT_EQ(l.ghostLeft, way.cellLeft);
            EXPECT_FALSE(l.headShown);
            EXPECT_FALSE(l.slot1Shown);
            EXPECT_FALSE(l.ticking);
            EXPECT_TRUE(l.dodTimer);
            EXPECT_FALSE(l.newBoard);
        }
        expectTheEnd(seq[3]);
        EXPECT_EQ(seq[3].lives, 3);
        for (int k = 1; k < 4; ++k) EXPECT_EQ(seq[k].at - seq[k - 1].at, 400);
        p.advance(2000);
        EXPECT_EQ(p.events.size(), c->firstEvent + 4) << "DodTimer stays off";
    }
}

TEST(DeathSequence, EveryLifeButTheLastPlaysItTheFirstOnTheBeatSinceStartUp) {
    // DodTimer has run since the window was made, at 1000 ms, so the first
    // sequence of the run takes its first step on that beat; later ones start
    // from a stopped timer, a full period after the crash.
    struct Case {
        std::int64_t waitMs;    // before F1; the crash comes 400 ms after F1
        std::int64_t firstStep; // ms from the arming to the first step
    };
    const Case cases[] = {{30, 370}, {150, 250}, {270, 130}, {390, 10}};
    for (const Case& cs : cases) {
        SCOPED_TRACE("start after " + std::to_string(cs.waitMs) + " ms");
        Play p(tk::vk::F1, cs.waitMs);
        for (int lives = 4; lives >= 2; --lives) {
            p.stoneAt(60, 20);
            const std::optional<Crash> c = p.awaitCrash();
            ASSERT_TRUE(c);
            EXPECT_EQ(c->armed.lives, lives - 1);
            const std::vector<Look> seq = p.eventsAfter(*c, 4);
            ASSERT_EQ(seq.size(), 4u);
            EXPECT_EQ(frames(*c, seq, c->cellTop), kUndisturbed);
            const std::int64_t step = seq[0].at - c->armed.at;
            if (lives == 4) {
                EXPECT_EQ(step, cs.firstStep);
                EXPECT_EQ((seq[0].at - 1000) % 400, 0);
            } else {
                EXPECT_EQ(step, 400);
            }
            expectTheEnd(seq[3]);
        }
        // The last life: the game ends and no sequence plays; the ghost
        // stays on the crash cell itself while the game-over screen shows.
        p.stoneAt(60, 20);
        const std::optional<Crash> last = p.awaitCrash();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->armed.lives, 0);
        EXPECT_EQ(last->armed.smoke, 0);
        EXPECT_EQ(last->armed.ghost, 1);
        EXPECT_FALSE(last->armed.dodTimer);
        for (int t = 0; t < 60; ++t) {
            p.advance(50);
            EXPECT_EQ(p.form.Dod1->left(), last->cellLeft);
            EXPECT_EQ(p.form.Dod1->top(), last->cellTop);
            EXPECT_NE(p.form.Dod1->visible(), p.form.Dod2->visible());
        }
        EXPECT_EQ(p.events.size(), last->firstEvent);
    }
}

TEST(DeathSequence, ANewGameDuringItLetsItPlayOnOverTheNewWorm) {
    Play p;
    p.stoneAt(60, 20);
    const std::optional<Crash> c = p.awaitCrash();
    ASSERT_TRUE(c);
    p.advance(100);
    ASSERT_TRUE(p.events.size() == c->firstEvent) << "still on the first frame";
    p.key(tk::vk::F1);
    const std::int64_t newGameAt = p.clock.nowMs();
    EXPECT_TRUE(p.look().newBoard);
    EXPECT_TRUE(p.form.DodTimer.enabled());
    EXPECT_TRUE(p.form.expl(1).visible());

    const std::vector<Look> seq = p.eventsAfter(*c, 4);
    ASSERT_EQ(seq.size(), 4u);
    // The ghost goes on rising from where it was.
    EXPECT_EQ(frames(*c, seq, 20), kUndisturbed);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The later smoke frames follow the new worm's slot 1, in view.
        expectSmokeOnSlot1(seq[k]);
        EXPECT_TRUE(seq[k].slot1Shown);
        EXPECT_TRUE(seq[k].headShown);
        EXPECT_TRUE(seq[k].ticking);
        EXPECT_FALSE(seq[k].newBoard);
        EXPECT_EQ(seq[k].ghostLeft, 60);
        // The first frame, hidden now, stays where the crash put it.
        EXPECT_EQ(seq[k].expl1Left, 60);
        EXPECT_EQ(seq[k].expl1Top, 20);
    }
    EXPECT_NE(seq[2].slot1Left, seq[0].slot1Left);
    expectTheEnd(seq[3]);
    EXPECT_EQ(seq[3].lives, 4);
    EXPECT_LE(seq[3].at - newGameAt, 1600);
}

TEST(DeathSequence, PausedOnceItStillEndsByStartingTheTick) {
    Play p;
    p.stoneAt(60, 20);
    const std::optional<Crash> c = p.awaitCrash();
    ASSERT_TRUE(c);
    p.key(tk::vk::letter('P'));
    EXPECT_TRUE(p.form.Paus->visible());
    const std::vector<Look> seq = p.eventsAfter(*c, 4);
    ASSERT_EQ(seq.size(), 4u);
    EXPECT_EQ(frames(*c, seq, 20), kUndisturbed);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(seq[k].ticking) << k;
    expectTheEnd(seq[3]);
    EXPECT_TRUE(p.form.Paus->visible());

    // The game runs under the label; the next P only hides it.
    p.advance(300);
    EXPECT_EQ(p.head().left(), 60);
    EXPECT_TRUE(p.form.Paus->visible());
    const std::int64_t nextTick = p.form.MainTimer.deadline();
    p.key(tk::vk::letter('P'));
    EXPECT_FALSE(p.form.Paus->visible());
    EXPECT_TRUE(p.form.MainTimer.enabled());
    EXPECT_EQ(p.form.MainTimer.deadline(), nextTick);
}

TEST(DeathSequence, PausedTwiceTheTickRunsUnderItWithTheHeadHidden) {
    Play p;
    p.stoneAt(60, 20);
    const std::optional<Crash> c = p.awaitCrash();
    ASSERT_TRUE(c);
    p.key(tk::vk::letter('P'));
    p.key(tk::vk::letter('P'));
    EXPECT_FALSE(p.form.Paus->visible());
    EXPECT_TRUE(p.form.MainTimer.enabled());
    const std::vector<Look> seq = p.eventsAfter(*c, 4);
    ASSERT_EQ(seq.size(), 4u);
    EXPECT_EQ(frames(*c, seq, 20), kUndisturbed);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(seq[k].ticking);
        EXPECT_FALSE(seq[k].headShown);
        EXPECT_FALSE(seq[k].slot1Shown);
        expectSmokeOnSlot1(seq[k]);
        EXPECT_EQ(seq[k].ghostLeft, 60);
    }
    // The dead worm moved on under the smoke.
    EXPECT_GT(seq[0].slot1Left, 60);
    EXPECT_GT(seq[2].slot1Left, seq[0].slot1Left);
    expectTheEnd(seq[3]);
}

TEST(DeathSequence, AGameEndingUnderItPutsTheGhostBackAndPlayGoesOn) {
    Play p;
    p.w().Lives = 2;
    p.w().WormLength = 4;
    p.stoneAt(140, 20);
    const std::optional<Crash> first = p.awaitCrash();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->armed.lives, 1);
    // The tick runs again under the smoke; the hidden head turns back into
    // its own body, which costs the last life.
    p.key(tk::vk::letter('P'));
    p.key(tk::vk::letter('P'));
    p.key(tk::vk::Left);
    const std::optional<Crash> over = p.awaitCrash();
    ASSERT_TRUE(over);
    EXPECT_EQ(over->armed.lives, 0);
    EXPECT_TRUE(p.form.GameOverText->visible());
    EXPECT_FALSE(over->armed.ticking);

    const std::vector<Look> seq = p.eventsAfter(*first, 4);
    ASSERT_EQ(seq.size(), 4u);
    int afterGameOver = 0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seq[k].smoke, k + 2);
        if (seq[k].at < over->armed.at) continue;
        ++afterGameOver;
        // No more rising: 20 above the new crash cell, at every event.
        EXPECT_EQ(seq[k].ghostLeft, over->cellLeft);
        EXPECT_EQ(seq[k].ghostTop, over->cellTop - 20);
        EXPECT_TRUE(seq[k].ghostsTogether);
    }
    EXPECT_GE(afterGameOver, 2);
    expectTheEnd(seq[3]);
    EXPECT_EQ(seq[3].lives, 0);

    // Play goes on with no lives under the game-over screen.
    const int headLeft = p.head().left();
    p.advance(500);
    EXPECT_NE(p.head().left(), headLeft);
    EXPECT_EQ(p.w().Lives, 0);
    EXPECT_TRUE(p.form.HighPanel->visible());
    EXPECT_TRUE(p.form.GameOverText->visible());
}

TEST(DeathSequence, ArmedWithABoardClearedInTheSameTickItPlaysOutOfView) {
    Play p;
    p.turnBackOnItself(); // the head's next step is onto (40, 20)
    // The last food lies there; the other nine have been eaten.
    for (int j = 1; j < 10; ++j) p.w().Foods[j].Sprite->hide(), p.form.FP(j + 1).hide();
    FoodSlot& last = p.w().Foods[0];
    last.NeedsPlacement = 0;
    last.Sprite->setLeft(40);
    last.Sprite->setTop(20);
    last.Sprite->show();
    p.form.FP(1).show();
    const std::optional<Crash> c = p.awaitCrash();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->armed.newBoard);
    EXPECT_EQ(p.w().Level, 2);
    // The first frame stands on the crash cell; the new board's setup has
    // hidden the ghost.
    EXPECT_EQ(c->armed.smokeLeft, 40);
    EXPECT_EQ(c->armed.smokeTop, 20);

    const std::vector<Look> seq = p.eventsAfter(*c, 4);
    ASSERT_EQ(seq.size(), 4u);
    const std::vector<Frame> expected = {{1, 0, 0}, {2, 2, 30}, {3, 1, 40}, {4, 2, 50}, {0, 0, 0}};
    EXPECT_EQ(frames(*c, seq, 20), expected);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // On the new board's slot 1, hidden outside the playfield.
        EXPECT_EQ(seq[k].smokeLeft, -41);
        EXPECT_EQ(seq[k].smokeTop, -41);
        EXPECT_FALSE(seq[k].slot1Shown);
        EXPECT_EQ(seq[k].ghostLeft, 40);
        EXPECT_FALSE(seq[k].ticking);
    }
    expectTheEnd(seq[3]);
    EXPECT_EQ(p.w().Level, 2);
}

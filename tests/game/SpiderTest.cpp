// The spider: it walks the top edge, wraps at both ends, and on a trigger
// draw of 1 lowers itself to 50 pixels into the field and climbs back.
#include "tests/game/GameFixture.h"

using namespace world;
using testing_game::Game;

namespace {

// The first seed whose first Random(300) is r.
std::uint64_t seedFor(int r) {
    for (std::uint64_t s = 1;; ++s)
        if (RandomGenerator(s)(300) == r) return s;
}

// The title screen with the idle animation's own trigger switched off, so
// only the draws a test makes start a descent or turn the walk; both spider
// timers are watched.
struct Spider : Game {
    struct Step { // after a SpindelTimer event
        std::int64_t at;
        int top;
        bool climbing, timerOn;
    };
    struct Walk { // after a SpindelTimer2 event
        std::int64_t at;
        bool walkingShown, hangingShown;
        int walkingLeft, hangingLeft;
        bool hangs; // SpindelTimer enabled
    };

    Spider() {
        form.GameOverTimer.setEnabled(false);
        // Off the beat of SpindelTimer2, which runs from the window's creation.
        advance(50);
        auto down = form.SpindelTimer.onTimer;
        form.SpindelTimer.onTimer = [this, down] {
            down();
            steps.push_back(
                {clock.nowMs(), hanging().top(), w().SpiderClimbing, form.SpindelTimer.enabled()});
        };
        auto walk = form.SpindelTimer2.onTimer;
        form.SpindelTimer2.onTimer = [this, walk] {
            walk();
            walks.push_back({clock.nowMs(), walking().visible(), hanging().visible(),
                             walking().left(), hanging().left(), form.SpindelTimer.enabled()});
        };
    }
    tk::Image& hanging() { return *form.SpindelBild; }
    tk::Image& walking() { return *form.SpindelBild2; }

    // One call of the trigger, its draw r.
    void draw(int r) {
        w().random.seed_with(seedFor(r));
        app.dispatch([&] { form.SpiderTrigger(); });
    }
    // Starts a descent and runs it to its end; returns the steps it took.
    std::vector<Step> visit() {
        const std::size_t first = steps.size();
        draw(1);
        advance(10000);
        return {steps.begin() + std::ptrdiff_t(first), steps.end()};
    }

    std::vector<Step> steps;
    std::vector<Walk> walks;
};

std::vector<int> tops(const std::vector<Spider::Step>& steps) {
    std::vector<int> out;
    for (const Spider::Step& s : steps) out.push_back(s.top);
    return out;
}

// The tops of one visit from a start: one pixel down per step to 0, then one
// pixel up per step to -44.
std::vector<int> downAndUp(int from) {
    std::vector<int> out;
    for (int t = from + 1; t <= 0; ++t) out.push_back(t);
    for (int t = -1; t >= -44; --t) out.push_back(t);
    return out;
}

} // namespace

TEST(Spider, AVisitGoesDown43StepsTheFirstTime44LaterAndUp44) {
    Spider sp;
    ASSERT_EQ(sp.hanging().top(), -43);
    struct Visit {
        int from, down, up;
    };
    for (const Visit v : {Visit{-43, 43, 44}, Visit{-44, 44, 44}}) {
        SCOPED_TRACE("from " + std::to_string(v.from));
        const std::int64_t t0 = sp.clock.nowMs();
        const std::vector<Spider::Step> steps = sp.visit();
        ASSERT_EQ(int(steps.size()), v.down + v.up);
        EXPECT_EQ(tops(steps), downAndUp(v.from));
        for (int k = 0; k < int(steps.size()); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(steps[k].at, t0 + 100 * (k + 1)); // the first step a full period on
            // Climbing from the step that reaches 0 until the last.
            EXPECT_EQ(steps[k].climbing, k >= v.down - 1 && k < v.down + v.up - 1);
            EXPECT_EQ(steps[k].timerOn, k < v.down + v.up - 1);
        }
        EXPECT_FALSE(sp.form.SpindelTimer.enabled());
        EXPECT_TRUE(sp.form.SpindelTimer2.enabled());
    }
}

TEST(Spider, TheWalkerStandsHiddenWhileItHangsAndGoesOnFromThere) {
    Spider sp;
    sp.advance(300);
    const int from = sp.walking().left();
    sp.draw(1);
    const std::int64_t t0 = sp.clock.nowMs();
    // The hanging spider comes down where the walking one stood.
    EXPECT_EQ(sp.hanging().left(), from);
    const std::size_t first = sp.walks.size();
    sp.advance(9500);
    const std::int64_t end = sp.steps.back().at;
    ASSERT_EQ(end, t0 + 8700);
    bool hungSeen = false, walkedOn = false;
    for (std::size_t k = first; k < sp.walks.size(); ++k) {
        const Spider::Walk& w = sp.walks[k];
        SCOPED_TRACE(w.at);
        EXPECT_NE(w.walkingShown, w.hangingShown);
        if (w.at < end) {
            // Out and hanging: the walker hidden and standing still.
            hungSeen = true;
            EXPECT_TRUE(w.hangingShown);
            EXPECT_EQ(w.walkingLeft, from);
            EXPECT_EQ(w.hangingLeft, from);
        } else if (!walkedOn) {
            // Within one period of the end, walking on from where it began.
            walkedOn = true;
            EXPECT_LE(w.at - end, 100);
            EXPECT_TRUE(w.walkingShown);
            EXPECT_EQ(w.walkingLeft, from + 1);
        }
    }
    EXPECT_TRUE(hungSeen);
    EXPECT_TRUE(walkedOn);
}

TEST(Spider, ExactlyOneSpiderShowsFromTheFirstWalkStepOn) {
    Game g; // the title screen with its own trigger running
    EXPECT_TRUE(g.form.SpindelBild->visible() && g.form.SpindelBild2->visible()) << "as laid out";
    g.advance(100);
    bool hangingSeen = false;
    for (int t = 0; t < 3000; ++t) {
        if (t == 500) { // make sure one descent comes
            g.w().random.seed_with(seedFor(1));
            g.app.dispatch([&] { g.form.SpiderTrigger(); });
        }
        g.advance(10);
        ASSERT_NE(g.form.SpindelBild->visible(), g.form.SpindelBild2->visible()) << t;
        hangingSeen |= g.form.SpindelBild->visible();
    }
    EXPECT_TRUE(hangingSeen);
}

TEST(Spider, TheWalkerWrapsAtBothEnds) {
    struct Case {
        int left;
        bool walksLeft;
        int next;
    };
    const Case cases[] = {
        {800, false, -5}, {-5, true, 800}, {799, false, 800},
        {-4, true, -5},   {0, true, -1},   {400, false, 401},
    };
    for (const Case& c : cases) {
        Game g;
        g.form.SpindelBild2->setLeft(c.left);
        g.w().SpiderWalksLeft = c.walksLeft;
        g.app.dispatch([&] { g.form.SpindelTimer2Timer(); });
        EXPECT_EQ(g.form.SpindelBild2->left(), c.next)
            << c.left << (c.walksLeft ? " left" : " right");
        EXPECT_EQ(g.form.SpindelBild2->top(), -1);
    }
}

TEST(Spider, ATriggerOf1WhileItHangsNeitherRestartsNorExtendsTheVisit) {
    struct Case {
        std::int64_t afterMs; // from the start of the visit
        bool climbing;
    };
    for (const Case c : {Case{1050, false}, Case{6050, true}}) {
        SCOPED_TRACE(c.afterMs);
        Spider sp;
        sp.draw(1);
        const std::int64_t t0 = sp.clock.nowMs();
        const int from = sp.hanging().left();
        sp.advance(c.afterMs);
        const int top = sp.hanging().top();
        const std::int64_t nextStep = sp.form.SpindelTimer.deadline();
        ASSERT_EQ(sp.w().SpiderClimbing, c.climbing);
        sp.walking().setLeft(from + 50);
        sp.draw(1);
        EXPECT_EQ(sp.hanging().left(), from);
        EXPECT_EQ(sp.hanging().top(), top);
        EXPECT_EQ(sp.w().SpiderClimbing, c.climbing);
        EXPECT_EQ(sp.form.SpindelTimer.deadline(), nextStep);
        sp.advance(10000);
        ASSERT_EQ(sp.steps.size(), 87u);
        EXPECT_EQ(sp.steps.back().at, t0 + 8700);
        EXPECT_EQ(sp.steps.back().top, -44);
    }
}

TEST(Spider, ADirectionDrawWhileItHangsTakesEffectWhenItWalksAgain) {
    struct Case {
        int draw;
        bool walksLeftBefore, walksLeftAfter;
        int stepPerEvent;
    };
    const Case cases[] = {{2, false, true, -1}, {3, true, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Spider sp;
        sp.walking().setLeft(400);
        sp.w().SpiderWalksLeft = c.walksLeftBefore;
        sp.draw(1);
        sp.advance(2000);
        sp.draw(c.draw);
        EXPECT_EQ(sp.w().SpiderWalksLeft, c.walksLeftAfter);
        EXPECT_TRUE(sp.form.SpindelTimer.enabled()) << "still hanging";
        sp.advance(300);
        EXPECT_EQ(sp.walking().left(), 400);
        sp.advance(7000);
        ASSERT_FALSE(sp.form.SpindelTimer.enabled());
        // Every walk step after the visit goes the new way, from 400.
        int expected = 400;
        for (const Spider::Walk& w : sp.walks) {
            if (w.hangs || w.at <= sp.steps.back().at) continue;
            expected += c.stepPerEvent;
            EXPECT_EQ(w.walkingLeft, expected) << w.at;
        }
        EXPECT_NE(expected, 400);
    }
}

TEST(Spider, AHeadOnTheSpidersCellIsNoCrash) {
    Game g;
    g.key(tk::vk::F1);
    testing_game::parkObstacles(g.w());
    // Worm 1 runs along the top row and meets the hanging spider, held at
    // its lowest, on (60, 0).
    g.w().Worm1[0].Sprite->setTop(0);
    g.form.SpindelBild->setLeft(60);
    g.form.SpindelTimer.setEnabled(true);
    for (int t = 0; t < 6; ++t) {
        g.form.SpindelBild->setTop(0);
        g.advance(100);
    }
    EXPECT_TRUE(g.form.SpindelBild->visible());
    EXPECT_EQ(g.w().Worm1[0].Sprite->left(), 120);
    EXPECT_EQ(g.w().Lives, 4);
    EXPECT_TRUE(g.form.MainTimer.enabled());
    EXPECT_FALSE(g.form.expl(1).visible());
}

TEST(Spider, OnlyATickOrTheIdleAnimationStartsADescent) {
    // A paused game runs neither: nothing draws, nothing comes down.
    Game g;
    g.key(tk::vk::F1);
    g.key(tk::vk::letter('P'));
    const RandomGenerator before = g.w().random;
    for (int t = 0; t < 600; ++t) {
        g.advance(100);
        ASSERT_FALSE(g.form.SpindelTimer.enabled()) << t;
    }
    RandomGenerator now = g.w().random, then = before;
    EXPECT_EQ(now.next(), then.next()) << "no draw in a pause";
    // A descent started by the tick goes on to its end in a pause.
    g.key(tk::vk::letter('P'));
    g.w().random.seed_with(seedFor(1)); // the tick's first draw is the trigger's
    g.advance(100);
    ASSERT_TRUE(g.form.SpindelTimer.enabled());
    g.key(tk::vk::letter('P'));
    ASSERT_FALSE(g.form.MainTimer.enabled());
    g.advance(9000);
    EXPECT_FALSE(g.form.SpindelTimer.enabled());
    EXPECT_EQ(g.form.SpindelBild->top(), -44);
}

// The banner: the ten fruit of the top bar sway between lefts 413 and 575,
// and one that turns at the left end comes to the front.
#include "tests/game/GameFixture.h"

#include <algorithm>

using namespace world;
using testing_game::Game;

namespace {

// A paused game: the fruit have their pictures and nothing eats them. Each
// step is one SpindelTimer2 event.
struct Banner : Game {
    Banner() {
        key(tk::vk::F1);
        key(tk::vk::letter('P'));
    }
    tk::Image& fruit(int k) { return form.FP(k); }
    void step(int n = 1) { advance(100 * std::int64_t(n)); }
    // Moves every fruit but one to the middle, well away from both ends.
    void onlyThisOneNearAnEnd(int k) {
        for (int j = 1; j <= 10; ++j)
            if (j != k) fruit(j).setLeft(480 + 2 * j);
    }
    // The index the front of the top bar's pictures and labels has.
    int frontIndex() const {
        int n = 0;
        for (const tk::Control* c : form.PanelText->drawOrder()) n += !c->windowed();
        return n - 1;
    }
};

// Which of two overlapping fruit shows in front, judged by the pixels of the
// top bar where both pictures cover the bar and differ; nullptr when the
// pixels do not tell.
const tk::Image* inFront(Game& g, tk::Image& a, tk::Image& b) {
    const tk::Rect r =
        a.screenRect().intersect(b.screenRect()).intersect(g.form.PanelText->screenRect());
    auto grab = [&](bool showA, bool showB) {
        a.setVisible(showA);
        b.setVisible(showB);
        const tk::Canvas& c = g.render();
        std::vector<tk::Pixel> px;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) px.push_back(c.at(x, y));
        return px;
    };
    const std::vector<tk::Pixel> bar = grab(false, false), onlyA = grab(true, false),
                                 onlyB = grab(false, true), both = grab(true, true);
    int forA = 0, forB = 0;
    for (std::size_t i = 0; i < both.size(); ++i) {
        if (onlyA[i] == bar[i] || onlyB[i] == bar[i] || onlyA[i] == onlyB[i]) continue;
        forA += both[i] == onlyA[i];
        forB += both[i] == onlyB[i];
    }
    if (forA > 0 && forB == 0) return &a;
    if (forB > 0 && forA == 0) return &b;
    return nullptr;
}

// A new game whose worm runs into a stone and crashes in its fourth tick.
void gameWithAStoneAhead(Game& g) {
    g.key(tk::vk::F1);
    testing_game::parkObstacles(g.w());
    g.w().Obstacles[0].Sprite->setLeft(60);
    g.w().Obstacles[0].Sprite->setTop(20);
}

} // namespace

TEST(Banner, AFruitTurnsOneStepPastEachEnd) {
    struct Case {
        int fp, left;
        bool movingLeft;
        std::vector<int> lefts; // after each step
        int toFrontAtStep;      // 0: never
    };
    const Case cases[] = {
        {5, 574, false, {575, 574, 573}, 0}, // FP5 as laid out
        {6, 414, true, {413, 414, 415}, 2},  // FP6 as laid out
        {1, 575, false, {574, 573}, 0},      // past the right end: turns at once
        {1, 413, true, {414, 415}, 1},       // past the left end: turns, to the front
        {3, 414, false, {415, 416}, 0},      // at an end moving inwards: goes on
        {9, 574, true, {573, 572}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("FP" + std::to_string(c.fp) + " at " + std::to_string(c.left));
        Banner b;
        b.onlyThisOneNearAnEnd(c.fp);
        tk::Image& f = b.fruit(c.fp);
        f.setLeft(c.left);
        b.w().BannerFoods[c.fp - 1].MovingLeft = c.movingLeft;
        const int top = f.top();
        int left = c.left;
        for (int k = 1; k <= int(c.lefts.size()); ++k) {
            const int before = f.drawIndex();
            b.step();
            EXPECT_EQ(f.left(), c.lefts[k - 1]) << "step " << k;
            EXPECT_EQ(f.top(), top);
            // The flag says which way the step went.
            EXPECT_EQ(b.w().BannerFoods[c.fp - 1].MovingLeft, f.left() < left) << "step " << k;
            left = f.left();
            if (k == c.toFrontAtStep)
                EXPECT_EQ(f.drawIndex(), b.frontIndex()) << "step " << k;
            else
                EXPECT_EQ(f.drawIndex(), before) << "step " << k;
        }
    }
}

TEST(Banner, PairsStartTogetherAndMoveApart) {
    Banner b;
    struct Pair {
        int right, left;
    };
    for (const Pair p : {Pair{1, 7}, Pair{2, 8}, Pair{3, 9}, Pair{4, 10}}) {
        SCOPED_TRACE("FP" + std::to_string(p.right) + " and FP" + std::to_string(p.left));
        EXPECT_EQ(b.fruit(p.right).left(), b.fruit(p.left).left());
        EXPECT_FALSE(b.w().BannerFoods[p.right - 1].MovingLeft);
        EXPECT_TRUE(b.w().BannerFoods[p.left - 1].MovingLeft);
    }
    const int start[4] = {446, 478, 510, 542};
    for (int n = 1; n <= 30; ++n) {
        b.step();
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(b.fruit(k).left(), start[k - 1] + n) << "FP" << k << " step " << n;
            EXPECT_EQ(b.fruit(k + 6).left(), start[k - 1] - n) << "FP" << k + 6 << " step " << n;
        }
    }
}

TEST(Banner, EveryFruitSwaysBetween413And575AtTenPixelsASecond) {
    Game g; // the title screen: the banner moves there as well
    int lo[11], hi[11], top[11];
    for (int k = 1; k <= 10; ++k) lo[k] = hi[k] = g.form.FP(k).left(), top[k] = g.form.FP(k).top();
    for (int t = 0; t < 400; ++t) {
        int before[11];
        for (int k = 1; k <= 10; ++k) before[k] = g.form.FP(k).left();
        g.advance(100);
        for (int k = 1; k <= 10; ++k) {
            const tk::Image& f = g.form.FP(k);
            ASSERT_EQ(std::abs(f.left() - before[k]), 1) << "FP" << k;
            ASSERT_EQ(f.top(), top[k]) << "FP" << k;
            lo[k] = std::min(lo[k], f.left());
            hi[k] = std::max(hi[k], f.left());
        }
    }
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(lo[k], 413) << "FP" << k;
        EXPECT_EQ(hi[k], 575) << "FP" << k;
    }
}

TEST(Banner, AFruitTurningAtTheLeftEndComesToTheFront) {
    Banner b;
    tk::Image &fp1 = b.fruit(1), &fp6 = b.fruit(6);
    b.onlyThisOneNearAnEnd(1);
    // FP6 turns at the next step; FP1, over it as laid out, goes on left.
    fp6.setLeft(413);
    fp1.setLeft(415);
    b.w().BannerFoods[0].MovingLeft = true;
    ASSERT_EQ(inFront(b, fp1, fp6), &fp1);
    EXPECT_GT(fp1.drawIndex(), fp6.drawIndex());
    b.step();
    ASSERT_EQ(fp6.left(), 414);
    ASSERT_EQ(fp1.left(), 414);
    EXPECT_EQ(inFront(b, fp1, fp6), &fp6);
    EXPECT_GT(fp6.drawIndex(), fp1.drawIndex());
    // In front of the labels of the bar too.
    EXPECT_EQ(fp6.drawIndex(), b.frontIndex());
    EXPECT_GT(fp6.drawIndex(), b.form.PoangText->drawIndex());
}

TEST(Banner, AnEatenFoodsFruitMovesUnseenAndShowsWhereItIsOnTheNextBoard) {
    Game g;
    g.key(tk::vk::F1);
    g.advance(100); // the first tick places the food; the head is at (20, 20)
    tk::Image& food3 = *g.w().Foods[2].Sprite;
    food3.setLeft(40);
    food3.setTop(20);
    g.advance(100);
    ASSERT_FALSE(food3.visible()) << "eaten";
    tk::Image& fp3 = g.form.FP(3);
    ASSERT_FALSE(fp3.visible());
    g.key(tk::vk::letter('P'));
    const int eatenAt = fp3.left();
    g.advance(2000);
    EXPECT_EQ(fp3.left(), eatenAt + 20);
    EXPECT_FALSE(fp3.visible());
    g.key(tk::vk::F1); // a new board
    EXPECT_TRUE(fp3.visible());
    EXPECT_EQ(fp3.left(), eatenAt + 20);
    const tk::Rect r = fp3.screenRect();
    bool drawn = false;
    const tk::Canvas& shown = g.render();
    std::vector<tk::Pixel> withFruit;
    for (int x = r.x; x < r.x + r.w; ++x) withFruit.push_back(shown.at(x, r.y + r.h / 2));
    fp3.hide();
    const tk::Canvas& hidden = g.render();
    for (int x = r.x; x < r.x + r.w; ++x)
        drawn |= hidden.at(x, r.y + r.h / 2) != withFruit[x - r.x];
    EXPECT_TRUE(drawn) << "the fruit shows at its place";
}

TEST(Banner, ItSwaysAndTheSpiderWalksInEveryStateOfTheGame) {
    struct State {
        const char* name;
        void (*make)(Game&);
        bool (*holds)(Game&);
    };
    const State states[] = {
        {"title screen", [](Game&) {}, [](Game& g) { return g.form.PanelOm->visible(); }},
        {"game", [](Game& g) { g.key(tk::vk::F1); },
         [](Game& g) { return g.form.MainTimer.enabled(); }},
        {"pause", [](Game& g) { g.key(tk::vk::F1), g.key(tk::vk::letter('P')); },
         [](Game& g) { return g.form.Paus->visible(); }},
        {"death sequence", [](Game& g) { g.advance(50), gameWithAStoneAhead(g), g.advance(400); },
         [](Game& g) { return g.form.expl(1).visible() && g.form.DodTimer.enabled(); }},
        {"game over",
         [](Game& g) { g.advance(50), gameWithAStoneAhead(g), g.w().Lives = 1, g.advance(400); },
         [](Game& g) { return g.form.GameOverText->visible(); }},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        Game g;
        s.make(g);
        ASSERT_TRUE(s.holds(g));
        g.form.SpindelBild2->setLeft(400);
        g.form.SpindelTimer.setEnabled(false); // a descent the tick may have started
        int before[11];
        for (int k = 1; k <= 10; ++k) before[k] = g.form.FP(k).left();
        g.advance(100);
        ASSERT_TRUE(s.holds(g));
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(std::abs(g.form.FP(k).left() - before[k]), 1) << "FP" << k;
        EXPECT_EQ(std::abs(g.form.SpindelBild2->left() - 400), 1);
    }
}

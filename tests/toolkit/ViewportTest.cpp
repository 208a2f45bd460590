// The game screen on outputs of every size: the largest whole pixel scale
// that fits, centred, scaled down only where even one output pixel per design
// pixel does not fit; and the pointer mapped back through the same scale.
#include "engine/toolkit/Viewport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tk {

void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

constexpr int kW = 800, kH = 600;

// A case's scale, place and size against the viewport made for it.
template <class Case> void expectPlaced(const Viewport& v, const Case& c) {
    EXPECT_DOUBLE_EQ(v.scale, c.scale);
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
}

TEST(Viewport, TheLargestWholeScaleThatFitsCentredOrScaledDownWhereNoneDoes) {
    struct Case {
        int outW, outH;
        double scale;
        int x, y, width, height;
    };
    const Case cases[] = {
        {800, 600, 1, 0, 0, 800, 600},
        {1024, 768, 1, 112, 84, 800, 600},
        {1000, 700, 1, 100, 50, 800, 600},
        {1599, 1200, 1, 399, 300, 800, 600},
        {1600, 1199, 1, 400, 299, 800, 600},
        {1600, 1200, 2, 0, 0, 1600, 1200},
        {1700, 1300, 2, 50, 50, 1600, 1200},
        {1920, 1080, 1, 560, 240, 800, 600},
        {3840, 2160, 3, 720, 180, 2400, 1800},
        {2000, 600, 1, 600, 0, 800, 600},
        // An odd margin leaves its extra pixel on the right and at the bottom.
        {801, 601, 1, 0, 0, 800, 600},
        {803, 603, 1, 1, 1, 800, 600},
        // Smaller than the design: scaled down by the direction that is short.
        {640, 480, 0.8, 0, 0, 640, 480},
        {400, 600, 0.5, 0, 150, 400, 300},
        {1000, 300, 0.5, 300, 0, 400, 300},
        {799, 600, 0.99875, 0, 0, 799, 599},
        {333, 1000, 0.41625, 0, 375, 333, 250},
        {1, 1, 0.00125, 0, 0, 1, 1},
        // Nothing to fit onto.
        {0, 0, 1, 0, 0, 0, 0},
        {0, 600, 1, 0, 0, 0, 0},
        {800, 0, 1, 0, 0, 0, 0},
        {-800, 600, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << " x " << c.outH);
        expectPlaced(fitViewport(c.outW, c.outH, kW, kH), c);
    }
}

TEST(Viewport, AnotherDesignFitsByItsOwnMeasure) {
    struct Case {
        int outW, outH, designW, designH;
        double scale;
        int x, y, width, height;
    };
    const Case cases[] = {
        {1920, 1080, 640, 360, 3, 0, 0, 1920, 1080},
        {1920, 1080, 640, 480, 2, 320, 60, 1280, 960},
        // A flat strip on a sliver still shows one row of it.
        {1, 1000, 1000, 10, 0.001, 0, 499, 1, 1},
        {800, 600, 0, 0, 1, 0, 0, 0, 0},
        {800, 600, 800, -1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.designW << " x " << c.designH << " on " << c.outW << " x " << c.outH);
        expectPlaced(fitViewport(c.outW, c.outH, c.designW, c.designH), c);
    }
}

TEST(Viewport, AnOutputPointIsTheDesignPixelItLiesIn) {
    struct Case {
        const char* what;
        int outW, outH;
        Point out, design;
    };
    const Case cases[] = {
        {"unscaled top-left", 800, 600, {0, 0}, {0, 0}},
        {"unscaled bottom-right", 800, 600, {799, 599}, {799, 599}},
        {"centred top-left", 1024, 768, {112, 84}, {0, 0}},
        {"centred bottom-right", 1024, 768, {911, 683}, {799, 599}},
        {"centred centre", 1024, 768, {512, 384}, {400, 300}},
        {"just past the bottom-right", 1024, 768, {912, 684}, {800, 600}},
        {"the margin's corner", 1024, 768, {0, 0}, {-112, -84}},
        {"doubled top-left", 1700, 1300, {50, 50}, {0, 0}},
        {"doubled, second output pixel", 1700, 1300, {51, 51}, {0, 0}},
        {"doubled, next design pixel", 1700, 1300, {52, 52}, {1, 1}},
        {"doubled bottom-right", 1700, 1300, {1649, 1249}, {799, 599}},
        {"doubled centre", 1700, 1300, {850, 650}, {400, 300}},
        {"next to the doubled screen", 1700, 1300, {49, 49}, {-1, -1}},
        {"in the doubled margin", 1700, 1300, {0, 10}, {-25, -20}},
        {"tripled centre", 3840, 2160, {1920, 1080}, {400, 300}},
        {"tripled, third output pixel", 3840, 2160, {722, 182}, {0, 0}},
        {"tripled, next design pixel", 3840, 2160, {723, 183}, {1, 1}},
        {"left of the tripled screen", 3840, 2160, {719, 500}, {-1, 106}},
        {"shrunk top-left", 640, 480, {0, 0}, {0, 0}},
        {"shrunk bottom-right", 640, 480, {639, 479}, {798, 598}},
        {"shrunk, a design edge", 640, 480, {4, 4}, {5, 5}},
        {"shrunk centre", 640, 480, {320, 240}, {400, 300}},
        {"halved top-left", 400, 600, {0, 150}, {0, 0}},
        {"halved bottom-right", 400, 600, {399, 449}, {798, 598}},
        {"above the halved screen", 400, 600, {200, 149}, {400, -2}},
        {"below the halved screen", 400, 600, {200, 450}, {400, 600}},
        // The stored 0.55 is a hair above 0.55, so 33 / 0.55 comes out just short of 60.
        {"a design edge the scale's rounding would miss", 440, 330, {33, 33}, {60, 60}},
        {"on that scale, bottom-right", 440, 330, {439, 329}, {798, 598}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " on " << c.outW << " x " << c.outH);
        EXPECT_EQ(fitViewport(c.outW, c.outH, kW, kH).toDesign(c.out.x, c.out.y), c.design);
    }
}

TEST(Viewport, EveryDesignPixelIsAWholeBlockAndEachOfItsPixelsMapsBackToIt) {
    for (auto [outW, outH] : {std::pair{800, 600}, {1024, 768}, {1700, 1300}, {3840, 2160}}) {
        SCOPED_TRACE(testing::Message() << outW << " x " << outH);
        const Viewport v = fitViewport(outW, outH, kW, kH);
        const int n = static_cast<int>(v.scale);
        ASSERT_EQ(v.scale, n);
        // Along the middle row and column, so both directions are walked.
        for (int d = -1; d <= kW; ++d)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(v.toDesign(v.x + d * n + i, v.y + 300 * n).x, d) << d << " + " << i;
        for (int d = -1; d <= kH; ++d)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(v.toDesign(v.x + 400 * n, v.y + d * n + i).y, d) << d << " + " << i;
    }
}

// The default fills where a whole scale leaves more than a quarter of the
// width or of the height unused; the options keep whole scales or none.
TEST(Viewport, PlacingTheScreenFillsSharpWhereAWholeScaleLeavesMuchUnused) {
    struct Case {
        int outW, outH;
        ScreenFit fit;
        double scale;
        int x, y, width, height;
        bool sharp;
    };
    const Case cases[] = {
        // The common display: 1 leaves 58 % of the width and 44 % of the height.
        {1920, 1080, ScreenFit::Sharp, 1.8, 240, 0, 1440, 1080, true},
        {1920, 1080, ScreenFit::Whole, 1, 560, 240, 800, 600, false},
        {1920, 1080, ScreenFit::Unscaled, 1, 560, 240, 800, 600, false},
        // Whole scales that leave a quarter or less stay whole.
        {800, 600, ScreenFit::Sharp, 1, 0, 0, 800, 600, false},
        {1024, 768, ScreenFit::Sharp, 1, 112, 84, 800, 600, false},
        {1000, 700, ScreenFit::Sharp, 1, 100, 50, 800, 600, false},
        {1600, 1200, ScreenFit::Sharp, 2, 0, 0, 1600, 1200, false},
        {1700, 1300, ScreenFit::Sharp, 2, 50, 50, 1600, 1200, false},
        // A quarter left is not more than a quarter.
        {1066, 800, ScreenFit::Sharp, 1, 133, 100, 800, 600, false},
        {1066, 801, ScreenFit::Sharp, 1.3325, 0, 0, 1066, 800, true},
        // More than a quarter of the width left, but the height is used up:
        // filling would not grow the screen.
        {1067, 600, ScreenFit::Sharp, 1, 133, 0, 800, 600, false},
        {2000, 600, ScreenFit::Sharp, 1, 600, 0, 800, 600, false},
        {1280, 1024, ScreenFit::Sharp, 1.6, 0, 32, 1280, 960, true},
        // At 2 the height is well filled but more than a quarter of the width is left.
        {2560, 1440, ScreenFit::Sharp, 2.4, 320, 0, 1920, 1440, true},
        {2560, 1440, ScreenFit::Whole, 2, 480, 120, 1600, 1200, false},
        {3840, 2160, ScreenFit::Sharp, 3.6, 480, 0, 2880, 2160, true},
        // Smaller than the screen: scaled down as fitViewport does, but sharp.
        {640, 480, ScreenFit::Sharp, 0.8, 0, 0, 640, 480, true},
        {640, 480, ScreenFit::Whole, 0.8, 0, 0, 640, 480, false},
        {700, 400, ScreenFit::Sharp, 400.0 / 600, 83, 0, 533, 400, true},
        // Unscaled on a smaller output shows the middle, at negative offsets.
        {640, 480, ScreenFit::Unscaled, 1, -80, -60, 800, 600, false},
        {3840, 2160, ScreenFit::Unscaled, 1, 1520, 780, 800, 600, false},
        // Nothing to fit onto.
        {0, 1080, ScreenFit::Sharp, 1, 0, 0, 0, 0, false},
        {0, 1080, ScreenFit::Unscaled, 1, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << " x " << c.outH << ", fit " << int(c.fit));
        const Viewport v = placeScreen(c.outW, c.outH, kW, kH, c.fit);
        expectPlaced(v, c);
        EXPECT_EQ(v.sharp, c.sharp);
    }
}

TEST(Viewport, OnTheSharpFillEveryOutputPixelMapsToTheDesignPixelItLiesIn) {
    const Viewport v = placeScreen(1920, 1080, kW, kH, ScreenFit::Sharp);
    struct Case {
        const char* what;
        Point out, design;
    };
    const Case cases[] = {
        {"top-left", {240, 0}, {0, 0}},
        {"left of it", {239, 0}, {-1, 0}},
        {"bottom-right", {1679, 1079}, {799, 599}},
        {"right of it", {1680, 1079}, {800, 599}},
        // "F5 Help" spans 632 to 711 of the start strip, rows 0 to 17.
        {"F5 Help's left edge", {240 + 1138, 31}, {632, 17}},
        {"just left of F5 Help", {240 + 1137, 32}, {631, 17}},
        {"inside F5 Help's right end", {240 + 1279, 32}, {710, 17}},
        {"below the start strip", {240 + 1200, 33}, {666, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(v.toDesign(c.out.x, c.out.y), c.design);
    }
}

} // namespace
} // namespace tk

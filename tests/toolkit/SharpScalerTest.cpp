// The screen drawn sharp: blocks at whole scales; between them each seam of
// two design pixels blended within one output pixel, the rest pure; and
// drawing only what a change reaches gives the screen a whole draw gives.
#include "engine/toolkit/SharpScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tk {
namespace {

constexpr int kW = 800, kH = 600;
constexpr Pixel kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

struct Frame {
    int w, h;
    std::vector<Pixel> px;
    Frame(int width, int height) : w(width), h(height), px(std::size_t(width) * height, kBlack) {}
    Pixel& at(int x, int y) { return px[std::size_t(y) * w + x]; }
};

Frame randomFrame(int w, int h, std::uint32_t seed) {
    Frame f(w, h);
    std::mt19937 random(seed);
    for (Pixel& p : f.px) p = 0xFF000000u | (random() & 0xFFFFFFu);
    return f;
}

Frame drawAll(SharpScaler& s, Frame& design) {
    Frame out(s.outWidth(), s.outHeight());
    s.draw(design.px.data(), design.w, out.px.data(), out.w, Rect{0, 0, out.w, out.h});
    return out;
}

int grey(Pixel p) {
    return int(p & 0xFF);
}

TEST(SharpScaler, AtAWholeScaleEachDesignPixelIsABlockOfItsOwnColour) {
    Frame design = randomFrame(kW, kH, 7);
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        SharpScaler s;
        s.setUp(kW * n, kH * n, kW, kH);
        const Frame out = drawAll(s, design);
        for (int v = 0; v < out.h; ++v)
            for (int u = 0; u < out.w; ++u)
                ASSERT_EQ(out.px[std::size_t(v) * out.w + u], design.at(u / n, v / n))
                    << u << ", " << v;
    }
}

// Stripes a design pixel wide, black and white by turns: every seam is an
// edge. Sharp, each seam greys at most one output pixel (plain smoothing
// at 1.8 greys nearly every one), and the white keeps its share of the
// screen.
TEST(SharpScaler, BetweenWholeScalesOnlyTheSeamsAreBlendedOnePixelEach) {
    struct Case {
        int outW, outH;
    };
    const Case cases[] = {{1440, 1080}, {1280, 960}, {1920, 1440}, {2880, 2160}, {1066, 800}};
    Frame columns(kW, kH), rows(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            columns.at(x, y) = x % 2 ? kWhite : kBlack;
            rows.at(x, y) = y % 2 ? kWhite : kBlack;
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << " x " << c.outH);
        SharpScaler s;
        s.setUp(c.outW, c.outH, kW, kH);
        const Frame across = drawAll(s, columns), down = drawAll(s, rows);
        // One row across the columns, one column down the rows.
        auto check = [](auto pixelAt, int length, int seams, double scale) {
            int greys = 0;
            long light = 0;
            for (int i = 0; i < length; ++i) {
                const Pixel p = pixelAt(i);
                const int g = grey(p);
                ASSERT_EQ(p, 0xFF000000u | Pixel(g) * 0x010101u) << i << ": not black to white";
                if (g != 0 && g != 255) ++greys;
                light += g;
            }
            EXPECT_LE(greys, seams);
            // Half the design is white: half of the output's light, within
            // the rounding of the blends and the edges.
            EXPECT_NEAR(double(light) / 255, length / 2.0, 2 * scale);
        };
        check([&](int u) { return across.px[std::size_t(c.outH / 2) * across.w + u]; }, c.outW,
              kW - 1, double(c.outW) / kW);
        check([&](int v) { return down.px[std::size_t(v) * down.w + c.outW / 2]; }, c.outH, kH - 1,
              double(c.outH) / kH);
    }
}

// Each output column and row reads a design pixel and perhaps the next one,
// in order, and never one past the design's edge.
TEST(SharpScaler, EveryTapStaysInsideTheDesignInOrder) {
    for (auto [outW, outH] : {std::pair{640, 480}, {1440, 1080}, {1066, 800}, {1, 1}, {333, 999}}) {
        SCOPED_TRACE(testing::Message() << outW << " x " << outH);
        SharpScaler s;
        s.setUp(outW, outH, kW, kH);
        ASSERT_EQ(s.outWidth(), outW);
        ASSERT_EQ(s.outHeight(), outH);
        for (const auto* taps : {&s.columns(), &s.rows()}) {
            const int size = taps == &s.columns() ? kW : kH;
            int last = 0;
            for (const SharpScaler::Tap& t : *taps) {
                EXPECT_GE(t.from, last);
                EXPECT_GE(t.next, 0);
                EXPECT_LT(t.next, 256);
                EXPECT_LT(t.from + (t.next > 0 ? 1 : 0), size);
                last = t.from;
            }
        }
    }
}

TEST(SharpScaler, RedrawingWhatAChangeReachesGivesWhatAWholeDrawGives) {
    struct Case {
        int outW, outH;
    };
    const Case cases[] = {{1440, 1080}, {1280, 960}, {2880, 2160}, {640, 480}, {1600, 1200}};
    // A cell, a one-pixel change, the screen's corners and edges.
    const Rect changes[] = {{400, 300, 20, 20}, {0, 0, 1, 1},     {799, 599, 1, 1},
                            {0, 52, 800, 3},    {633, 0, 79, 18}, {250, 250, 1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << " x " << c.outH);
        Frame design = randomFrame(kW, kH, 11);
        SharpScaler s;
        s.setUp(c.outW, c.outH, kW, kH);
        Frame shown = drawAll(s, design);
        std::mt19937 random(5);
        for (const Rect& r : changes) {
            SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h);
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) design.at(x, y) = 0xFF000000u | random();
            const Rect part = s.reach(r);
            ASSERT_FALSE(part.empty());
            s.draw(design.px.data(), design.w, shown.px.data(), shown.w, part);
            const Frame fresh = drawAll(s, design);
            ASSERT_EQ(shown.px, fresh.px);
        }
        EXPECT_TRUE(s.reach(Rect{10, 10, 0, 5}).empty());
    }
}

TEST(SharpScaler, AChangeReachesOnlyTheOutputPixelsAroundItsPlace) {
    SharpScaler s;
    s.setUp(1440, 1080, kW, kH);
    // A cell at 400, 300 spans 720 to 756 at 1.8; a seam's blend on each side
    // at most.
    const Rect part = s.reach(Rect{400, 300, 20, 20});
    EXPECT_GE(part.x, 718);
    EXPECT_LE(part.x, 720);
    EXPECT_GE(part.x + part.w, 756);
    EXPECT_LE(part.x + part.w, 758);
    EXPECT_GE(part.y, 538);
    EXPECT_LE(part.y + part.h, 578);
}

} // namespace
} // namespace tk

// The named pictures: each at its size with its left-out colour.
#include "game/screen/PictureSet.h"
#include "tests/game/GameFixture.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

using screen::Pic;

TEST(PictureSet, EveryNamedPictureHasItsSizeAndLeftOutColour) {
    screen::PictureSet set;
    for (int i = 0; i < int(Pic::Count); ++i) {
        const screen::PictureInfo& info = screen::pictureInfo(Pic(i));
        const tk::Picture& p = set[Pic(i)];
        EXPECT_EQ(p.width(), info.width) << info.name;
        EXPECT_EQ(p.height(), info.height) << info.name;
        if (info.key >= 0) {
            EXPECT_EQ(long(p.keyPixel() & 0xFFFFFF), info.key) << info.name;
            EXPECT_EQ(long(p.at(0, p.height() - 1) & 0xFFFFFF), info.key) << info.name;
        }
    }
}

TEST(PictureSet, EverySpritePictureShowsAFigure) {
    // A good part of each sprite picture is drawn, and some of it is left out.
    screen::PictureSet set;
    for (int i = 0; i < int(Pic::Count); ++i) {
        const screen::PictureInfo& info = screen::pictureInfo(Pic(i));
        if (info.key < 0 || info.name.starts_with("Spindel") || info.name == "Image201") continue;
        const tk::Picture& p = set[Pic(i)];
        int drawn = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) drawn += p.at(x, y) != p.keyPixel();
        EXPECT_GT(drawn * 20, p.width() * p.height()) << info.name;
        EXPECT_LT(drawn, p.width() * p.height()) << info.name;
    }
}

namespace {

// The left-out pixels that cannot be reached from the picture's edge
// without crossing a drawn pixel: ground the figure closes in, or parts of
// the figure drawn in exactly the left-out colour.
std::vector<std::pair<int, int>> enclosedLeftOut(const tk::Picture& p) {
    const int w = p.width(), h = p.height();
    std::vector<char> reached(std::size_t(w * h), 0);
    std::vector<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        char& r = reached[std::size_t(y * w + x)];
        if (r || p.at(x, y) != p.keyPixel()) return;
        r = 1;
        todo.emplace_back(x, y);
    };
    for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        visit(x - 1, y), visit(x + 1, y), visit(x, y - 1), visit(x, y + 1);
    }
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!reached[std::size_t(y * w + x)] && p.at(x, y) == p.keyPixel())
                out.emplace_back(x, y);
    return out;
}

// The first row with the most drawn pixels: the body of a fruit.
int widestRow(const tk::Picture& p) {
    int best = 0, row = 0;
    for (int y = 0; y < p.height(); ++y) {
        int n = 0;
        for (int x = 0; x < p.width(); ++x) n += p.at(x, y) != p.keyPixel();
        if (n > best) best = n, row = y;
    }
    return row;
}

} // namespace

TEST(PictureSet, FiguresUseTheLeftOutColourForBackgroundOnly) {
    // Dark parts of a figure are near-black, never the left-out colour
    // itself, or the ground would show through an eye or a mouth. So every
    // left-out pixel is ground around the figure, reached from the edge,
    // except where a fruit's stalk closes ground in above the fruit (the
    // cherries, the grapes, the apple's stalk and leaf). The cobweb's
    // threads close in ground everywhere.
    const std::set<std::string_view> stalks{"p15", "p25", "p17", "p27", "p20", "p30"};
    screen::PictureSet set;
    for (int i = 0; i < int(Pic::Count); ++i) {
        const screen::PictureInfo& info = screen::pictureInfo(Pic(i));
        if (info.key < 0 || info.name == "Image201") continue;
        const tk::Picture& p = set[Pic(i)];
        const auto enclosed = enclosedLeftOut(p);
        if (!stalks.contains(info.name)) {
            EXPECT_TRUE(enclosed.empty()) << info.name << ": left out inside the figure at ("
                                          << enclosed[0].first << ", " << enclosed[0].second << ")";
            continue;
        }
        const int body = widestRow(p);
        for (auto [x, y] : enclosed)
            EXPECT_LT(y, body) << info.name << ": left out inside the fruit at (" << x << ", " << y
                               << ")";
    }
}

TEST(PictureSet, EachFoodsTwoPicturesHaveTheSameSize) {
    screen::PictureSet set;
    const char* pairs[10][2] = {{"p11", "P21"}, {"p12", "p22"}, {"p13", "p23"}, {"p14", "p24"},
                                {"p15", "p25"}, {"p16", "p26"}, {"p17", "p27"}, {"p18", "p28"},
                                {"p19", "p29"}, {"p20", "p30"}};
    for (auto& pr : pairs) {
        EXPECT_EQ(set.byName(pr[0]).width(), set.byName(pr[1]).width()) << pr[0];
        EXPECT_EQ(set.byName(pr[0]).height(), set.byName(pr[1]).height()) << pr[0];
        EXPECT_EQ(set.byName(pr[0]).width(), 20);
    }
}

TEST(PictureSet, HeadsShowTheirBodyColour) {
    screen::PictureSet set;
    auto count = [](const tk::Picture& p, std::uint32_t rgb) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) n += (p.at(x, y) & 0xFFFFFF) == rgb;
        return n;
    };
    for (const char* n : {"HuvudV", "HuvudU", "HuvudH", "HuvudN", "HuvudH2", "Svans", "Svans3"})
        EXPECT_GT(count(set.byName(n), 0xFF3121), 40) << n;
    for (const char* n :
         {"HuvudVB", "HuvudUB", "HuvudHB", "HuvudNB", "HuvudHB2", "Svans2", "Svans4"})
        EXPECT_GT(count(set.byName(n), 0x5D77C3), 40) << n;
}

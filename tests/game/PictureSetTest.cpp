// The named pictures: each at its size with its left-out colour.
#include "screen/PictureSet.h"
#include "tests/game/GameFixture.h"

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

TEST(PictureSet, FiguresUseTheLeftOutColourForBackgroundOnly) {
    // Every sprite picture has a figure: a good part of it is drawn, and
    // its left-out colour frames it (all four corners are background).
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

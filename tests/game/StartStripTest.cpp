// The start strip: which pixel of it reaches which command, wherever the
// game screen stands in the window, and the pointer over the whole screen.
#include "tests/game/GameFixture.h"

#include <functional>
#include <memory>

using namespace world;
using testing_game::Game;
using tk::Cursor;

namespace {

// A command owns the columns left to left + width - 1: red covers 0 to 144 and blue 155 to 306,
// with a gap of dead columns between them.
struct Area {
    int left, width;
    const char* command;
};
const Area kAreas[] = {
    {0, 145, "red"},   {155, 152, "blue"}, {315, 155, "fruit"},
    {478, 150, "two"}, {632, 80, "help"},  {719, 73, "quit"},
};

// What a click did to a title screen.
std::string commandSeen(Game& g) {
    // Quit and help are looked for before the timer, since neither needs a running game. An open
    // help panel therefore hides whichever game runs behind it.
    if (g.app.terminated()) return "quit";
    if (g.form.Panelhelp->visible()) return "help";
    // GameMode is trusted as an answer only once the timer runs; until then the click started
    // nothing.
    if (!g.form.MainTimer.enabled()) return "none";
    switch (g.w().GameMode) {
    case gmRedWorm:
        return "red";
    case gmBlueWorm:
        return "blue";
    case gmFruitWorm:
        return "fruit";
    case gmTwoPlayer:
        return "two";
    default:
        // A mode outside the four is named by its number, so a failed expectation shows what was
        // started instead.
        return "mode " + std::to_string(g.w().GameMode);
    }
}

struct Window {
    int w, h;
};
// In the first window the game screen starts at 0,0; in the second it starts at 240,212, so a
// click handled without that offset would miss.
const Window kWindows[] = {{800, 600}, {1280, 1024}};

} // namespace

TEST(StartStrip, EveryClickAreaReachesItsCommandUpToItsEdges) {
    struct Click {
        int x, y;
        std::string command;
    };
    std::vector<Click> clicks;
    for (const Area& a : kAreas) {
        // The last column is inclusive: for red it is 0 + 145 - 1 = 144, so 144 must act and 145
        // must not.
        const int last = a.left + a.width - 1;
        // Rows 0 and 17 are the top and bottom rows that act; row 18 already belongs to the top
        // bar.
        for (int y : {0, 17}) {
            clicks.push_back({a.left, y, a.command});
            clicks.push_back({last, y, a.command});
        }
        // Red begins at column 0, so there is no column before it to try.
        if (a.left > 0) clicks.push_back({a.left - 1, 9, "none"}); // the gap before it
        clicks.push_back({last + 1, 9, "none"});                   // the gap after it
        clicks.push_back({a.left + a.width / 2, 18, "none"});      // the top bar below it
    }
    // Quit ends at column 791, so both of these points lie to the right of every caption.
    clicks.push_back({799, 9, "none"});
    clicks.push_back({796, 0, "none"});
    for (const Window& win : kWindows) {
        // A title screen serves until a click acts on it.
        auto g = std::make_unique<Game>(1000, win.w, win.h);
        for (const Click& c : clicks) {
            g->clickScreen(c.x, c.y);
            const std::string seen = commandSeen(*g);
            EXPECT_EQ(seen, c.command) << "click at " << c.x << "," << c.y << " in a " << win.w
                                       << "x" << win.h << " window";
            // Without a new game the next click would be credited with this command again; after
            // quit, for example, terminated() stays true.
            if (seen != "none") g = std::make_unique<Game>(1000, win.w, win.h);
        }
    }
}

TEST(StartStrip, AClickBesideTheCentredGameScreenDoesNothing) {
    Game g(1000, 1280, 1024);
    // The expected corner is (1280 - 800) / 2 = 240 and (1024 - 600) / 2 = 212. The points below
    // are chosen around it, so the test stops here if it differs.
    ASSERT_EQ(g.form.Panelspel->left(), 240);
    ASSERT_EQ(g.form.Panelspel->top(), 212);
    // These are window coordinates: one column left of the corner, a point well beside the strip,
    // and one row above it. Column 100 would hit red if the offset were forgotten.
    for (auto [x, y] : {std::pair{239, 212}, std::pair{100, 220}, std::pair{240, 211}}) {
        g.app.click(x, y);
        EXPECT_EQ(commandSeen(g), "none") << x << "," << y;
    }
}

TEST(StartStrip, ACaptionActsWhateverHasTheFocus) {
    Game g;
    g.key(tk::vk::F5);
    ASSERT_EQ(g.form.focused(), g.form.Buttonhelp);
    // Entry 2 is fruit, so this clicks column 325, inside 315 to 469.
    g.clickScreen(kAreas[2].left + 10, 9);
    // The mode is read directly because commandSeen would answer "help" while the panel is open.
    EXPECT_EQ(g.w().GameMode, gmFruitWorm);
    EXPECT_TRUE(g.form.MainTimer.enabled());
    // A new game leaves the help panel open.
    EXPECT_TRUE(g.form.Panelhelp->visible());
}

TEST(StartStrip, F6AndTheQuitCaptionEndTheGameAtAnyTime) {
    struct Case {
        const char* when;
        std::function<void(Game&)> before;
        bool byClick;
    };
    const auto nothing = [](Game&) {};
    const auto playing = [](Game& g) {
        g.key(tk::vk::F4);
        g.advance(350);
    };
    // The game is started first, so that P meets a running game and not the title screen.
    const auto paused = [playing](Game& g) {
        playing(g);
        g.key('P');
    };
    const Case cases[] = {
        {"title screen", nothing, false}, {"title screen", nothing, true}, {"game", playing, false},
        {"game", playing, true},          {"pause", paused, false},        {"pause", paused, true},
    };
    for (const Case& c : cases) {
        // Each case needs its own game, because the one before it has been terminated.
        Game g;
        c.before(g);
        // Column 750 lies inside the quit area, 719 to 791.
        if (c.byClick)
            g.clickScreen(750, 9);
        else
            g.key(tk::vk::F6);
        EXPECT_TRUE(g.app.terminated()) << c.when << (c.byClick ? " by click" : " by F6");
    }
}

TEST(StartStrip, ThePointerShowsWhatLiesUnderIt) {
    struct Point {
        int x, y; // on the game screen
        Cursor cursor;
        const char* what;
    };
    std::vector<Point> points;
    for (const Area& a : kAreas) {
        // Two opposite corners of each area must show the hand, and the first column past it the
        // arrow: for red these are 0,0 and 144,17, then 145,9.
        points.push_back({a.left, 0, Cursor::Hand, a.command});
        points.push_back({a.left + a.width - 1, 17, Cursor::Hand, a.command});
        points.push_back({a.left + a.width, 9, Cursor::Arrow, "a gap of the strip"});
    }
    // Rows 590 and 595 lie on either side of the playfield's lower edge.
    const Point more[] = {
        {799, 9, Cursor::Arrow, "the strip right of its captions"},
        {400, 30, Cursor::Cross, "the top bar"},
        {20, 30, Cursor::Cross, "LIVES:"},
        {284, 30, Cursor::Cross, "a separator of the top bar"},
        {700, 30, Cursor::Cross, "the title in the top bar"},
        {780, 40, Cursor::Cross, "the cobweb"},
        {400, 300, Cursor::Cross, "the playfield between the panels"},
        {10, 590, Cursor::Cross, "the playfield's last row"},
        {10, 595, Cursor::Arrow, "the game screen below the playfield"},
        {200, 300, Cursor::Arrow, "the about panel"},
        {180, 349, Cursor::Arrow, "a text of the about panel"},
        {140, 310, Cursor::Arrow, "the about panel's help heading"},
        {600, 300, Cursor::Arrow, "the high-score panel"},
        {520, 250, Cursor::Arrow, "the high-score list"},
        {520, 505, Cursor::Arrow, "the name field"},
    };
    points.insert(points.end(), std::begin(more), std::end(more));
    for (const Window& win : kWindows) {
        Game g(1000, win.w, win.h);
        // The points are relative to the game screen while cursorAt takes window coordinates,
        // hence the added corner.
        const int ox = g.form.Panelspel->left(), oy = g.form.Panelspel->top();
        for (const Point& p : points)
            EXPECT_EQ(g.app.cursorAt(ox + p.x, oy + p.y), p.cursor)
                << p.what << " at " << p.x << "," << p.y << " in a " << win.w << "x" << win.h
                << " window";
        // At 800x600 the game screen begins at column 0, and ox - 1 would fall outside the window.
        if (ox > 0) {
            EXPECT_EQ(g.app.cursorAt(ox - 1, oy + 100), Cursor::Arrow) << "beside the game screen";
        }

        // During a game: the lives, a head, the help panel and its button.
        g.key(tk::vk::F1);
        // Help opens over the running game, so its arrow must win over the playfield's cross at
        // 300,70, while 400,300 outside the panel keeps the cross.
        g.key(tk::vk::F5);
        const Point inGame[] = {
            {99, 24, Cursor::Cross, "the lives panel between two pictures"},
            {90, 28, Cursor::Cross, "a lives picture"},
            {5, 77, Cursor::Cross, "worm 1's head"},
            {400, 300, Cursor::Cross, "the playfield where the title panels were"},
            {300, 70, Cursor::Arrow, "the help panel"},
            {400, 150, Cursor::Arrow, "the help panel's button"},
        };
        for (const Point& p : inGame)
            EXPECT_EQ(g.app.cursorAt(ox + p.x, oy + p.y), p.cursor)
                << p.what << " at " << p.x << "," << p.y << " in a " << win.w << "x" << win.h
                << " window";
    }
}

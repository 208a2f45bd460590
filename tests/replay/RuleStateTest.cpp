// The rules' state as a replay holds it: the digest sees every part the
// rules keep and nothing they do not; a start written from one game sets
// another to the very same world; a start that holds what no game can is
// refused with what it was.
#include "tests/replay/Sessions.h"

#include "game/replay/RuleState.h"

#include <functional>

namespace vk = tk::vk;
using replay_tests::Recorded;

namespace {

// A live game is reached through one RuleState, built from its form's context and its recording's
// pictures, and the tests differ in what they do around it. One group changes a played game and
// compares digests before and after; the other passes a start through writeStart and readStart
// into a second game. The state gives access to the game rather than a copy, so readStart can take
// a temporary one and the game behind it is still changed. Games are built anew for each case, so
// no case sees what another left.
replay::RuleState stateOf(testing_game::Game& g) {
    return {g.form.context(), g.form.Recording.pictures()};
}

// Worked out from the live game at each call, so a value kept from before a change can be held
// against a later one.
std::uint64_t digestOf(testing_game::Game& g) {
    return replay::digest(stateOf(g));
}

TEST(RuleState, TheDigestSeesEachPartTheRulesKeep) {
    struct Change {
        const char* name;
        std::function<void(TMainForm&)> apply;
    };
    // Each entry must really change the played game. Fixed values such as direction 3, height 500
    // or interval 777 count only while the game holds something else at that point; the toggles
    // and increments differ by themselves.
    const Change changes[] = {
        {"the generator", [](TMainForm& f) { f.W.random.next(); }},
        {"the score", [](TMainForm& f) { ++f.W.Score; }},
        {"a segment's direction", [](TMainForm& f) { f.W.Worm1[40].Direction = 3; }},
        {"an obstacle's kind", [](TMainForm& f) { f.W.Obstacles[59].Kind ^= 1; }},
        {"a banner fruit's way", [](TMainForm& f) { f.W.BannerFoods[3].MovingLeft ^= true; }},
        {"a flag", [](TMainForm& f) { f.Crashed = !f.Crashed; }},
        {"the entry waiting", [](TMainForm& f) { f.PendingEntry = world::HighScoreEntry{5, "x"}; }},
        {"a table's score", [](TMainForm& f) { ++f.HighScores.scores[9]; }},
        {"a table's line", [](TMainForm& f) { f.HighScores.lines[0] += "!"; }},
        {"the playfield's height", [](TMainForm& f) { f.PanelBana->setHeight(500); }},
        {"a sprite's place", [](TMainForm& f) { f.Image(77).setLeft(f.Image(77).left() + 20); }},
        {"a sprite's picture",
         [](TMainForm& f) { f.Image(3).setPicture(f.pic(screen::Pic::HuvudN)); }},
        {"a sprite shown", [](TMainForm& f) { f.P(4).setVisible(!f.P(4).visible()); }},
        {"the spider", [](TMainForm& f) { f.SpindelBild->setTop(f.SpindelBild->top() + 1); }},
        {"a ghost", [](TMainForm& f) { f.Dod2->setLeft(f.Dod2->left() + 1); }},
        {"the popup's caption", [](TMainForm& f) { f.Tio->setCaption("90"); }},
        {"the pause shown", [](TMainForm& f) { f.Paus->setVisible(!f.Paus->visible()); }},
        {"a rank's colour",
         [](TMainForm& f) { f.Label(screen::rankLabel(4)).setFontColor(tk::colors::green); }},
        {"the help panel", [](TMainForm& f) { f.Panelhelp->setVisible(!f.Panelhelp->visible()); }},
        {"the help panel's layout", [](TMainForm& f) { f.layOutHelp(true); }},
        {"the name typed", [](TMainForm& f) { f.HighText->setText("Bo"); }},
        {"the list", [](TMainForm& f) { f.HighList->setItem(2, "changed"); }},
        {"a timer on", [](TMainForm& f) { f.SpindelTimer.setEnabled(!f.SpindelTimer.enabled()); }},
        {"a timer's interval", [](TMainForm& f) { f.SegTimer.setInterval(777); }},
        {"the key preview", [](TMainForm& f) { f.keyPreview = !f.keyPreview; }},
    };
    for (const Change& c : changes) {
        // A new game for each change, or an earlier change could hide that a later one goes
        // unseen.
        Recorded g;
        g.key(vk::F1);
        replay_tests::eatFor(g, 50);
        const std::uint64_t before = digestOf(g);
        // Taken twice with nothing between, since a digest that moved by itself would make the
        // inequality below pass for any change.
        EXPECT_EQ(digestOf(g), before) << c.name;
        c.apply(g.form);
        EXPECT_NE(digestOf(g), before) << c.name;
    }
}

TEST(RuleState, TheDigestIgnoresWhatTheRulesDoNotKeep) {
    Recorded g;
    g.key(vk::F2);
    replay_tests::eatFor(g, 50);
    const std::uint64_t before = digestOf(g);
    // The window's size, the clock, the screen drawn, the sound.
    g.app.resize(1600, 1000);
    // Drawn after the resize, so that the frame is made at the new size before the digest is taken
    // again.
    g.render();
    // The clock is set and no time is played through: timers run on the way would move the rules
    // themselves.
    g.clock.set(g.clock.nowMs() + 12345);
    g.form.Sounds.replay(sound::Sound::Bikebell);
    EXPECT_EQ(digestOf(g), before);
}

// A session's world, its start written and read into a fresh game.
TEST(RuleState, AStartSetsAnotherGameToTheSameWorld) {
    // The worlds range from an untouched start to a game in play, a name half entered and a game
    // with two pads.
    const std::function<void(Recorded&)> sessions[] = {
        [](Recorded&) {},
        [](Recorded& g) {
            g.key(vk::F3);
            replay_tests::eatFor(g, 400);
        },
        [](Recorded& g) {
            g.key(vk::F4);
            replay_tests::eatFor(g, 150);
            replay_tests::crashToGameOver(g);
            // No Return follows, so the start is written with the entry still open and its text
            // unsaved.
            g.type("Name");
        },
        [](Recorded& g) {
            g.key(vk::F1);
            g.app.padsChanged(2);
            g.key(vk::F5);
            replay_tests::eatFor(g, 30);
        },
    };
    int n = 0;
    for (const auto& play : sessions) {
        SCOPED_TRACE(n++);
        Recorded from;
        // With the default start of 1000 the clock stands at 3500 before play, while the receiving
        // game begins at 99. Equal digests then show that the start does not lean on the two
        // clocks agreeing.
        from.advance(2500);
        play(from);
        std::string bytes;
        replay::ByteWriter w{bytes};
        replay::writeStart(w, stateOf(from));
        testing_game::Game to(99);
        replay::ByteReader r(bytes);
        std::string why;
        // A failed read ends the whole test here, as comparing the worlds after it would mean
        // nothing.
        ASSERT_TRUE(replay::readStart(r, stateOf(to), why)) << why;
        // Bytes left over would mean that the writer and the reader disagree on the layout.
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(digestOf(to), digestOf(from));
        // Compared as yes or no, because each game has its own HighText and the pointers could
        // never be equal.
        EXPECT_EQ(to.form.focused() == to.form.HighText, from.form.focused() == from.form.HighText);
        EXPECT_EQ(to.form.HighText->text(), from.form.HighText->text());
    }
}

TEST(RuleState, AStartNoGameCanHaveIsRefusedWithWhatItWas) {
    struct Forgery {
        const char* name;
        std::function<void(TMainForm&)> apply;
        const char* why;
    };
    // The large values, 1 << 30 (1073741824) and -2000000000, still fit a 32-bit int, so it is the
    // reader's range checks that must catch them.
    const Forgery forgeries[] = {
        {"a generator of zeros", [](TMainForm& f) { f.W.random.setState({0, 0}); },
         "a generator that cannot draw"},
        {"a playfield no obstacle fits in", [](TMainForm& f) { f.PanelBana->setHeight(140); },
         "a playfield too small for its obstacles, or too large"},
        {"lives near the end of the numbers", [](TMainForm& f) { f.W.Lives = -2'000'000'000; },
         "a number out of the game's range"},
        {"a sprite far away", [](TMainForm& f) { f.Image(5).setLeft(1 << 30); },
         "a place far off the screen"},
        {"a timer's interval beyond reason", [](TMainForm& f) { f.DodTimer.setInterval(1 << 30); },
         "a timer's interval"},
    };
    for (const Forgery& fg : forgeries) {
        testing_game::Game from;
        // Nothing is played between the change and the writing, so the value goes into the start
        // as it was set.
        fg.apply(from.form);
        std::string bytes;
        replay::ByteWriter w{bytes};
        replay::writeStart(w, stateOf(from));
        testing_game::Game to;
        replay::ByteReader r(bytes);
        std::string why;
        EXPECT_FALSE(replay::readStart(r, stateOf(to), why)) << fg.name;
        // The exact reason is compared, so a start refused by some other check does not pass for
        // this one.
        EXPECT_EQ(why, fg.why) << fg.name;
    }
    // Cut anywhere, a start is refused, never half read as whole.
    testing_game::Game from;
    std::string bytes;
    replay::ByteWriter w{bytes};
    replay::writeStart(w, stateOf(from));
    // Cuts fall at 0, 97, 194 and so on, from the empty input up. The bound keeps each one shorter
    // than the whole, which would be accepted.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 97) {
        // A new game for each cut, so whatever a refused read may have set is not carried into the
        // next.
        testing_game::Game to;
        replay::ByteReader r(std::string_view(bytes).substr(0, cut));
        std::string why;
        EXPECT_FALSE(replay::readStart(r, stateOf(to), why)) << cut;
        EXPECT_FALSE(why.empty());
    }
}

} // namespace

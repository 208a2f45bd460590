// Games recorded on the headless game and played back headless: each ends
// in the world it recorded, however it ended, and its digest is the one the
// game had; a replay whose events are not the game's parts from it at the
// event that differs.
#include "tests/replay/Sessions.h"

#include "game/VerifyReplay.h"
#include "game/replay/Events.h"
#include "game/replay/ReplayFile.h"

#include <functional>
#include <stdexcept>

namespace vk = tk::vk;
using replay::End;
using replay_tests::Recorded;

namespace {

// One way a recorded game can end. The test calls play once the form has started and some title
// time has passed, so play must start the game itself and bring it to its end. The replay must
// then carry end. The name becomes part of the test's name, so it keeps to letters and digits.
struct Ending {
    const char* name;
    End end;
    // Has fullTable() called before the start. A crash then ends the game at once as GameOver.
    // Without it the crashed game waits for a name, and Return ends it as NameEntered.
    bool fullTable;
    std::function<void(Recorded&)> play;
};

// The one game of a session, as it ended.
const replay::Replay& onlyGame(const Recorded& g) {
    // Thrown rather than asserted, as a fatal gtest assertion works only in a function returning
    // void. It also keeps back() from an empty list. The reference returned belongs to g, so g
    // must outlive it.
    if (g.games.size() != 1u) throw std::runtime_error("not one game recorded");
    return g.games.back();
}

class EveryEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(EveryEnding, PlaysBackToTheRecordedWorld) {
    const Ending& e = GetParam();
    // The false leaves start() to the test, so that the table can be filled first.
    Recorded g(1000, false);
    if (e.fullTable) g.fullTable();
    g.start(1024, 768);
    g.advance(1234); // the title screen's own time: the spider, the banner
    e.play(g);
    ASSERT_FALSE(g.games.empty());
    // In the endings that leave for a new game, the second game is still running here, so the last
    // finished game is the one under test.
    const replay::Replay& r = g.games.back();
    EXPECT_EQ(r.end, e.end);
    EXPECT_GT(r.events, 0u);
    const replay::Verdict v = replay::verify(r);
    EXPECT_EQ(v.status, 0) << v.error;
    // Searching backwards from position 0 can only match at index 0, so this asks whether the
    // report begins with the score, the level and the digest.
    EXPECT_EQ(v.report.rfind("score " + std::to_string(r.score) + ", level " +
                                 std::to_string(r.level) + ", digest ",
                             0),
              0u)
        << v.report;
    EXPECT_EQ(v.error, "");
    EXPECT_NE(v.report.find(replay::endName(e.end)), std::string::npos) << v.report;
    // Through the file too.
    const replay::Decoded d = replay::decode(replay::encode(r));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(replay::verify(d.replay).status, 0);
}

// Several cases share an end because different routes lead to it: a key or the window's closing
// for Quit, a key or a click for NewGame. Each route has to close the recording itself.
INSTANTIATE_TEST_SUITE_P(
    Sessions, EveryEnding,
    ::testing::Values(
        Ending{"QuitByKey", End::Quit, false,
               [](Recorded& g) {
                   g.key(vk::F1);
                   replay_tests::eatFor(g, 300);
                   g.key(vk::F6);
               }},
        Ending{"WindowClosed", End::Quit, false,
               [](Recorded& g) {
                   g.key(vk::F3);
                   replay_tests::eatFor(g, 200);
                   g.app.closeRequested();
               }},
        Ending{"GameOverShortOfTheTable", End::GameOver, true,
               [](Recorded& g) {
                   g.key(vk::F2);
                   replay_tests::crashToGameOver(g);
               }},
        Ending{"NameEntered", End::NameEntered, false,
               [](Recorded& g) {
                   g.key(vk::F1);
                   replay_tests::eatFor(g, 150);
                   replay_tests::crashToGameOver(g);
                   g.advance(3000);
                   g.type("Annx");
                   // The typing goes from "Annx" to "Ann" to "Anna", with ticks in between, so the
                   // name is right only if playback puts every key and erasure back in order.
                   g.key(vk::Back);
                   g.advance(450);
                   g.type("a");
                   g.key(vk::Return);
               }},
        Ending{"TwoPlayersCrash", End::NameEntered, false,
               [](Recorded& g) {
                   g.key(vk::F4);
                   replay_tests::eatFor(g, 100);
                   replay_tests::crashToGameOver(g);
                   g.type("Duo");
                   g.key(vk::Return);
               }},
        Ending{"LeftForAGameByKey", End::NewGame, false,
               [](Recorded& g) {
                   g.key(vk::F1);
                   replay_tests::eatFor(g, 250);
                   g.key(vk::letter('P'));
                   g.advance(5000);
                   g.key(vk::letter('P'));
                   g.key(vk::F5);
                   replay_tests::eatFor(g, 20);
                   g.key(vk::Return); // closes the help panel
                   replay_tests::eatFor(g, 20);
                   // Ends the running game as NewGame. The game it starts is never finished, so it
                   // adds nothing to the session's games.
                   g.key(vk::F2);
               }},
        Ending{"LeftForAGameByClick", End::NewGame, false,
               [](Recorded& g) {
                   g.clickScreen(60, 8); // "F1 Red Vindle"
                   replay_tests::eatFor(g, 120);
                   g.clickScreen(200, 8); // "F2 Blue Vindle"
               }},
        Ending{"PadsPluggedAndTheHelpPanelClicked", End::Quit, false,
               [](Recorded& g) {
                   g.key(vk::F1);
                   g.app.padsChanged(1);
                   g.key(vk::F5);
                   // On the widened help panel's pad half: no game starts.
                   g.clickScreen(400, 60);
                   replay_tests::eatFor(g, 30);
                   // Both changes of the pads fall while the help panel is up, so playback must
                   // repeat them for the clicks to hit the same things.
                   g.app.padsChanged(0);
                   g.clickScreen(288 + 71 + 10, 52 + 8 + 80 + 10); // "Close"
                   replay_tests::eatFor(g, 30);
                   g.key(vk::Escape);
               }}),
    [](const ::testing::TestParamInfo<Ending>& i) { return i.param.name; });

// One key does two jobs here: F4 closes the first recording and opens the second, and it must be
// stored in just one of them.
TEST(PlayBack, EachGameOfASessionIsItsOwnReplay) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 100);
    g.key(vk::F4); // the first ends here, the second starts
    replay_tests::eatFor(g, 100);
    g.key(vk::F6);
    ASSERT_EQ(g.games.size(), 2u);
    EXPECT_EQ(g.games[0].end, End::NewGame);
    EXPECT_EQ(g.games[1].end, End::Quit);
    for (const replay::Replay& r : g.games) EXPECT_EQ(replay::verify(r).status, 0);
    // The key that started the second game is its first event, not the
    // first game's last.
    replay::EventStream first(g.games[0].stream);
    replay::Event last;
    // next() moves on and says what it found, and event() then gives that event. Checkpoints are
    // passed over, so last is the final event even if a checkpoint follows it.
    for (replay::EventStream::Item i; (i = first.next()) != replay::EventStream::Item::End;)
        if (i == replay::EventStream::Item::Event) last = first.event();
    EXPECT_FALSE(last.kind == replay::EventKind::Key && last.key == vk::F4);
    replay::EventStream second(g.games[1].stream);
    // The stream opens with the starting key itself, with no checkpoint before it.
    ASSERT_EQ(second.next(), replay::EventStream::Item::Event);
    EXPECT_EQ(second.event().kind, replay::EventKind::Key);
    EXPECT_EQ(second.event().key, vk::F4);
}

TEST(PlayBack, NothingIsRecordedBeforeTheFirstGameOrAfterItsEnd) {
    Recorded g(1000, false);
    // With the table full the crash ends the recording at once, with no name entry still to be
    // recorded.
    g.fullTable();
    g.start(800, 600);
    g.advance(5000);
    // A key that starts no game must not start a recording either.
    g.key(vk::Left);
    EXPECT_FALSE(g.form.Recording.running());
    g.key(vk::F1);
    replay_tests::crashToGameOver(g);
    ASSERT_EQ(g.games.size(), 1u);
    // Copied before more ticks and a key go by, to show that the finished replay does not grow.
    const std::uint32_t events = g.games[0].events;
    g.advance(5000);
    g.key(vk::Up);
    EXPECT_FALSE(g.form.Recording.running());
    EXPECT_EQ(g.games.size(), 1u);
    EXPECT_EQ(g.games[0].events, events);
}

TEST(PlayBack, AKeyTheMessageBoxTakesNeverReachedTheGame) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 50);
    g.app.showMessage("A message");
    // Counted with the box already up, so either of the next two keys would show if recorded.
    // Escape matters most: with no box it quits a running game, and playback would end there.
    const std::uint32_t before = g.form.Recording.events();
    g.key(vk::Down);
    g.key(vk::Escape); // dismisses the box, quits nothing
    EXPECT_EQ(g.form.Recording.events(), before);
    EXPECT_FALSE(g.app.messageShowing());
    replay_tests::eatFor(g, 50);
    g.key(vk::F6);
    EXPECT_EQ(replay::verify(onlyGame(g)).status, 0);
}

// Changes one event of a recorded game's stream.
std::string withEvent(const std::string& stream, std::uint32_t n,
                      const std::function<void(replay::Event&)>& change) {
    // Copies the stream item by item. Events count from 1, so an n of 0 changes none. Checkpoints
    // keep the recorded values even after the changed event, which is how playback can notice the
    // change.
    std::string out;
    replay::ByteWriter w{out};
    replay::EventStream s(stream);
    std::uint32_t k = 0;
    for (;;) {
        const replay::EventStream::Item item = s.next();
        if (item == replay::EventStream::Item::End) break;
        if (item == replay::EventStream::Item::Checkpoint) {
            // Written by hand because only the checkpoint's two stored bytes are at hand, while
            // writeCheckpoint is given a whole digest. The continue leaves checkpoints out of the
            // count.
            w.byte(14);
            w.fixed(s.checkpoint(), 2);
            continue;
        }
        replay::Event e = s.event();
        if (++k == n) change(e);
        replay::writeEvent(w, e);
    }
    return out;
}

TEST(PlayBack, AnEventChangedPartsTheWorldsAtTheCheckpointAfterIt) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 400);
    g.key(vk::F6);
    replay::Replay r = onlyGame(g);
    // The first steering key of the game turns the other way.
    replay::EventStream s(r.stream);
    // n counts events only, as ++n is reached just when the item is one. Event 1 is the F1 that
    // started the game, so the search begins at event 2, and !steer keeps the first key found.
    std::uint32_t n = 0, steer = 0;
    for (replay::EventStream::Item i; (i = s.next()) != replay::EventStream::Item::End;)
        if (i == replay::EventStream::Item::Event && ++n > 1 &&
            s.event().kind == replay::EventKind::Key && !steer)
            steer = n;
    ASSERT_GT(steer, 0u);
    r.stream = withEvent(r.stream, steer, [](replay::Event& e) {
        // Up and Down change places, and so do Left and Right. The last branch turns any other key
        // into Left.
        e.key = e.key == vk::Up ? vk::Down : e.key == vk::Down ? vk::Up : e.key == vk::Left ? vk::Right : vk::Left;
    });
    const replay::Verdict v = replay::verify(r);
    EXPECT_EQ(v.status, 1);
    // Named: the checkpoint after it, within a checkpoint's stride.
    const std::uint32_t named =
        std::uint32_t(std::stoul(v.error.substr(v.error.find("after event ") + 12)));
    // A checkpoint follows each event whose number is a multiple of the stride. Were the stride
    // 100, a change at event 101 would show at 200, which is 99 later, and one at event 100 at
    // once. So the distance is at least 0 and less than the stride.
    EXPECT_GE(named, steer) << v.error;
    EXPECT_LT(named, steer + replay::kCheckpointEvery) << v.error;
    EXPECT_NE(v.error.find("the worlds differ"), std::string::npos) << v.error;
    // A playback that parts still reports how far the score got.
    EXPECT_NE(v.report.find("score "), std::string::npos);
}

TEST(PlayBack, ATimerThatIsStoppedHereIsNamedAtItsEvent) {
    Recorded g;
    g.key(vk::F1);
    replay_tests::eatFor(g, 100);
    g.key(vk::F6);
    replay::Replay r = onlyGame(g);
    // The game-over screen's timer never runs in a game.
    r.stream = withEvent(r.stream, 10, [](replay::Event& e) {
        // A fresh Event stands for a timer's firing, so only the timer has to be named, and
        // nothing of the old key or click stays behind.
        e = replay::Event();
        e.timer = replay::TimerId::GameOverTimer;
    });
    const replay::Verdict v = replay::verify(r);
    EXPECT_EQ(v.status, 1);
    // Named at event 10 itself, not at the next checkpoint as a changed key is, because a stopped
    // timer cannot fire at all.
    EXPECT_NE(v.error.find("GameOverTimer, event 10, fires in the recording but is stopped here"),
              std::string::npos)
        << v.error;
}

TEST(PlayBack, AGameThatEndsSoonerThanItsRecordingParts) {
    Recorded g(1000, false);
    g.fullTable();
    g.start(800, 600);
    g.key(vk::F1);
    replay_tests::crashToGameOver(g);
    replay::Replay r = onlyGame(g);
    // Recorded as if it had been quit after one more key.
    r.stream = withEvent(r.stream, 0, [](replay::Event&) {});
    // The writer appends to r.stream itself, so the extra key lands after the last recorded event.
    replay::ByteWriter w{r.stream};
    replay::Event key;
    key.kind = replay::EventKind::Key;
    key.key = vk::Left;
    // A checkpoint is due after every full stride, before the next event. If the game ended
    // exactly on one, it has to be added here. The final digest is the right value, as no event
    // has come since.
    if (r.events % replay::kCheckpointEvery == 0) replay::writeCheckpoint(w, r.digest);
    replay::writeEvent(w, key);
    ++r.events;
    const replay::Verdict v = replay::verify(r);
    EXPECT_EQ(v.status, 1);
    // If 500 events were recorded, r.events is now 501 and the error must name event 500, the last
    // one the game really had.
    EXPECT_NE(v.error.find("the game ended (game over) after event " +
                           std::to_string(r.events - 1)),
              std::string::npos)
        << v.error;
}

TEST(PlayBack, ARecordingCutShortPlaysBackToWhereItWasCut) {
    Recorded g;
    // A buffer of a minute's ticks or so.
    g.form.Recording.setBufferBytes(2000);
    g.key(vk::F1);
    replay_tests::eatFor(g, 1500);
    ASSERT_EQ(g.games.size(), 1u);
    const replay::Replay& r = g.games[0];
    EXPECT_EQ(r.end, End::Cut);
    EXPECT_LE(r.stream.size(), 2000u);
    // Cut where the next event might not have fitted.
    EXPECT_GT(r.stream.size(), 2000u - 32);
    EXPECT_GT(r.events, 1000u);
    EXPECT_FALSE(g.form.Recording.running());
    const replay::Verdict v = replay::verify(r);
    // A cut is no failure: what was recorded still verifies, and the report says that it stops
    // early.
    EXPECT_EQ(v.status, 0) << v.error;
    EXPECT_NE(v.report.find("cut short"), std::string::npos) << v.report;
}

TEST(PlayBack, AClickIsRecordedOnTheGameScreenWhereverTheWindowPutsIt) {
    Recorded g;
    // Were the panel at the window's left edge, window and game-screen x would be equal and the
    // test would prove nothing.
    ASSERT_NE(g.form.Panelspel->left(), 0);
    g.clickScreen(60, 8);
    ASSERT_TRUE(g.form.Recording.running());
    g.key(vk::F6);
    replay::EventStream s(onlyGame(g).stream);
    ASSERT_EQ(s.next(), replay::EventStream::Item::Event);
    EXPECT_EQ(s.event().kind, replay::EventKind::Click);
    EXPECT_EQ(s.event().x, 60);
    EXPECT_EQ(s.event().y, 8);
}

TEST(PlayBack, TheGameTimeIsEachTimersOwnDeadline) {
    Recorded g;
    g.key(vk::F1);
    // One millisecond short of the minute, so that a timer event due at 60 s stays out.
    g.advance(60'000 - 1);
    g.key(vk::F6);
    const replay::Verdict v = replay::verify(onlyGame(g));
    ASSERT_EQ(v.status, 0) << v.error;
    // The last MainTimer event of the minute came at 59.9 s of it.
    EXPECT_NE(v.report.find("0:59.9 of game time"), std::string::npos) << v.report;
}

} // namespace

// Every place the game plays or stops a sound: which sound, which
// operation, in which order, and what the game looks like at that moment.
#include "assets/Assets.h"
#include "tests/game/GameFixture.h"

#include <functional>

using namespace world;

namespace {

// Records like the test output and, at every replay, play and stop, lets
// the test look at the game at that very moment.
class WatchedOutput : public audio::TestBackend {
  public:
    using TestBackend::TestBackend;
    std::function<void(const std::string& op)> onSound;

    void replay(audio::VoiceId v) override {
        TestBackend::replay(v);
        told();
    }
    void play(audio::VoiceId v) override {
        TestBackend::play(v);
        told();
    }
    void stop(audio::VoiceId v) override {
        TestBackend::stop(v);
        told();
    }

  private:
    void told() {
        if (onSound) onSound(records().back().toString());
    }
};

// The whole window as the game fixture starts it, on a watched output.
struct Watched {
    testing_game::ScoreFolder folder;
    tk::ManualClock clock{1000};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    std::shared_ptr<WatchedOutput> out =
        std::make_shared<WatchedOutput>([this] { return clock.nowMs(); });
    TMainForm form{app, out, folder.path()};

    // What the test wants to see at each sound; every sound adds one line
    // "operation | look()" to seen.
    std::function<std::string()> look = [] { return std::string(); };
    std::vector<std::string> seen;

    Watched() {
        app.title = "Vindle 4";
        app.setMainForm(&form);
        app.start(800, 600);
        out->onSound = [this](const std::string& op) {
            const std::string l = look();
            seen.push_back(l.empty() ? op : op + " | " + l);
        };
        clear();
    }

    World& w() { return form.W; }
    std::vector<std::string> sounds() const { return out->recordStrings(); }
    void clear() {
        out->clearRecords();
        seen.clear();
    }
    void key(int vk) { app.keyDown(vk); }
    void tick() {
        app.dispatch([&] { form.MainTimerTimer(); });
    }

    // A game in the mode with its first board laid out and the tick held:
    // the obstacles stand still far off the field and the foods wait off
    // it where nothing can eat them, so only what a test puts down counts.
    void quietBoard(std::int32_t mode) {
        w().GameMode = mode;
        form.NewGame();
        form.MainTimer.setEnabled(false);
        testing_game::parkObstacles(w());
        testing_game::restFoods(w());
        clear();
    }
    tk::Image& seg1(int k) { return *w().Worm1[k].Sprite; }
    tk::Image& seg2(int k) { return *w().Worm2[k].Sprite; }
    tk::Image& obstacle(int j) { return *w().Obstacles[j].Sprite; }
    tk::Image& food(int j) { return *w().Foods[j].Sprite; }
};

void put(tk::Image& s, int left, int top, bool shown = true) {
    s.setLeft(left);
    s.setTop(top);
    s.setVisible(shown);
}

std::string at(const tk::Image& s) {
    return std::to_string(s.left()) + "," + std::to_string(s.top());
}
const char* onOff(bool b) {
    return b ? "on" : "off";
}

// A board as SetupBoard leaves it: the head alone at its start, every food
// waiting off the field for its first placement.
bool freshBoard(Watched& g) {
    if (!g.seg1(0).visible() || at(g.seg1(0)) != "0,20" || g.seg1(1).visible()) return false;
    for (const FoodSlot& f : g.w().Foods)
        if (at(*f.Sprite) != "-31,-31" || f.NeedsPlacement != 1 || !f.Sprite->visible())
            return false;
    return true;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(SoundCues, ANewGameStopsTheMusicStartsTheTuneAndRingsTheBellOnceTheBoardRuns) {
    struct Case {
        int key;
        std::int32_t mode;
    };
    for (const Case c : {Case{tk::vk::F1, gmRedWorm}, Case{tk::vk::F2, gmBlueWorm},
                         Case{tk::vk::F3, gmFruitWorm}, Case{tk::vk::F4, gmTwoPlayer}}) {
        Watched g;
        g.look = [&] {
            return std::string("lives ") + std::to_string(g.w().Lives) + " tick " +
                   onOff(g.form.MainTimer.enabled()) + " title " +
                   onOff(g.form.HighPanel->visible()) + " board " +
                   (freshBoard(g) ? "fresh" : "none");
        };
        g.key(c.key);
        // The music and the tune come first, before anything is reset; the
        // bell once the board is laid out and the tick runs, and before the
        // title panels go.
        EXPECT_EQ(g.seen, (Lines{"stop sunfun | lives 1 tick off title on board none",
                                 "replay Masken | lives 1 tick off title on board none",
                                 "replay Bikebell | lives 4 tick on title on board fresh"}))
            << "mode " << c.mode;
        EXPECT_EQ(g.w().GameMode, c.mode);
        EXPECT_FALSE(g.form.HighPanel->visible());
    }
}

TEST(SoundCues, ANewGameDuringAGameOrOnTheGameOverScreenSoundsTheSame) {
    const Lines start = {"stop sunfun", "replay Masken", "replay Bikebell"};
    Watched g;
    g.key(tk::vk::F1);
    g.app.advance(1000); // ten ticks into the game
    g.clear();
    g.key(tk::vk::F2);
    EXPECT_EQ(g.sounds(), start);

    g.quietBoard(gmRedWorm);
    g.w().Lives = 1;
    put(g.obstacle(0), 0, 20);
    g.tick(); // game over
    ASSERT_TRUE(g.form.GameOverText->visible());
    g.clear();
    g.key(tk::vk::F3);
    EXPECT_EQ(g.sounds(), start);
}

TEST(SoundCues, EverySteeringKeyReplaysTheTickInEveryStateAndNoOtherKeySounds) {
    struct Key {
        int vk;
        int player, dir;
    };
    const Key steering[] = {
        {tk::vk::Left, 1, dirLeft}, {tk::vk::Up, 1, dirUp}, {tk::vk::Right, 1, dirRight},
        {tk::vk::Down, 1, dirDown}, {'Z', 2, dirLeft},      {'S', 2, dirUp},
        {'C', 2, dirRight},         {'X', 2, dirDown}};
    // -1: the title screen, as after start-up.
    for (std::int32_t mode : {-1, std::int32_t(gmRedWorm), std::int32_t(gmTwoPlayer)}) {
        for (const Key& k : steering) {
            Watched g;
            if (mode > 0) g.quietBoard(mode);
            // The direction is set before the sound.
            g.look = [&] {
                return "dir " + std::to_string(k.player == 1 ? g.w().Direction1 : g.w().Direction2);
            };
            g.key(k.vk);
            EXPECT_EQ(g.seen, (Lines{"replay tick | dir " + std::to_string(k.dir)}))
                << "mode " << mode << " key " << k.vk;
        }
    }
    // The pause, help and keys the game does not use make no sound, on the
    // title screen and in a game.
    for (bool inGame : {false, true}) {
        Watched g;
        if (inGame) g.quietBoard(gmRedWorm);
        for (int vk : {int('P'), tk::vk::F5, int('A'), tk::vk::Return, tk::vk::Space, int('P')})
            g.key(vk);
        EXPECT_EQ(g.sounds(), Lines{}) << "in game " << inGame;
    }
}

TEST(SoundCues, EachCrashTestReplaysItsSoundWhileTheHeadsStandWhereTheLastTickLeftThem) {
    struct Case {
        const char* what;
        std::int32_t mode;
        std::function<void(Watched&)> set;
        Lines sounds;
    };
    // Worm 2's head starts at (780, 500); worm 1's at (0, 20).
    const Case cases[] = {
        {"player 1 on a shown obstacle",
         gmRedWorm,
         [](Watched& g) { put(g.obstacle(0), 0, 20); },
         {"replay Hit_i"}},
        {"player 1 on an obstacle not yet shown",
         gmRedWorm,
         [](Watched& g) { put(g.obstacle(0), 0, 20, false); },
         {}},
        {"player 1's hidden head on a shown obstacle",
         gmRedWorm,
         [](Watched& g) {
             put(g.obstacle(0), 0, 20);
             g.seg1(0).hide();
         },
         {}},
        {"player 2 on a shown obstacle",
         gmTwoPlayer,
         [](Watched& g) { put(g.obstacle(5), 780, 500); },
         {"replay Hit_i"}},
        {"worm 2's sprite on an obstacle outside two-player",
         gmRedWorm,
         [](Watched& g) {
             put(g.obstacle(5), 400, 400);
             put(g.seg2(0), 400, 400);
         },
         {}},
        {"player 1 on its own body",
         gmRedWorm,
         [](Watched& g) {
             g.w().WormLength = 3;
             put(g.seg1(2), 0, 20);
         },
         {"replay Die_a"}},
        {"player 1 on a hidden segment",
         gmRedWorm,
         [](Watched& g) {
             g.w().WormLength = 3;
             put(g.seg1(2), 0, 20, false);
         },
         {}},
        {"player 1 on player 2's body",
         gmTwoPlayer,
         [](Watched& g) {
             put(g.seg1(3), 300, 300);
             put(g.seg2(3), 0, 20);
         },
         {"replay Die_a"}},
        {"player 1 on player 2's body where worm 1's slot is hidden",
         gmTwoPlayer,
         [](Watched& g) { put(g.seg2(3), 0, 20); },
         {}},
        {"player 2 on its own body",
         gmTwoPlayer,
         [](Watched& g) { put(g.seg2(3), 780, 500); },
         {"replay Die_a"}},
        {"player 2 on player 1's body",
         gmTwoPlayer,
         [](Watched& g) {
             put(g.seg1(3), 780, 500);
             put(g.seg2(3), 300, 300);
         },
         {"replay Die_a"}},
        {"all four body tests at one slot",
         gmTwoPlayer,
         [](Watched& g) {
             put(g.seg2(0), 0, 20);
             put(g.seg1(3), 0, 20);
             put(g.seg2(3), 0, 20);
         },
         {"replay Die_a", "replay Die_a", "replay Die_a", "replay Die_a"}},
        // The body tests run as the pass reaches each segment, the obstacle
        // pass at the head: last.
        {"player 1 on its body and an obstacle at once",
         gmRedWorm,
         [](Watched& g) {
             g.w().WormLength = 3;
             put(g.seg1(2), 0, 20);
             put(g.obstacle(0), 0, 20);
         },
         {"replay Die_a", "replay Hit_i"}},
    };
    for (const Case& c : cases) {
        Watched g;
        g.quietBoard(c.mode);
        c.set(g);
        const std::string heads = at(g.seg1(0)) + " " + at(g.seg2(0));
        g.look = [&] { return at(g.seg1(0)) + " " + at(g.seg2(0)); };
        g.tick();
        Lines expected;
        for (const std::string& s : c.sounds) expected.push_back(s + " | " + heads);
        EXPECT_EQ(g.seen, expected) << c.what;
        // The sound goes with the crash: one life less.
        EXPECT_EQ(g.w().Lives, c.sounds.empty() ? 4 : 3) << c.what;
    }
}

TEST(SoundCues, SeveralCrashesInOneTickAreHeardAsOneSoundFromItsStart) {
    Watched g;
    g.quietBoard(gmTwoPlayer);
    put(g.seg2(0), 0, 20);
    put(g.seg1(3), 0, 20);
    put(g.seg2(3), 0, 20);
    g.app.advance(300);
    g.tick();
    audio::SoundBuffer& die = g.form.Sounds.device().buffer(6);
    EXPECT_TRUE(die.playing());
    EXPECT_EQ(die.position(), 0);
    g.app.advance(100);
    EXPECT_EQ(die.position(), 1102); // 100 ms at 11025 Hz
}

TEST(SoundCues, FoodsEatenOnConsecutiveTicksSoundTogetherFromTwoCopies) {
    Watched g;
    g.quietBoard(gmRedWorm);
    put(g.food(0), 20, 20);
    put(g.food(1), 40, 20);
    // The points are counted before the sound, and the food goes after it.
    g.look = [&] {
        return "score " + g.form.PoangText->caption() + " food " + onOff(g.food(0).visible()) +
               onOff(g.food(1).visible());
    };
    g.tick();
    g.app.advance(100);
    g.tick();
    EXPECT_EQ(g.seen,
              (Lines{"play Slurp#0 | score 10 food onon", "play Slurp#1 | score 20 food offon"}));
    sound::SoundBank& b = g.form.Sounds;
    g.app.advance(200);
    EXPECT_TRUE(b.SoundCopies[0].playing());
    EXPECT_TRUE(b.SoundCopies[1].playing());
    EXPECT_EQ(b.SoundCopies[0].position(), 13230); // 300 ms at 44100 Hz
    EXPECT_EQ(b.SoundCopies[1].position(), 8820);
    // The bank's own slurp is never played.
    EXPECT_FALSE(b.device().buffer(7).playing());
}

TEST(SoundCues, TheSameFoodEatenAgainOnTheNextBoardWhileItsCopySoundsGoesOnAsOneSound) {
    Watched g;
    g.quietBoard(gmRedWorm);
    for (int j = 0; j < 9; ++j) g.food(j).hide(); // only food 10 is left
    put(g.food(9), 20, 20);
    g.tick(); // the last food is eaten
    g.app.advance(100);
    g.tick(); // the board is cleared: the next one is laid out
    ASSERT_EQ(g.w().Level, 2);
    testing_game::parkObstacles(g.w(), testing_game::Parked::AsShown);
    testing_game::restFoods(g.w());
    put(g.food(9), 20, 20);
    g.app.advance(100);
    g.tick(); // and its first food is the same slot's
    EXPECT_EQ(g.sounds(), (Lines{"play Slurp#9", "replay Bikebell", "play Slurp#9"}));
    // The copy was not restarted: 200 ms of it have sounded.
    EXPECT_TRUE(g.form.Sounds.SoundCopies[9].playing());
    EXPECT_EQ(g.form.Sounds.SoundCopies[9].position(), 8820);
}

TEST(SoundCues, GameOverReplaysTheEndSoundThenTheMusicAndCutsTheTuneOff) {
    struct Case {
        int overLowest; // the score against the lowest in the table
        Lines sounds;
    };
    const Case cases[] = {
        {1,
         {"replay Hit_i | entry off", "replay Speed_re | entry off", "stop Masken | entry on",
          "replay sunfun | entry on"}},
        {0,
         {"replay Hit_i | entry off", "replay Speed_re | entry off", "replay sunfun | entry off",
          "stop Masken | entry off"}},
        {-1,
         {"replay Hit_i | entry off", "replay Speed_re | entry off", "replay sunfun | entry off",
          "stop Masken | entry off"}},
    };
    for (const Case& c : cases) {
        Watched g;
        g.quietBoard(gmRedWorm);
        g.app.advance(3000); // the start tune is still playing
        g.clear();
        g.w().Lives = 1;
        g.w().Score = g.form.HighScores.scores[9] + c.overLowest;
        put(g.obstacle(0), 0, 20);
        bool screenShown = true;
        g.look = [&] {
            // From the end sound on, the game-over screen is up.
            if (g.out->records().back().sound != "Hit_i")
                screenShown = screenShown && g.form.GameOverText->visible() &&
                              g.form.HighPanel->visible() && g.form.PanelOm->visible() &&
                              !g.form.MainTimer.enabled();
            return std::string("entry ") + onOff(g.form.HighText->enabled());
        };
        g.tick();
        EXPECT_EQ(g.seen, c.sounds) << c.overLowest;
        EXPECT_TRUE(screenShown) << c.overLowest;
        audio::AudioDevice& d = g.form.Sounds.device();
        EXPECT_FALSE(d.buffer(8).playing()) << c.overLowest;
        EXPECT_TRUE(d.buffer(3).playing()) << c.overLowest;
        EXPECT_TRUE(d.buffer(9).playing()) << c.overLowest;
        EXPECT_EQ(d.buffer(9).position(), 0) << c.overLowest;
    }
}

TEST(SoundCues, AClearedBoardRingsTheBellAfterTheNextBoardIsLaidOut) {
    Watched g;
    g.quietBoard(gmBlueWorm);
    for (FoodSlot& f : g.w().Foods) f.Sprite->hide(); // all eaten
    g.look = [&] {
        return "level " + std::to_string(g.w().Level) + " board " +
               (freshBoard(g) ? "fresh" : "old");
    };
    g.tick();
    EXPECT_EQ(g.seen, (Lines{"replay Bikebell | level 2 board fresh"}));
    EXPECT_TRUE(g.form.Sounds.device().buffer(4).playing());
}

TEST(SoundCues, ALostLifeAndTheDeathSequenceMakeNoSoundBeyondTheCrash) {
    Watched g;
    g.quietBoard(gmRedWorm);
    put(g.obstacle(0), 0, 20);
    g.tick();
    ASSERT_EQ(g.w().Lives, 3);
    // The explosion plays out and the next board starts; no tick of it yet.
    for (int i = 0; i < 40 && !g.form.MainTimer.enabled(); ++i) g.app.advance(100);
    ASSERT_TRUE(g.form.MainTimer.enabled());
    EXPECT_EQ(g.sounds(), (Lines{"replay Hit_i"}));
}

// The player's keys: steering both worms in every state, the pause, and
// the help panel with what it does to the keys while it has the focus.
#include "tests/game/GameFixture.h"
#include "game/controls/KeyTable.h"

#include <functional>
#include <set>

using namespace world;
using screen::Pic;
using testing_game::Game;

namespace {

// One turn key and what it must leave behind: the direction value and the head's picture in its
// red and blue drawing. Worm 1's picture is looked up by the state's colour, worm 2's in the blue
// column.
struct Turn {
    int key;
    std::int32_t dir;
    Pic red, blue;
};
const Turn kArrows[] = {
    {tk::vk::Left, dirLeft, Pic::HuvudV, Pic::HuvudVB},
    {tk::vk::Up, dirUp, Pic::HuvudU, Pic::HuvudUB},
    {tk::vk::Right, dirRight, Pic::HuvudH, Pic::HuvudHB},
    {tk::vk::Down, dirDown, Pic::HuvudN, Pic::HuvudNB},
};
const Turn kLetters[] = {
    {'Z', dirLeft, Pic::HuvudV, Pic::HuvudVB},
    {'S', dirUp, Pic::HuvudU, Pic::HuvudUB},
    {'C', dirRight, Pic::HuvudH, Pic::HuvudHB},
    {'X', dirDown, Pic::HuvudN, Pic::HuvudNB},
};
// The whole sound list is compared with this one entry, so a second sound from the same key press
// fails as surely as silence.
const std::vector<std::string> kTurnSound{"replay tick"};

bool shows(Game& g, const tk::Image& s, Pic p) {
    return s.picture().sameAs(g.form.pic(p));
}

// Copies the pixels out, because render() hands back the game's own canvas and a picture kept for
// comparison must outlast the next rendering.
std::vector<tk::Pixel> screenShot(Game& g) {
    const tk::Canvas& c = g.render();
    return std::vector<tk::Pixel>(c.pixels(), c.pixels() + c.width() * c.height());
}

// The states a turn key may meet, each reached as the player would.
struct State {
    const char* name;
    // Expects a freshly built game; the tests make a new one for each state, so no state builds on
    // another.
    std::function<void(Game&)> reach;
    // Whether worm 1's head is drawn blue in this state. It follows the key that started the game:
    // the states begun with F2 have it set, the pause and the game over among them.
    bool blue;
};
// The start key and two ticks. After F1 this leaves worm 1's head at left 40, heading right, which
// the tests below count from.
void startGame(Game& g, int fkey) {
    g.key(fkey), g.tick(), g.tick();
}
void endGame(Game& g) {
    g.w().Score = 0; // too little for the table: the name field stays shut
    // The last life, so that the call below ends the game instead of going on to another life.
    g.w().Lives = 1;
    g.app.dispatch([&] { g.form.LoseLifeOrEndGame(); });
}
const State kStates[] = {
    {"title screen", [](Game&) {}, false},
    {"red game", [](Game& g) { startGame(g, tk::vk::F1); }, false},
    {"blue game", [](Game& g) { startGame(g, tk::vk::F2); }, true},
    {"fruit game", [](Game& g) { startGame(g, tk::vk::F3); }, false},
    {"two players", [](Game& g) { startGame(g, tk::vk::F4); }, false},
    {"pause", [](Game& g) { startGame(g, tk::vk::F2), g.key('P'); }, true},
    {"death sequence",
     [](Game& g) {
         // Lives stays as the new game set it, unlike in endGame, which puts it to 1 before making
         // the same call.
         startGame(g, tk::vk::F1);
         g.app.dispatch([&] { g.form.LoseLifeOrEndGame(); });
     },
     false},
    {"game over", [](Game& g) { startGame(g, tk::vk::F2), endGame(g); }, true},
};

} // namespace

// Eight states by four keys, each pair in a game of its own, so that no direction or picture is
// left over from the key before.
TEST(Keyboard, ArrowsTurnWorm1InEveryState) {
    for (const State& st : kStates)
        for (const Turn& t : kArrows) {
            SCOPED_TRACE(testing::Message() << st.name << ", key " << t.key);
            Game g;
            st.reach(g);
            // A focused control could keep the arrows for itself, as the help panel's button does
            // further down.
            ASSERT_EQ(g.form.focused(), nullptr);
            // Reaching the state may have played sounds of its own; from here the list holds the
            // key's alone.
            g.clearSounds();
            g.key(t.key);
            EXPECT_EQ(g.w().Direction1, t.dir);
            EXPECT_TRUE(shows(g, *g.w().Worm1[0].Sprite, st.blue ? t.blue : t.red));
            // Right is among the keys although a worm just started already heads right: a turn
            // that changes nothing still plays its sound.
            EXPECT_EQ(g.sounds(), kTurnSound);
        }
}

TEST(Keyboard, ATurnOnTheTitleScreenPlaysItsSoundAndShowsNothing) {
    Game g;
    const auto before = screenShot(g);
    g.clearSounds();
    for (const Turn& t : kArrows) g.key(t.key);
    for (const Turn& t : kLetters) g.key(t.key);
    // Eight turns have changed the heads' pictures by now, but a hidden sprite draws nothing, so
    // the whole screen must match pixel for pixel.
    EXPECT_EQ(screenShot(g), before);
    EXPECT_EQ(g.sounds(), std::vector<std::string>(8, "replay tick"));
    EXPECT_FALSE(g.w().Worm1[0].Sprite->visible());
}

TEST(Keyboard, LettersTurnWorm2) {
    for (const State& st : kStates)
        for (const Turn& t : kLetters) {
            SCOPED_TRACE(testing::Message() << st.name << ", key " << char(t.key));
            Game g;
            st.reach(g);
            // Decides what to expect of the picture. Direction2 and the sound follow the letter in
            // every mode, but the head is redrawn only when there is a second worm.
            const bool two = g.w().GameMode == gmTwoPlayer;
            // Held by value: a reference to the sprite's picture would follow the change this is
            // meant to detect.
            const tk::Picture before = g.w().Worm2[0].Sprite->picture();
            const auto shot = screenShot(g);
            g.clearSounds();
            g.key(t.key);
            EXPECT_EQ(g.w().Direction2, t.dir);
            EXPECT_EQ(g.sounds(), kTurnSound);
            if (two) {
                EXPECT_TRUE(shows(g, *g.w().Worm2[0].Sprite, t.blue));
            } else {
                // That sprite is worm 1's slot 50: it keeps its picture.
                EXPECT_TRUE(g.w().Worm2[0].Sprite->picture().sameAs(before));
                EXPECT_EQ(screenShot(g), shot);
            }
        }
}

TEST(Keyboard, LettersAndPActWithShiftAndCapsLock) {
    // Neither, Shift alone, Caps Lock alone, and both. X and P are not marked evenWithModifiers in
    // the key table, yet these two must not hold them back.
    const tk::ShiftState states[] = {
        {}, {true, false, false, false}, {false, false, false, true}, {true, false, false, true}};
    for (const tk::ShiftState& s : states) {
        SCOPED_TRACE(testing::Message() << "shift " << s.shift << ", caps lock " << s.capsLock);
        Game g;
        // Two players, because the letter's effect on worm 2's picture shows in no other mode.
        startGame(g, tk::vk::F4);
        g.key('X', s);
        EXPECT_EQ(g.w().Direction2, dirDown);
        EXPECT_TRUE(shows(g, *g.w().Worm2[0].Sprite, Pic::HuvudNB));
        g.key('P', s);
        EXPECT_TRUE(g.form.Paus->visible());
        EXPECT_FALSE(g.form.MainTimer.enabled());
        g.key('P', s);
        EXPECT_FALSE(g.form.Paus->visible());
        EXPECT_TRUE(g.form.MainTimer.enabled());
    }
}

TEST(Keyboard, TheOppositeDirectionIsTakenAndSteersAtTheNextTick) {
    Game g;
    startGame(g, tk::vk::F1);
    ASSERT_EQ(g.w().Worm1[0].Sprite->left(), 40);
    g.clearSounds();
    g.key(tk::vk::Left);
    EXPECT_EQ(g.w().Direction1, dirLeft);
    EXPECT_EQ(g.sounds(), kTurnSound);
    g.tick();
    // The key itself moved nothing; the tick takes the head one cell of 20 back, from 40 to 20.
    // Had the reversal been refused, it would stand at 60.
    EXPECT_EQ(g.w().Worm1[0].Sprite->left(), 20);
}

// The keys the game answers, written out by hand rather than read from the
// table: a key slipped into the table must fail here, not pass unseen.
struct NamedKey {
    int code;
    controls::Command command;
    bool evenWithModifiers;
};
const NamedKey kNamedKeys[] = {
    {27, controls::Command::Quit, false},       // Escape
    {117, controls::Command::Quit, true},       // F6
    {112, controls::Command::RedWorm, true},    // F1
    {113, controls::Command::BlueWorm, true},   // F2
    {114, controls::Command::FruitWorm, true},  // F3
    {115, controls::Command::TwoPlayer, true},  // F4
    {116, controls::Command::Help, true},       // F5
    {37, controls::Command::Left1, false},      // the arrows
    {38, controls::Command::Up1, false},
    {39, controls::Command::Right1, false},
    {40, controls::Command::Down1, false},
    {90, controls::Command::Left2, false},      // Z
    {83, controls::Command::Up2, false},        // S
    {67, controls::Command::Right2, false},     // C
    {88, controls::Command::Down2, false},      // X
    {80, controls::Command::Pause, false},      // P
};

TEST(Keyboard, TheKeyTableHoldsExactlyTheGamesKeysInTheirOrder) {
    // Must stop the test on a mismatch: the loop indexes both tables by the hand-written one's
    // length and would read past the end of a shorter key table.
    ASSERT_EQ(std::size(controls::kKeyTable), std::size(kNamedKeys));
    for (std::size_t i = 0; i < std::size(kNamedKeys); ++i) {
        const controls::KeyBinding& k = controls::kKeyTable[i];
        const NamedKey& n = kNamedKeys[i];
        EXPECT_EQ(k.key, n.code) << "row " << i;
        EXPECT_EQ(k.command, n.command) << "row " << i;
        EXPECT_EQ(k.evenWithModifiers, n.evenWithModifiers) << "row " << i;
        // Asks the lookup as well as the row, since a correct table alone does not show that a key
        // code finds its command.
        EXPECT_EQ(controls::commandFor(n.code), n.command) << "key " << n.code;
    }
}

TEST(Keyboard, AKeyOutsideTheTableChangesNothingAndIsSilent) {
    // Every other code of a byte, and codes that match a key of the game
    // only in their low byte.
    std::set<int> table;
    for (const NamedKey& k : kNamedKeys) table.insert(k.code);
    std::vector<int> keys;
    for (int key = 0; key < 256; ++key)
        if (!table.count(key)) keys.push_back(key);
    // The 240 codes outside the table are followed by the 16 inside it raised by 256. P's 80
    // becomes 336, so a lookup that cut codes down to a byte would take it for P and pause.
    for (int key : table) keys.push_back(0x100 + key);
    keys.push_back(0xFF00 + 'S');
    keys.push_back(0xFFFF);
    // What a command could alter apart from the picture. The defaulted comparison takes in every
    // member, so a field added here is compared without further work, but seen below must fill it.
    struct Seen {
        std::int32_t direction1, direction2, mode, level, lives, length;
        bool paused, ticking, help, quit;
        const tk::Control* focus;
        bool operator==(const Seen&) const = default;
    };
    auto seen = [](Game& g) {
        Seen s;
        s.direction1 = g.w().Direction1;
        s.direction2 = g.w().Direction2;
        s.mode = g.w().GameMode;
        s.level = g.w().Level;
        s.lives = g.w().Lives;
        s.length = g.w().WormLength;
        s.paused = g.form.Paus->visible();
        s.ticking = g.form.MainTimer.enabled();
        s.help = g.form.Panelhelp->visible();
        s.quit = g.app.terminated();
        s.focus = g.form.focused();
        return s;
    };
    for (const State& st : kStates) {
        // One game takes all the keys of a state, which works only because none of them may change
        // anything.
        Game g;
        st.reach(g);
        const Seen before = seen(g);
        const auto shot = screenShot(g);
        g.clearSounds();
        for (int key : keys) {
            g.key(key);
            // The first key that changes anything is the one to name.
            ASSERT_TRUE(seen(g) == before) << st.name << ", key " << key;
            ASSERT_TRUE(g.sounds().empty()) << st.name << ", key " << key;
        }
        // Drawn once after the last key: a change visible only on the screen is caught here,
        // without naming the key that caused it.
        EXPECT_TRUE(screenShot(g) == shot) << st.name;
    }
}

TEST(Keyboard, PPausesAGameAndPAgainResumesIt) {
    Game g;
    startGame(g, tk::vk::F4);
    tk::Image& head1 = *g.w().Worm1[0].Sprite;
    tk::Image& head2 = *g.w().Worm2[0].Sprite;
    g.key('P');
    EXPECT_TRUE(g.form.Paus->visible());
    EXPECT_EQ(g.form.Paus->caption(), "Pause");
    EXPECT_FALSE(g.form.MainTimer.enabled());
    const int left1 = head1.left(), left2 = head2.left();
    // Ten tick periods with the timer off; neither head may move.
    g.advance(1000);
    EXPECT_EQ(head1.left(), left1);
    EXPECT_EQ(head2.left(), left2);

    // A turn during the pause still sets the direction and the picture.
    g.clearSounds();
    g.key(tk::vk::Down);
    g.key('S');
    EXPECT_EQ(g.w().Direction1, dirDown);
    EXPECT_EQ(g.w().Direction2, dirUp);
    EXPECT_TRUE(shows(g, head1, Pic::HuvudN));
    EXPECT_TRUE(shows(g, head2, Pic::HuvudUB));
    EXPECT_EQ(g.sounds(), std::vector<std::string>(2, "replay tick"));

    g.key('P');
    EXPECT_FALSE(g.form.Paus->visible());
    EXPECT_TRUE(g.form.MainTimer.enabled());
    const int top1 = head1.top(), top2 = head2.top();
    // One tick period after resuming, each head has gone exactly one cell of 20 in the direction
    // chosen during the pause, worm 1 down and worm 2 up.
    g.advance(100);
    EXPECT_EQ(head1.left(), left1);
    EXPECT_EQ(head1.top(), top1 + 20);
    EXPECT_EQ(head2.left(), left2);
    EXPECT_EQ(head2.top(), top2 - 20);
}

TEST(Keyboard, PDoesNothingWhileTheHighScorePanelShows) {
    struct Case {
        const char* name;
        std::function<void(Game&)> reach;
    };
    const Case cases[] = {
        {"title screen", [](Game&) {}},
        {"game over", [](Game& g) { startGame(g, tk::vk::F1), endGame(g); }},
        {"name entry with key preview",
         [](Game& g) {
             startGame(g, tk::vk::F1);
             // Set by hand, as it is otherwise off until a first name has been entered. Without it
             // P would go only to the name field, and the case would not test the pause command.
             g.form.keyPreview = true;
             g.w().Lives = 1;
             g.w().Score = 99999;
             g.app.dispatch([&] { g.form.LoseLifeOrEndGame(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        c.reach(g);
        ASSERT_TRUE(g.form.HighPanel->visible());
        // P is a toggle, so the second press matters too: taken as a resume, it would start the
        // main timer behind the panel.
        for (int press = 0; press < 2; ++press) {
            g.key('P');
            EXPECT_FALSE(g.form.Paus->visible());
            EXPECT_FALSE(g.form.MainTimer.enabled());
        }
    }
}

// Help opened by its key or its caption, during a game.
struct Help : Game {
    explicit Help(bool byClick) {
        startGame(*this, tk::vk::F1);
        if (byClick)
            clickScreen(672, 9);
        else
            key(tk::vk::F5);
    }
    // True only when the direction is right and exactly one turn sound was played. The direction
    // alone would also pass for a worm already heading that way. The sounds stay in the list for
    // the caller to look at.
    bool steered(int key, std::int32_t dir) {
        clearSounds();
        this->key(key);
        return w().Direction1 == dir && sounds() == kTurnSound;
    }
};

TEST(Keyboard, HelpShowsItsPanelAndFocusesClose) {
    for (bool byClick : {false, true}) {
        Help g(byClick);
        EXPECT_TRUE(g.form.Panelhelp->visible()) << byClick;
        EXPECT_EQ(g.form.focused(), g.form.Buttonhelp) << byClick;
        EXPECT_EQ(g.form.Buttonhelp->caption, "Close");
        // The game goes on under it.
        EXPECT_TRUE(g.form.MainTimer.enabled());
        const int left = g.w().Worm1[0].Sprite->left();
        g.advance(300);
        // Three ticks in 300 ms, 20 pixels each.
        EXPECT_EQ(g.w().Worm1[0].Sprite->left(), left + 60) << byClick;
        EXPECT_FALSE(g.form.Paus->visible());
    }
}

TEST(Keyboard, BeforeTheFirstNameEntryHelpKeepsTheArrowsUntilItIsClosed) {
    struct Close {
        const char* how;
        std::function<void(Game&)> close;
    };
    const Close closes[] = {
        {"Enter", [](Game& g) { g.key(tk::vk::Return); }},
        {"Space", [](Game& g) { g.key(tk::vk::Space); }},
        {"a click on Close",
         [](Game& g) {
             const tk::Control& b = *g.form.Buttonhelp;
             // The middle of the 75 by 25 button in screen coordinates: 52 is the playfield's top
             // and 8 the panel's within it. With the panel at 288 and the button at (71, 80) the
             // click lands on (396, 152).
             g.clickScreen(g.form.Panelhelp->left() + b.left() + 37, 52 + 8 + b.top() + 12);
         }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        Help g(false);
        ASSERT_FALSE(g.form.keyPreview);
        EXPECT_FALSE(g.steered(tk::vk::Down, dirDown));
        // Shows that the key was not taken at all, rather than taken with a wrong direction.
        EXPECT_TRUE(g.sounds().empty());
        EXPECT_TRUE(shows(g, *g.w().Worm1[0].Sprite, Pic::HuvudH));
        c.close(g);
        EXPECT_FALSE(g.form.Panelhelp->visible());
        // Closing must also give up the focus; a hidden button that kept it would go on swallowing
        // the arrows.
        EXPECT_EQ(g.form.focused(), nullptr);
        EXPECT_TRUE(g.steered(tk::vk::Down, dirDown));
        EXPECT_TRUE(g.steered(tk::vk::Up, dirUp));
    }
}

TEST(Keyboard, WithKeyPreviewTheArrowsSteerWhileHelpIsOpen) {
    Help g(true);
    // The window now sees each key before the focused button does, so the arrows steer although
    // "Close" keeps the focus.
    g.form.keyPreview = true;
    EXPECT_TRUE(g.steered(tk::vk::Down, dirDown));
    EXPECT_TRUE(shows(g, *g.w().Worm1[0].Sprite, Pic::HuvudN));
    g.key('P');
    EXPECT_TRUE(g.form.Paus->visible());
    // The keys go on to the button as well: Space still closes it.
    g.key(tk::vk::Space);
    EXPECT_FALSE(g.form.Panelhelp->visible());
    // The game is still paused from the P above, so this turn is taken with the clock stopped.
    EXPECT_TRUE(g.steered(tk::vk::Left, dirLeft));
}

// The name entry after a good game: when it opens, where the keys go, what
// Enter enters and saves, and what a failed save or a broken file leaves.
#include "tests/game/GameOver.h"

#include "tests/highscores/OrdinaryUser.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <vector>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace world;
using testing_game::crashWithScore;
using testing_game::Game;
using testing_game::startGame;
namespace fs = std::filesystem;

namespace {

// Ends with the game-over panel shown. The name entry is open only when the score beats the tenth
// in the table. While a first entry is open the field alone gets the keys, so finish or abandon
// that entry before calling this again.
void playToGameOver(Game& g, std::int32_t score) {
    startGame(g);
    crashWithScore(g, score);
}

// Works only while the entry is open and the field has the focus. An empty name comes down to the
// Return alone.
void enterName(Game& g, const std::string& name) {
    g.type(name);
    g.key(tk::vk::Return);
}

// Binary mode keeps each CR LF as it stands, so results can be compared with fileOf byte for byte.
// A file that is missing or cannot be opened reads as an empty string, so an empty result does not
// prove that the file exists.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. Binary mode keeps the line ends exactly as given, which matters
// where a test later compares the same bytes.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The file as the game must write it: twenty lines, each with CR LF.
std::string fileOf(const std::vector<std::int32_t>& scores, const std::vector<std::string>& lines) {
    std::string bytes;
    for (std::int32_t s : scores) bytes += std::to_string(s) + "\r\n";
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

// The result is a copy, so a table taken before an action stays as it was and can be compared with
// the table afterwards.
std::vector<std::int32_t> scoresOf(const Game& g) {
    return {g.form.HighScores.scores.begin(), g.form.HighScores.scores.end()};
}
std::vector<std::string> linesOf(const Game& g) {
    return {g.form.HighScores.lines.begin(), g.form.HighScores.lines.end()};
}

// A list line is the score padded to five characters, a p, three spaces and the name. With no
// name, 11 becomes "11   p   ", trailing spaces included. A score of more than five digits is not
// cut but moves the p to the right.
const std::vector<std::string> kDefaultLines = {"11   p   ", "10   p   ", "9    p   ", "8    p   ",
                                                "7    p   ", "6    p   ", "5    p   ", "4    p   ",
                                                "3    p   ", "2    p   "};

// The path lies in the game's own folder, so each Game has its own table unless a test links two
// of them.
fs::path scoreFile(const Game& g) {
    return g.folder.path() / "Vindle4.qwe";
}

} // namespace

TEST(NameEntry, OpensOnlyForAScoreAboveTheTenth) {
    struct Case {
        std::int32_t score;
        bool opens;
    };
    // The default table's tenth score is 2.
    for (Case c :
         {Case{2, false}, Case{3, true}, Case{0, false}, Case{-5, false}, Case{25000, true}}) {
        // A new game for each case brings back the default table and the state before any entry
        // was finished, on which the key preview check below depends.
        Game g;
        startGame(g);
        // Text is planted in the field so that the check for an empty field proves that the game
        // over clears it, also when no name is due.
        g.form.HighText->setText("left over");
        g.clearSounds();
        crashWithScore(g, c.score);
        TMainForm& f = g.form;
        EXPECT_TRUE(f.HighPanel->visible()) << c.score;
        EXPECT_EQ(f.HighText->text(), "") << c.score;
        EXPECT_EQ(f.HighText->enabled(), c.opens) << c.score;
        EXPECT_EQ(f.focused(), c.opens ? static_cast<tk::Control*>(f.HighText) : nullptr)
            << c.score;
        // Key preview is still off here even when no name is due. It comes on only when an entry
        // has been saved, as the Enter test shows.
        EXPECT_FALSE(f.keyPreview) << c.score;
        // The tune of a good game starts once the worm's tune is stopped.
        std::vector<std::string> s = g.sounds();
        // The two sounds at the end are taken by stepping back from the end of the list, which
        // needs at least two of them.
        ASSERT_GE(s.size(), 2u);
        auto tail = std::vector<std::string>(s.end() - 2, s.end());
        // The order tells the two outcomes apart. With a name due, sunfun starts after Masken has
        // stopped; otherwise it starts just before that stop.
        EXPECT_EQ(tail, c.opens ? (std::vector<std::string>{"stop Masken", "replay sunfun"})
                                : (std::vector<std::string>{"replay sunfun", "stop Masken"}))
            << c.score;
        // Typing where no name is due leaves the field as it is.
        g.type("ab");
        EXPECT_EQ(f.HighText->text(), c.opens ? "ab" : "") << c.score;
    }
}

TEST(NameEntry, DuringTheFirstEntryOnlyTheFieldReceivesKeys) {
    Game g;
    playToGameOver(g, 40);
    TMainForm& f = g.form;
    // The directions and the head's picture are noted before the keys are sent, so that any
    // steering that got through to the worms would show up in the comparisons below.
    const std::int32_t dir1 = g.w().Direction1, dir2 = g.w().Direction2;
    const tk::Picture head = g.w().Worm1[0].Sprite->picture();
    g.clearSounds();
    // With key preview on, F1 would start a game even during an entry. Here the field has the
    // focus and the form does not see the keys first, so none of them may have an effect outside
    // the field or add text to it.
    for (int k : {tk::vk::Left, tk::vk::Up, tk::vk::Down, tk::vk::letter('P'), tk::vk::F1,
                  tk::vk::F5, tk::vk::Escape, tk::vk::F6})
        g.key(k);
    // The letters are the second worm's steering keys in mixed case, followed by a space and the
    // pause key. All must arrive as plain text with their case kept.
    g.type("sZcX p");
    EXPECT_EQ(f.HighText->text(), "sZcX p");
    EXPECT_EQ(g.sounds(), std::vector<std::string>{});
    EXPECT_EQ(g.w().Direction1, dir1);
    EXPECT_EQ(g.w().Direction2, dir2);
    EXPECT_TRUE(g.w().Worm1[0].Sprite->picture().sameAs(head));
    EXPECT_FALSE(f.Paus->visible());
    EXPECT_FALSE(f.Panelhelp->visible());
    EXPECT_FALSE(f.MainTimer.enabled()); // F1 started nothing
    EXPECT_TRUE(f.HighPanel->visible());
    EXPECT_EQ(g.w().Lives, 0);
    EXPECT_FALSE(g.app.terminated());
    EXPECT_EQ(f.focused(), f.HighText);
    // Backspace edits the field and nothing else.
    g.key(tk::vk::Back);
    g.key(tk::vk::Back);
    EXPECT_EQ(f.HighText->text(), "sZcX");
    EXPECT_EQ(f.HighScores.scores[9], 2); // nothing entered before Enter
}

TEST(NameEntry, EnterTakesTheNameAsTypedEntersSavesAndClosesTheEntry) {
    Game g;
    playToGameOver(g, 150);
    TMainForm& f = g.form;
    // The new list must be on the screen before the file is written.
    std::vector<std::string> shownWhilePresented;
    // This begins as true and the list as empty, so the checks below fail if the screen is never
    // presented. Each presentation overwrites both, so what they hold at the end comes from the
    // last one, which must show the new list while the file is still missing.
    bool fileThereWhilePresented = true;
    g.onPresent = [&] {
        shownWhilePresented = f.HighList->items();
        fileThereWhilePresented = fs::exists(scoreFile(g));
    };
    g.type(" Ann  Lee ");
    g.key(tk::vk::Return);

    const std::vector<std::int32_t> scores = {150, 11, 10, 9, 8, 7, 6, 5, 4, 3};
    // The name is not trimmed. The three spaces after the p and the name's own leading space make
    // four, and the double space and the trailing one are kept too.
    std::vector<std::string> lines = {"150  p    Ann  Lee "};
    // The new line takes the first place and the default line for 2 is left out, which keeps the
    // list at ten.
    lines.insert(lines.end(), kDefaultLines.begin(), kDefaultLines.end() - 1);
    EXPECT_EQ(scoresOf(g), scores);
    EXPECT_EQ(linesOf(g), lines);
    EXPECT_EQ(f.HighList->items(), lines);
    EXPECT_EQ(shownWhilePresented, lines);
    EXPECT_FALSE(fileThereWhilePresented);
    EXPECT_EQ(readFile(scoreFile(g)), fileOf(scores, lines));
    // The save goes through a temporary file of this name, and none may remain after it has
    // succeeded.
    EXPECT_FALSE(fs::exists(g.folder.path() / "vindle4.$$$"));
    EXPECT_EQ(f.HighText->text(), "");
    EXPECT_FALSE(f.HighText->enabled());
    EXPECT_EQ(f.focused(), nullptr);
    // A finished first entry turns key preview on. From here on the form sees the keys before the
    // field does, which is what makes later entries behave differently.
    EXPECT_TRUE(f.keyPreview);
    EXPECT_TRUE(g.app.messageLog().empty());
    // The entry is closed: more typing and another Enter change nothing.
    g.type("again");
    g.key(tk::vk::Return);
    EXPECT_EQ(f.HighText->text(), "");
    EXPECT_EQ(scoresOf(g), scores);
    EXPECT_EQ(readFile(scoreFile(g)), fileOf(scores, lines));
}

TEST(NameEntry, ScoresGoInAtTheirRank) {
    struct Game1 {
        std::int32_t score;
        std::string name;
    };
    struct Case {
        const char* what;
        std::vector<Game1> games;
        std::vector<std::int32_t> scores;
        std::vector<std::string> lines;
    };
    // Every case starts from the default scores 11 down to 2. A new score goes below all scores
    // equal to it, and the lowest one drops out. In the last case five entries push out 2, 3, 4, 5
    // and 6: when the 9 comes, the tenth score is 6, so it goes in below the older 9 and the 6
    // leaves.
    const Case cases[] = {
        {"20 goes to the top and drops the 2",
         {{20, "ann"}},
         {20, 11, 10, 9, 8, 7, 6, 5, 4, 3},
         {"20   p   ann", "11   p   ", "10   p   ", "9    p   ", "8    p   ", "7    p   ",
          "6    p   ", "5    p   ", "4    p   ", "3    p   "}},
        {"10 goes below the older 10",
         {{10, "bob"}},
         {11, 10, 10, 9, 8, 7, 6, 5, 4, 3},
         {"11   p   ", "10   p   ", "10   p   bob", "9    p   ", "8    p   ", "7    p   ",
          "6    p   ", "5    p   ", "4    p   ", "3    p   "}},
        {"an empty name ends in p and three spaces",
         {{7, ""}},
         {11, 10, 9, 8, 7, 7, 6, 5, 4, 3},
         {"11   p   ", "10   p   ", "9    p   ", "8    p   ", "7    p   ", "7    p   ", "6    p   ",
          "5    p   ", "4    p   ", "3    p   "}},
        {"equal scores rank in the order entered",
         {{50, "first"}, {50, "second"}},
         {50, 50, 11, 10, 9, 8, 7, 6, 5, 4},
         {"50   p   first", "50   p   second", "11   p   ", "10   p   ", "9    p   ", "8    p   ",
          "7    p   ", "6    p   ", "5    p   ", "4    p   "}},
        {"every fill, a six-digit score pushes its p right",
         {{100000, "a"}, {12345, "b"}, {1000, "c"}, {999, "d"}, {9, "e"}},
         {100000, 12345, 1000, 999, 11, 10, 9, 9, 8, 7},
         {"100000p   a", "12345p   b", "1000 p   c", "999  p   d", "11   p   ", "10   p   ",
          "9    p   ", "9    p   e", "8    p   ", "7    p   "}},
    };
    for (const Case& c : cases) {
        Game g;
        // The games of a case share one Game, so each entry meets the table left by the one
        // before. A finished entry also frees the keys, so the next game can be started.
        for (const Game1& one : c.games) {
            playToGameOver(g, one.score);
            // A score that did not open the entry would make the comparisons below fail with a
            // misleading message, so the case stops here.
            ASSERT_TRUE(g.form.HighText->enabled()) << c.what;
            enterName(g, one.name);
        }
        EXPECT_EQ(scoresOf(g), c.scores) << c.what;
        EXPECT_EQ(linesOf(g), c.lines) << c.what;
        EXPECT_EQ(g.form.HighList->items(), c.lines) << c.what;
        EXPECT_EQ(readFile(scoreFile(g)), fileOf(c.scores, c.lines)) << c.what;
    }
}

TEST(NameEntry, ALaterEntrySharesTheKeysWithTheGame) {
    Game g;
    playToGameOver(g, 30);
    // Only a completed entry turns key preview on, so this first round is what makes the next one
    // a later entry.
    enterName(g, "one");
    ASSERT_TRUE(g.form.keyPreview);
    const std::string fileAfterFirst = readFile(scoreFile(g));
    // The table now ends in 3, so 20 opens the entry. It is never confirmed, and the saved file
    // must stay as it was after the first name.
    playToGameOver(g, 20);
    TMainForm& f = g.form;
    ASSERT_TRUE(f.HighText->enabled());
    ASSERT_EQ(f.focused(), f.HighText);

    // The second worm's letters steer (no second worm here) and sound.
    struct Turn {
        char letter;
        std::int32_t dir;
    };
    // Each letter does two things: the form takes it as a turn with one tick sound, and the field
    // still receives it. Upper and lower case steer alike, while the text keeps the case typed.
    for (Turn t : {Turn{'s', dirUp}, Turn{'Z', dirLeft}, Turn{'c', dirRight}, Turn{'X', dirDown}}) {
        g.clearSounds();
        g.type(std::string(1, t.letter));
        EXPECT_EQ(g.sounds(), std::vector<std::string>{"replay tick"}) << t.letter;
        EXPECT_EQ(g.w().Direction2, t.dir) << t.letter;
    }
    EXPECT_EQ(f.HighText->text(), "sZcX");
    // Other letters only type.
    g.clearSounds();
    g.type("ab");
    EXPECT_EQ(g.sounds(), std::vector<std::string>{});
    // P is refused while the panel is shown, and still types.
    g.type("p");
    EXPECT_FALSE(f.Paus->visible());
    EXPECT_FALSE(f.MainTimer.enabled());
    EXPECT_EQ(f.HighText->text(), "sZcXabp");

    // F1 abandons the entry unseen: a new game, nothing entered or saved.
    const auto scoresBefore = scoresOf(g);
    // Unlike in a first entry, F1 reaches the form here and starts a game at once.
    g.key(tk::vk::F1);
    EXPECT_EQ(g.w().GameMode, gmRedWorm);
    EXPECT_TRUE(f.MainTimer.enabled());
    EXPECT_EQ(g.w().Score, 0);
    EXPECT_EQ(g.w().Lives, 4);
    EXPECT_FALSE(f.HighPanel->visible());
    EXPECT_FALSE(f.HighScoreTimer.enabled());
    // The field stays enabled and keeps its text behind the hidden panel; only the focus is taken
    // from it. The next game over has to put this right, as the following test checks.
    EXPECT_TRUE(f.HighText->enabled());
    EXPECT_EQ(f.focused(), nullptr);
    EXPECT_EQ(scoresOf(g), scoresBefore);
    EXPECT_EQ(readFile(scoreFile(g)), fileAfterFirst);
    // Keys steer the new game, not the hidden field.
    g.clearSounds();
    // The field has no focus, so the q is lost, although the field is still enabled. Only the
    // arrow key turns the worm and sounds the tick.
    g.type("q");
    g.key(tk::vk::Down);
    EXPECT_EQ(g.w().Direction1, dirDown);
    EXPECT_EQ(g.sounds(), std::vector<std::string>{"replay tick"});
    EXPECT_EQ(f.HighText->text(), "sZcXabp");
}

TEST(NameEntry, TheGameOverAfterAnAbandonedEntryClosesOrReopensIt) {
    // After the 30 the tenth score is 3. A score of 1 must therefore close the field that the
    // abandoned entry left enabled, and 99 must open it afresh with the half-typed name gone.
    for (std::int32_t score : {1, 99}) {
        Game g;
        playToGameOver(g, 30);
        enterName(g, "one");
        playToGameOver(g, 20);
        g.type("half");
        startGame(g); // F1: abandoned
        crashWithScore(g, score);
        // Reading the tenth score after the crash is fine, because the table does not change
        // before Enter.
        const bool opens = score > g.form.HighScores.scores[9];
        EXPECT_EQ(g.form.HighText->enabled(), opens) << score;
        EXPECT_EQ(g.form.HighText->text(), "") << score;
        EXPECT_EQ(g.form.focused(), opens ? static_cast<tk::Control*>(g.form.HighText) : nullptr)
            << score;
        if (opens) {
            enterName(g, "two");
            EXPECT_EQ(g.form.HighScores.lines[0], "99   p   two");
            // The abandoned 20 must not slip into the table together with the new entry.
            EXPECT_EQ(
                std::count(g.form.HighScores.scores.begin(), g.form.HighScores.scores.end(), 20),
                0);
        }
    }
}

TEST(NameEntry, AFailedSaveKeepsTheEntryOpenAndEnterRetriesOnlyTheSave) {
    struct Case {
        const char* what;
        bool laterEntry;     // key preview already on
        bool frozen;         // the table is read-only, else a folder stands where the
                             // temporary file is to be made
        const char* message; // a part of the text shown
    };
    const Case cases[] = {
        {"temporary file cannot be made, first entry", false, false, "vindle4.$$$"},
        {"temporary file cannot be made, later entry", true, false, "vindle4.$$$"},
        {"a read-only table is not replaced", false, true, "Vindle4.qwe is read-only"},
    };
    for (const Case& c : cases) {
        Game g;
        TMainForm& f = g.form;
        // A finished entry first gives the state of a later one: key preview is on and a table
        // file exists. Without it, the first case has no file yet.
        if (c.laterEntry) {
            playToGameOver(g, 5);
            enterName(g, "x");
        }
        const fs::path blocker = g.folder.path() / "vindle4.$$$";
        const fs::perms readOnly =
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        // Two ways to make the save fail. A read-only table must be refused, and a folder under
        // the temporary file's name keeps that file from being made. The folder has something in
        // it, so simply removing it as an empty folder fails as well.
        if (c.frozen) {
            if (!fs::exists(scoreFile(g))) writeFile(scoreFile(g), fileOf(scoresOf(g), linesOf(g)));
            fs::permissions(scoreFile(g), readOnly);
        } else
            fs::create_directories(blocker / "in the way");
        // In the first case there is no file and this is an empty string. The comparison after the
        // failed save then holds as long as there is still nothing to read.
        const std::string fileBefore = readFile(scoreFile(g));
        playToGameOver(g, 60);
        enterName(g, "Eve");

        ASSERT_EQ(g.app.messageLog().size(), 1u) << c.what;
        EXPECT_NE(g.app.messageLog()[0].find(c.message), std::string::npos)
            << c.what << ": " << g.app.messageLog()[0];
        EXPECT_TRUE(g.app.messageShowing()) << c.what;
        EXPECT_TRUE(f.HighText->enabled()) << c.what;
        EXPECT_EQ(f.HighText->text(), "Eve") << c.what;
        EXPECT_EQ(f.focused(), f.HighText) << c.what;
        // A failed save must leave key preview as it found it, since the entry is not finished.
        EXPECT_EQ(f.keyPreview, c.laterEntry) << c.what;
        // The name is in the table and on the list although nothing was saved. The retry must
        // therefore save only, or the 60 would stand in the table twice.
        EXPECT_EQ(f.HighScores.scores[0], 60) << c.what;
        EXPECT_EQ(f.HighScores.lines[0], "60   p   Eve") << c.what;
        EXPECT_EQ(f.HighList->items()[0], "60   p   Eve") << c.what;
        EXPECT_EQ(readFile(scoreFile(g)), fileBefore) << c.what;
        if (c.frozen) {
            // The refusal must leave no temporary file behind and must not change the permissions
            // of the table.
            EXPECT_FALSE(fs::exists(blocker)) << c.what;
            EXPECT_EQ(fs::status(scoreFile(g)).permissions(), readOnly) << c.what;
        }

        g.key(tk::vk::Return); // closes the message box only
        EXPECT_FALSE(g.app.messageShowing()) << c.what;
        EXPECT_TRUE(f.HighText->enabled()) << c.what;
        // The cause of the failure is removed only after the box is closed, so the next Return is
        // the first save that can succeed.
        if (c.frozen)
            fs::permissions(scoreFile(g), readOnly | fs::perms::owner_write);
        else
            fs::remove_all(blocker);
        g.key(tk::vk::Return);
        // The log also keeps messages that have been closed, so a size still at 1 means that the
        // retry reported nothing new.
        EXPECT_EQ(g.app.messageLog().size(), 1u) << c.what;
        EXPECT_EQ(std::count(f.HighScores.scores.begin(), f.HighScores.scores.end(), 60), 1)
            << c.what;
        EXPECT_EQ(std::count(f.HighScores.lines.begin(), f.HighScores.lines.end(), "60   p   Eve"),
                  1)
            << c.what;
        EXPECT_EQ(readFile(scoreFile(g)), fileOf(scoresOf(g), linesOf(g))) << c.what;
        EXPECT_EQ(f.HighScores.lines[0], "60   p   Eve") << c.what;
        EXPECT_FALSE(f.HighText->enabled()) << c.what;
        EXPECT_EQ(f.HighText->text(), "") << c.what;
        EXPECT_TRUE(f.keyPreview) << c.what;
        EXPECT_FALSE(fs::exists(g.folder.path() / "vindle4.$$$")) << c.what;
    }
}

// The page's save waits for the other tabs: the turn is held here and run by hand.
TEST(NameEntry, ASaveWaitingForItsTurnTakesNoSecondEnterAndSavesTheTableAsItStandsThen) {
    Game g;
    TMainForm& f = g.form;
    std::vector<game::TurnedSave> waiting;
    // Each save is stored instead of being run. Calling a stored one with a text refuses it with
    // that message, and calling it with an empty argument lets it go ahead.
    f.ScoreTurn = [&](game::TurnedSave save) { waiting.push_back(std::move(save)); };
    playToGameOver(g, 60);
    enterName(g, "Eve");
    ASSERT_EQ(waiting.size(), 1u);
    // The list already shows the new line while the save waits, but the field stays enabled and no
    // file has been written.
    EXPECT_EQ(f.HighList->items()[0], "60   p   Eve");
    EXPECT_TRUE(f.HighText->enabled());
    EXPECT_FALSE(fs::exists(scoreFile(g)));
    // This Enter comes while a save is waiting, so it must neither queue another nor enter the
    // score again.
    g.key(tk::vk::Return);
    EXPECT_EQ(waiting.size(), 1u) << "a second Enter started a second save";
    EXPECT_EQ(std::count(f.HighScores.scores.begin(), f.HighScores.scores.end(), 60), 1);

    // Refused: the message shows, the entry stays open, and Enter asks again.
    g.app.dispatch([&] { waiting[0]("Another tab of this page is saving its high scores"); });
    ASSERT_EQ(g.app.messageLog().size(), 1u);
    EXPECT_EQ(g.app.messageLog()[0], "Another tab of this page is saving its high scores");
    EXPECT_TRUE(f.HighText->enabled());
    EXPECT_EQ(f.HighText->text(), "Eve");
    EXPECT_FALSE(fs::exists(scoreFile(g)));
    g.key(tk::vk::Return); // closes the message box only
    EXPECT_EQ(waiting.size(), 1u);
    // After the refusal Enter may ask for a turn again. That adds a second stored save, while the
    // 60 still stands in the table once.
    g.key(tk::vk::Return);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(std::count(f.HighScores.scores.begin(), f.HighScores.scores.end(), 60), 1);

    // Another game saves before the turn comes: the save puts Eve into that table.
    std::vector<std::int32_t> other = {70, 11, 10, 9, 8, 7, 6, 5, 4, 3};
    std::vector<std::string> otherLines = {"70   p   Ole", "11   p   ", "10   p   ", "9    p   ",
                                           "8    p   ",    "7    p   ", "6    p   ", "5    p   ",
                                           "4    p   ",    "3    p   "};
    writeFile(scoreFile(g), fileOf(other, otherLines));
    g.app.dispatch([&] { waiting[1]({}); });
    EXPECT_EQ(g.app.messageLog().size(), 1u);
    EXPECT_EQ(f.HighList->items()[0], "70   p   Ole");
    EXPECT_EQ(f.HighList->items()[1], "60   p   Eve");
    EXPECT_EQ(readFile(scoreFile(g)), fileOf(scoresOf(g), linesOf(g)));
    EXPECT_EQ(f.HighScores.lines[9], "4    p   ");
    EXPECT_FALSE(f.HighText->enabled());
    EXPECT_EQ(f.HighText->text(), "");
    EXPECT_TRUE(f.keyPreview);
    g.key(tk::vk::Return);
    EXPECT_EQ(waiting.size(), 2u) << "Enter after the save started another";
}

TEST(NameEntry, AnEntryAbandonedAfterAFailedSaveLeavesTheNextEntryWhole) {
    Game g;
    TMainForm& f = g.form;
    const fs::path blocker = g.folder.path() / "vindle4.$$$";
    // Blocks the temporary file, so that the first save fails and Eve is left in the table without
    // having been saved.
    fs::create_directories(blocker / "in the way");
    playToGameOver(g, 60);
    enterName(g, "Eve");
    ASSERT_EQ(g.app.messageLog().size(), 1u);
    g.app.dismissMessage();
    fs::remove_all(blocker);
    // Given up from the start strip (the keys still go to the field alone).
    g.clickScreen(20, 9);
    ASSERT_EQ(g.w().Score, 0);
    ASSERT_FALSE(f.HighPanel->visible());
    startGame(g);
    crashWithScore(g, 40);
    ASSERT_TRUE(f.HighText->enabled());
    enterName(g, "Flo");
    // Enter must treat Flo as a new entry and not as a retry of Eve's save. Both names stand in
    // the table, the 3 and the 2 have dropped out, and this one save writes both to the file.
    const std::vector<std::int32_t> scores = {60, 40, 11, 10, 9, 8, 7, 6, 5, 4};
    const std::vector<std::string> lines = {
        "60   p   Eve", "40   p   Flo", "11   p   ", "10   p   ", "9    p   ",
        "8    p   ",    "7    p   ",    "6    p   ", "5    p   ", "4    p   "};
    EXPECT_EQ(scoresOf(g), scores);
    EXPECT_EQ(linesOf(g), lines);
    EXPECT_EQ(readFile(scoreFile(g)), fileOf(scores, lines));
    EXPECT_FALSE(f.HighText->enabled());
    EXPECT_TRUE(f.keyPreview);
}

// Start-up went on to the title screen: the generator seeded, the world laid
// out, the timers of the title running.
void expectTitleScreen(Game& g, const std::string& what) {
    // The expected place is the first number below 800 drawn from a new generator with the same
    // seed. It matches only if start-up has seeded its own generator and used its first draw for
    // this picture.
    EXPECT_EQ(g.form.SpindelBild2->left(), world::RandomGenerator(g.clock.seed())(800)) << what;
    EXPECT_EQ(g.w().GameMode, gmIdle) << what;
    EXPECT_TRUE(g.form.HighPanel->visible()) << what;
    EXPECT_TRUE(g.form.HighScoreTimer.enabled()) << what;
    EXPECT_TRUE(g.form.GameOverTimer.enabled()) << what;
    EXPECT_FALSE(g.form.MainTimer.enabled()) << what;
}

// Every list line begins with the score beside it.
void expectListAgreesWithScores(const Game& g, const std::string& what) {
    // Searching backwards from position 0 tests the beginning of the line only. The added space
    // keeps a score of 1 from matching a line for 11. It also limits the helper to scores of at
    // most four digits, because "12345p" has no space after the number.
    for (std::size_t k = 0; k < 10; ++k)
        EXPECT_EQ(
            g.form.HighScores.lines[k].rfind(std::to_string(g.form.HighScores.scores[k]) + " ", 0),
            0u)
            << what << ", rank " << k + 1 << ": " << g.form.HighScores.lines[k];
}

// This ends every start-up report about a table that could not be read, after the reason for it.
const char* const kKeptNote =
    "\nThe game starts with the default table. The file will be kept as Vindle4.qwe.bak at the "
    "next save.";

TEST(NameEntry, ABrokenFileIsReportedTheGameStartsWithTheDefaultTableAndTheFileIsKept) {
    struct Case {
        int badLine;
        const char* bad;
        const char* message;
    };
    const Case cases[] = {
        {3, "4x0", "Vindle4.qwe, line 3: \"4x0\" is not a valid integer value"},
        {1, "abc", "Vindle4.qwe, line 1: \"abc\" is not a valid integer value"},
        {10, "", "Vindle4.qwe, line 10: \"\" is not a valid integer value"},
    };
    for (const Case& c : cases) {
        const std::string what = "bad line " + std::to_string(c.badLine);
        // The last argument holds back the start, so the file can be put in place before g.start
        // reads it.
        Game g(1000, 800, 600, false);
        std::vector<std::string> lines = {"50", "40", "30", "20", "10",
                                          "0",  "-1", "-2", "-3", "-4"};
        // Lines are counted from 1, as in the message. The other numbers, including zero and the
        // negative ones, are valid, so the planted line is the only one to be reported.
        lines[c.badLine - 1] = c.bad;
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        for (int k = 0; k < 10; ++k)
            bytes += std::to_string(50 - 10 * k) + "   p   player " + std::to_string(k) + "\r\n";
        writeFile(scoreFile(g), bytes);
        g.start(800, 600);

        ASSERT_EQ(g.app.messageLog().size(), 1u) << what;
        EXPECT_EQ(g.app.messageLog()[0], c.message + std::string(kKeptNote)) << what;
        // Nothing of the file is used, not even the good numbers before the bad line: the 50 and
        // the 40 ahead of "4x0" must not show up.
        EXPECT_EQ(scoresOf(g), (std::vector<std::int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) << what;
        EXPECT_EQ(linesOf(g), kDefaultLines) << what;
        EXPECT_EQ(g.form.HighList->items(), kDefaultLines) << what;
        expectTitleScreen(g, what);
        // Once the message is closed the game plays, and the file is only
        // written by the next entry.
        g.key(tk::vk::Return);
        EXPECT_FALSE(g.app.messageShowing()) << what;
        EXPECT_EQ(readFile(scoreFile(g)), bytes) << what;
        playToGameOver(g, 20);
        enterName(g, "z");
        EXPECT_EQ(g.form.HighScores.lines[0], "20   p   z") << what;
        expectListAgreesWithScores(g, what);
        EXPECT_EQ(readFile(scoreFile(g)), fileOf(scoresOf(g), linesOf(g))) << what;
        // The old file is kept byte for byte, bad line included, and the new table takes its name.
        EXPECT_EQ(readFile(g.folder.path() / "Vindle4.qwe.bak"), bytes) << what;
        // Told once: the name promised at start-up is the one it went to.
        EXPECT_EQ(g.app.messageLog().size(), 1u) << what;
        // Only the file that was not read is kept; later saves replace as ever.
        playToGameOver(g, 30);
        enterName(g, "y");
        EXPECT_EQ(readFile(scoreFile(g)), fileOf(scoresOf(g), linesOf(g))) << what;
        EXPECT_EQ(readFile(g.folder.path() / "Vindle4.qwe.bak"), bytes) << what;
        EXPECT_FALSE(fs::exists(g.folder.path() / "Vindle4.qwe.bak2")) << what;
    }
}

// Starts a game whose file is whatever make leaves, checks the report, then
// plays to a name entry and checks that the save kept what was there.
void expectReportedAndKept(const std::string& what,
                           const std::function<void(const fs::path&)>& make,
                           const std::string& reason,
                           const std::function<void(const fs::path&)>& checkKept) {
    Game g(1000, 800, 600, false);
    // The file has to be there before the start, because the report comes from the reading at
    // start-up.
    make(scoreFile(g));
    g.start(800, 600);
    ASSERT_EQ(g.app.messageLog().size(), 1u) << what;
    EXPECT_EQ(g.app.messageLog()[0], "Cannot read Vindle4.qwe: " + reason + kKeptNote) << what;
    EXPECT_EQ(linesOf(g), kDefaultLines) << what;
    expectTitleScreen(g, what);
    g.key(tk::vk::Return);
    playToGameOver(g, 20);
    enterName(g, "z");
    // A closed entry means that the save went through, although something other than a plain file
    // stood under the table's name.
    EXPECT_FALSE(g.form.HighText->enabled()) << what;
    EXPECT_EQ(readFile(scoreFile(g)), fileOf(scoresOf(g), linesOf(g))) << what;
    checkKept(g.folder.path() / "Vindle4.qwe.bak");
}

TEST(NameEntry, WhatCannotBeReadIsReportedAtStartAndKeptByTheFirstSave) {
    // Opening a pipe for reading normally waits until someone writes to it, so start-up must
    // recognise it without such an open or this test would hang. The status is taken without
    // following links, to show that the pipe itself was kept.
    expectReportedAndKept(
        "a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
        "it is not a plain file",
        [](const fs::path& k) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(k))); });
    // The file inside shows that the folder was kept with its contents, not replaced by an empty
    // one.
    expectReportedAndKept(
        "a folder",
        [](const fs::path& f) {
            fs::create_directory(f);
            writeFile(f / "inside", "inside");
        },
        "it is not a plain file",
        [](const fs::path& k) { EXPECT_EQ(readFile(k / "inside"), "inside"); });
    // Reading this to its end would never finish. What must be kept is the link itself, still
    // pointing at the device, and not anything read through it.
    expectReportedAndKept(
        "a link to a device that never ends",
        [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is not a plain file",
        [](const fs::path& k) { EXPECT_EQ(fs::read_symlink(k), "/dev/zero"); });
}

TEST(NameEntry, AFileWithoutReadPermissionIsReportedAtStartAndKeptByTheFirstSave) {
    const std::string table = fileOf({50, 40, 30, 20, 10, 9, 8, 7, 6, 5}, kDefaultLines);
    // The superuser can read a file whatever its permissions say, so the case only means something
    // when run as an ordinary user.
    vindle_testing::asOrdinaryUser([&] {
        expectReportedAndKept(
            "no read permission",
            [&](const fs::path& f) {
                writeFile(f, table);
                fs::permissions(f, fs::perms::none);
            },
            std::generic_category().message(EACCES),
            [&](const fs::path& k) {
                // The kept file still has no permissions, so reading has to be allowed before its
                // contents can be compared.
                fs::permissions(k, fs::perms::owner_read);
                EXPECT_EQ(readFile(k), table);
            });
    });
}

TEST(NameEntry, AKeptNameTakenSinceStartUpIsToldWhereTheFileWent) {
    Game g(1000, 800, 600, false);
    writeFile(scoreFile(g), "junk\r\n");
    g.start(800, 600);
    g.key(tk::vk::Return);
    // The backup name was free when the start-up message promised it and is taken only now. The
    // save must leave this file alone, move on to the next name and say so in a second message.
    writeFile(g.folder.path() / "Vindle4.qwe.bak", "someone else's");
    playToGameOver(g, 20);
    enterName(g, "z");
    ASSERT_EQ(g.app.messageLog().size(), 2u);
    EXPECT_EQ(g.app.messageLog()[1],
              "The Vindle4.qwe that could not be read is kept as Vindle4.qwe.bak2.");
    EXPECT_EQ(readFile(g.folder.path() / "Vindle4.qwe.bak"), "someone else's");
    EXPECT_EQ(readFile(g.folder.path() / "Vindle4.qwe.bak2"), "junk\r\n");
}

TEST(NameEntry, TwoGamesSharingATableBothKeepTheirEntriesAndShowEachOthers) {
    Game a(1000, 800, 600, false);
    Game b(1000, 800, 600, false);
    // The second game's table is the first one's, through a link.
    fs::create_symlink(scoreFile(a), scoreFile(b));
    a.start(800, 600);
    b.start(800, 600);
    playToGameOver(a, 40);
    // Both games are over before either name is entered, so the second game's table in memory
    // knows nothing of Ann. Her line can reach it only if the save reads the file again.
    playToGameOver(b, 30);
    enterName(a, "Ann");
    enterName(b, "Bob");
    const std::vector<std::string> both = {"40   p   Ann", "30   p   Bob", "11   p   ",
                                           "10   p   ",    "9    p   ",    "8    p   ",
                                           "7    p   ",    "6    p   ",    "5    p   ",
                                           "4    p   "};
    EXPECT_EQ(b.form.HighList->items(), both);
    // Reading through the first game's own path shows that the save wrote to the file behind the
    // link and did not put a new file in the link's place.
    EXPECT_EQ(readFile(scoreFile(a)), fileOf({40, 30, 11, 10, 9, 8, 7, 6, 5, 4}, both));
    // The first game learns of the second one's entry at its next save.
    EXPECT_EQ(a.form.HighList->items()[1], "11   p   ");
    playToGameOver(a, 20);
    enterName(a, "Cid");
    EXPECT_EQ(a.form.HighList->items()[0], "40   p   Ann");
    EXPECT_EQ(a.form.HighList->items()[1], "30   p   Bob");
    EXPECT_EQ(a.form.HighList->items()[2], "20   p   Cid");
    EXPECT_TRUE(a.app.messageLog().empty());
    EXPECT_TRUE(b.app.messageLog().empty());
}

TEST(NameEntry, NamesAreTheCodePagesLettersInTheFileAndOnTheList) {
    Game g(1000, 800, 600, false);
    std::vector<std::string> lines = kDefaultLines;
    // The file holds one byte for each letter, and the list shows the same letters as Unicode:
    // byte C5 becomes U+00C5. A hex escape takes in every hex digit that follows it, so a name
    // with a letter from a to f right after the escape would need its literal split.
    lines[0] = "11   p   \xC5sa";
    lines[1] = "10   p   M\xFCller";
    writeFile(scoreFile(g), fileOf({11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, lines));
    g.start(800, 600);
    EXPECT_TRUE(g.app.messageLog().empty());
    EXPECT_EQ(g.form.HighList->items()[0], "11   p   \u00C5sa");
    EXPECT_EQ(g.form.HighList->items()[1], "10   p   M\u00FCller");

    playToGameOver(g, 20);
    // Typed text arrives a character at a time; what the code page cannot
    // hold is refused.
    for (const char* c : {"J", "\u00F6", "\u0416", "r", "\U0001F600", "\u20AC"}) g.app.textInput(c);
    // The Cyrillic letter and the emoji are dropped without ending the entry, and the letters
    // after them still arrive.
    EXPECT_EQ(g.form.HighText->text(), "J\u00F6r\u20AC");
    g.key(tk::vk::Return);
    EXPECT_EQ(g.form.HighList->items()[0], "20   p   J\u00F6r\u20AC");
    // The euro sign is a single byte, 80, in the file, though it takes three bytes in the text of
    // the field.
    lines.insert(lines.begin(), "20   p   J\xF6r\x80");
    lines.pop_back();
    EXPECT_EQ(readFile(scoreFile(g)), fileOf({20, 11, 10, 9, 8, 7, 6, 5, 4, 3}, lines));
}

TEST(NameEntry, TheNameFieldTakesAThousandCharacters) {
    Game g;
    playToGameOver(g, 20);
    g.app.textInput(std::string(999, 'a'));
    // The field holds 999 letters, so the first é makes a thousand and the second is refused. In
    // UTF-8 the é takes two bytes, which shows that the limit counts characters and not bytes.
    g.app.textInput("\u00E9\u00E9"); // one fits, one does not
    g.app.textInput("b");
    EXPECT_EQ(g.form.HighText->text(), std::string(999, 'a') + "\u00E9");
    // One step back removes the whole é and frees one place. Of "bc" only the b then fits, so text
    // that is too long is cut and not refused as a whole.
    g.key(tk::vk::Back);
    g.app.textInput("bc");
    EXPECT_EQ(g.form.HighText->text(), std::string(999, 'a') + "b");
    g.key(tk::vk::Return);
    EXPECT_EQ(g.form.HighScores.lines[0], "20   p   " + std::string(999, 'a') + "b");
}

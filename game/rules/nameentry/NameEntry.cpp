// The high-score screen: the table read at start, the name entry after a
// good game, and the panel's highlight and blinking prompt.
#include "game/rules/nameentry/NameEntry.h"
#include "game/highscores/HighScoreFile.h"
#include "engine/toolkit/Application.h"

#include <stdexcept>
#include <utility>

using namespace world;

namespace scores {

void LoadHighScores(game::Context& g) {
    // A game with no folder (a replay played back) reads no file: its table
    // comes with the replay.
    scores::HighScoreLoad loaded;
    loaded.table = scores::defaultHighScoreTable();
    if (!g.ScoreDir.empty()) loaded = loadHighScores(g.ScoreDir);
    g.HighScores = loaded.table;
    ShowHighScores(g);
    // A file that is there but cannot be read is reported and start-up goes on.
    // The player's table may still be in it, so the first save keeps it aside.
    if (loaded.error.empty()) return;
    g.F.KeepAs = loaded.keepAs;
    std::string message = loaded.error + "\nThe game starts with the default table.";
    if (loaded.readAgain)
        message += " The file is read again at the next save.";
    else if (!g.F.KeepAs.empty())
        message += " The file will be kept as " + g.F.KeepAs + " at the next save.";
    g.form.app().showMessage(message);
}

void SaveHighScores(game::Context& g) {
    const scores::HighScoreSave saved =
        saveHighScores(g.HighScores, g.ScoreDir, g.F.PendingEntry, g.F.KeepAs);
    const std::string promised = std::exchange(g.F.KeepAs, std::string());
    // Another game may have saved into the same folder since: its entries show too.
    g.HighScores = saved.table;
    ShowHighScores(g);
    // Only a name other than the one promised at start-up needs saying.
    if (!saved.keptAs.empty() && saved.keptAs != promised)
        g.form.app().showMessage(std::string("The ") + scores::kHighScoreFileName +
                                 " that could not be read is kept as " + saved.keptAs + ".");
}

void InsertHighScore(game::Context& g, std::int32_t score, const std::string& name) {
    insertHighScore(g.HighScores, score, name);
}

void ShowHighScores(game::Context& g) {
    for (std::size_t i = 0; i < 10; ++i) g.S.HighList->setItem(i, g.HighScores.lines[i]);
}

void HighTextKeyDown(game::Context& g, int key) {
    if (key != tk::vk::Return) return;
    // The entry is in the table and waits for its turn to be saved.
    if (g.F.SaveInFlight) return;
    const std::string name = g.S.HighText->text();
    // After a failed save the entry is already in the table: only retry
    // the save, never enter the same score twice.
    if (!g.F.SavePending) {
        g.F.PendingEntry.reset();
        if (g.W.Score >= g.HighScores.scores[9]) {
            InsertHighScore(g, g.W.Score, name);
            g.F.PendingEntry = scores::HighScoreEntry{g.W.Score, name};
        }
    }
    ShowHighScores(g);
    g.form.app().presentNow();
    g.F.SavePending = true;
    g.F.SaveInFlight = true;
    g.ScoreTurn([&g](const std::string& whyNot) {
        g.F.SaveInFlight = false;
        if (!whyNot.empty()) throw std::runtime_error(whyNot);
        SaveHighScores(g); // a failure ends the save here, the entry stays open
        g.F.SavePending = false;
        g.F.PendingEntry.reset();
        g.S.HighText->setText("");
        g.S.HighText->setEnabled(false);
        g.form.keyPreview = true;
    });
}

void HighScoreTimerTimer(game::Context& g) {
    g.T.Timermusik.setEnabled(true);
    tk::Label& prompt = g.S.Label(screen::kNamePromptLabel);
    if (g.S.HighText->enabled())
        prompt.setVisible(!prompt.visible());
    else
        prompt.show();
    // The white rank steps one down; after rank 10 comes rank 1. The white
    // one is looked for from rank 10, then 1 to 9: of two white ranks, the
    // first found steps.
    static constexpr int kRankHighlightOrder[10] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int rank : kRankHighlightOrder) {
        tk::Label& l = g.S.Label(screen::rankLabel(rank));
        if (l.fontColor() == tk::colors::white) {
            l.setFontColor(tk::colors::grey);
            g.S.Label(screen::rankLabel(rank == 10 ? 1 : rank + 1)).setFontColor(tk::colors::white);
            return;
        }
    }
}

} // namespace scores

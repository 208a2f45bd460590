// The high-score screen: the table read at start, the name entry after a
// good game, and the panel's highlight and blinking prompt.
#include "app/MainForm.h"
#include "scores/HighScoreFile.h"
#include "toolkit/Application.h"

#include <utility>

using namespace world;

void TMainForm::LoadHighScores() {
    scores::HighScoreLoad loaded = scores::loadHighScores(ScoreDir);
    HighScores = loaded.table;
    ShowHighScores();
    // A file that is there but cannot be read is reported and start-up goes on.
    // The player's table may still be in it, so the first save keeps it aside.
    if (!loaded.error.empty()) {
        KeepAs = loaded.keepAs;
        app().showMessage(loaded.error +
                          "\nThe game starts with the default table. The file will be kept as " +
                          KeepAs + " at the next save.");
    }
}

void TMainForm::SaveHighScores() {
    const std::string kept = scores::saveHighScores(HighScores, ScoreDir, KeepAs);
    const std::string promised = std::exchange(KeepAs, std::string());
    // Only a name other than the one promised at start-up needs saying.
    if (!kept.empty() && kept != promised)
        app().showMessage(std::string("The ") + scores::kHighScoreFileName +
                          " that could not be read is kept as " + kept + ".");
}

void TMainForm::InsertHighScore(std::int32_t score, const std::string& name) {
    scores::insertHighScore(HighScores, score, name);
}

void TMainForm::ShowHighScores() {
    for (std::size_t i = 0; i < 10; ++i) HighList->setItem(i, HighScores.lines[i]);
}

void TMainForm::HighTextKeyDown(int key) {
    if (key != tk::vk::Return) return;
    const std::string name = HighText->text();
    // After a failed save the entry is already in the table: only retry
    // the save, never enter the same score twice.
    if (!SavePending && W.Score >= HighScores.scores[9]) InsertHighScore(W.Score, name);
    ShowHighScores();
    app().presentNow();
    SavePending = true;
    SaveHighScores(); // a failure ends the handler here, the entry stays open
    SavePending = false;
    HighText->setText("");
    HighText->setEnabled(false);
    keyPreview = true;
}

void TMainForm::HighScoreTimerTimer() {
    Timermusik.setEnabled(true);
    tk::Label& prompt = Label(12);
    if (HighText->enabled())
        prompt.setVisible(!prompt.visible());
    else
        prompt.show();
    // The white rank steps one down; after rank 10 comes rank 1.
    static constexpr int order[10] = {22, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    for (int i = 0; i < 10; ++i) {
        tk::Label& l = Label(order[i]);
        if (l.fontColor() == tk::colors::white) {
            l.setFontColor(tk::colors::grey);
            Label(order[i] == 22 ? 13 : order[i] + 1).setFontColor(tk::colors::white);
            return;
        }
    }
}

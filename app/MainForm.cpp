// The window: creation, start-up into the title screen, show, activate,
// resize and quitting.
#include "app/MainForm.h"

#include "scores/HighScoreFile.h"
#include "toolkit/Application.h"
#include "toolkit/CodePage.h"

using namespace world;

TMainForm::TMainForm(tk::Application& app, std::shared_ptr<audio::Backend> audioOut,
                     std::filesystem::path scoreDir)
    : tk::Form(app, "MainForm"), ScoreDir(std::move(scoreDir)), Sounds(std::move(audioOut)),
      MainTimer(app, "MainTimer", 100, false), SegTimer(app, "SegTimer", 3000, true),
      GameOverTimer(app, "GameOverTimer", 50, false), SpindelTimer(app, "SpindelTimer", 100, false),
      SpindelTimer2(app, "SpindelTimer2", 100, true), DodTimer(app, "DodTimer", 400, true),
      HighScoreTimer(app, "HighScoreTimer", 200, false), Timermusik(app, "Timermusik", 2000, true) {
    MainTimer.onTimer = [this] { MainTimerTimer(); };
    SegTimer.onTimer = [this] { SegTimerTimer(); };
    GameOverTimer.onTimer = [this] { GameOverTimerTimer(); };
    SpindelTimer.onTimer = [this] { SpindelTimerTimer(); };
    SpindelTimer2.onTimer = [this] { SpindelTimer2Timer(); };
    DodTimer.onTimer = [this] { DodTimerTimer(); };
    HighScoreTimer.onTimer = [this] { HighScoreTimerTimer(); };
    Timermusik.onTimer = [this] { TimermusikTimer(); };
    icon = pic(screen::Pic::Icon);
    // The game screen, Panelspel, is what a large display scales up.
    designWidth = 800;
    designHeight = 600;
    buildLayout();
    // The name goes into the file as 8-bit text: only what the code page holds is
    // typed, and never so much that the file outgrows what the reader takes.
    HighText->accepts = tk::codePageHolds;
    HighText->maxLength = scores::kMaxNameLength;
    // The sound bank is loaded with the window: the buffers are made and
    // the copies of the eating sound taken before anything else runs.
    Sounds.onInitialize = [this] { DGCAudio1Initialize(); };
    Sounds.open();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    // Assigning the library again rebuilds the buffers; the copies stay.
    Sounds.reassignLibrary();
    W.Activated = 0;
    LoadHighScores();
    W.random.seed_with(app().clock().seed());
    InitWorld();
    windowState = tk::WindowState::Maximized;
}

void TMainForm::InitWorld() {
    Paus->hide();
    W.PopupTicks = 0;
    PanelBana->setHeight(540);
    SpindelBild2->setLeft(W.Random(PanelBana->width()));
    SpindelBild->setTop(-43);
    W.GameMode = gmIdle;
    W.WormLength = 1;
    BindPools();
    MainTimer.setEnabled(false);
    GameOverTimer.setEnabled(true);
    GameOverText->hide();
    W.Worm1[0].Sprite->hide();
    W.Worm2[0].Sprite->hide();
    for (FoodSlot& f : W.Foods) f.Sprite->setLeft(PanelBana->width() + 40);
    W.Lives = 1;
}

void TMainForm::FormShow() {
    Label(12).setCaption("Write Your Name:");
}

void TMainForm::FormActivate() {
    // Only the first activation acts: coming back from another program
    // neither maximises again nor restarts the high-score animation.
    if (W.Activated != 0) return;
    windowState = tk::WindowState::Maximized;
    HighScoreTimer.setEnabled(true);
    W.Activated = 1;
}

void TMainForm::FormResize() {
    // Integer halves truncate toward zero, also for a window smaller than
    // the game screen.
    Panelspel->setLeft(width() / 2 - Panelspel->width() / 2);
    Panelspel->setTop(height() / 2 - Panelspel->height() / 2);
}

void TMainForm::Quit1Click() {
    close();
}

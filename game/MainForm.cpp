// The window: creation, start-up into the title screen, show, activate,
// resize and quitting.
#include "game/MainForm.h"

#include "game/rules/board/Board.h"
#include "game/rules/commands/Commands.h"
#include "game/highscores/HighScoreFile.h"
#include "game/rules/nameentry/NameEntry.h"
#include "game/rules/sequences/Sequences.h"
#include "game/rules/cues/Cues.h"
#include "game/rules/tick/Tick.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayFolder.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/CodePage.h"

#include <exception>
#include <string>
#include <utility>

using namespace world;

TMainForm::TMainForm(tk::Application& app, std::shared_ptr<audio::Backend> audioOut,
                     std::filesystem::path scoreDir)
    : tk::Form(app, "MainForm"), game::Timers(app), ScoreDir(std::move(scoreDir)),
      Sounds(std::move(audioOut)),
      game_{W, *this, HighScores, *this, *this, Sounds, Pictures, *this, ScoreDir, turnWithReplay_},
      Recording(game_, Pictures) {
    using replay::TimerId;
    // Each timer's event is recorded as it reaches its handler.
    MainTimer.onTimer = [this] {
        recordTimer(TimerId::MainTimer);
        MainTimerTimer();
        gameMayHaveEnded();
        // The game just ended, into its game over or the name entry: the
        // high-score screen's timer runs only where no game is in play.
        if (HighScoreTimer.enabled()) sayReplayNotKept();
    };
    SegTimer.onTimer = [this] { recordTimer(TimerId::SegTimer), SegTimerTimer(); };
    GameOverTimer.onTimer = [this] { recordTimer(TimerId::GameOverTimer), GameOverTimerTimer(); };
    SpindelTimer.onTimer = [this] { recordTimer(TimerId::SpindelTimer), SpindelTimerTimer(); };
    SpindelTimer2.onTimer = [this] { recordTimer(TimerId::SpindelTimer2), SpindelTimer2Timer(); };
    DodTimer.onTimer = [this] { recordTimer(TimerId::DodTimer), DodTimerTimer(); };
    HighScoreTimer.onTimer = [this] {
        recordTimer(TimerId::HighScoreTimer), HighScoreTimerTimer();
        // It runs on the title screen, the game over and the name entry
        // only: no game is in play for a box to stop.
        sayReplayNotKept();
    };
    Timermusik.onTimer = [this] { recordTimer(TimerId::Timermusik), TimermusikTimer(); };
    app.setInputTap(&tap_);
    turnWithReplay_ = [this](game::TurnedSave save) {
        finishRecording(replay::End::NameEntered, HighText->text());
        ScoreTurn([this, save = std::move(save)](const std::string& whyNot) {
            // A failed save ends the turn here; its replay waits for the next.
            save(whyNot);
            keepEntered();
        });
    };
    icon = pic(screen::Pic::Icon);
    // The game screen, Panelspel, is what a large display scales up.
    designWidth = 800;
    designHeight = 600;
    build(*this, Pictures);
    // The start strip, the help panel's button and the name field.
    Imageredworm->onClick = [this] { RedWorm1Click(); };
    Image163->onClick = [this] { BlueWorm1Click(); };
    Imagefruitworm->onClick = [this] { FruitWorm1Click(); };
    Imagetwoplayers->onClick = [this] { Twoplayer1Click(); };
    Imagehelp->onClick = [this] { ImagehelpClick(); };
    Image164->onClick = [this] { Quit1Click(); };
    Buttonhelp->onClick = [this] { ButtonhelpClick(); };
    HighText->onKeyDown = [this](int key) { HighTextKeyDown(key); };
    // The name goes into the file as 8-bit text: only what the code page holds is
    // typed, and never so much that the file outgrows what the reader takes.
    HighText->accepts = tk::codePageHolds;
    HighText->maxLength = scores::kMaxNameLength;
    // The sound bank is loaded with the window: the buffers are made and
    // the copies of the eating sound taken before anything else runs.
    Sounds.onInitialize = [this] { DGCAudio1Initialize(); };
    Sounds.open();
}

TMainForm::~TMainForm() {
    app().setInputTap(nullptr);
}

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
    Label(screen::kNamePromptLabel).setCaption("Write Your Name:");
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

// ---- each handler and routine forwards to its rule ----

void TMainForm::Quit1Click() {
    commands::Quit1Click(game_);
}
void TMainForm::FormKeyDown(int key, tk::ShiftState shift) {
    if (controls::startsAGame(key)) gameStarts();
    commands::FormKeyDown(game_, key, shift);
}
void TMainForm::RedWorm1Click() {
    gameStarts();
    board::RedWorm1Click(game_);
}
void TMainForm::BlueWorm1Click() {
    gameStarts();
    board::BlueWorm1Click(game_);
}
void TMainForm::FruitWorm1Click() {
    gameStarts();
    board::FruitWorm1Click(game_);
}
void TMainForm::Twoplayer1Click() {
    gameStarts();
    board::Twoplayer1Click(game_);
}
void TMainForm::ImagehelpClick() {
    commands::ImagehelpClick(game_);
}
void TMainForm::ButtonhelpClick() {
    commands::ButtonhelpClick(game_);
}
// A pad plays as the keyboard does: each of its commands is the key's.
void TMainForm::onPadButton(tk::PadId pad, tk::PadButton button, bool down) {
    const int key = down ? PadKeys.buttonDown(pad, button) : PadKeys.buttonUp(pad, button);
    if (key != 0) app().keyDown(key);
}

void TMainForm::onPadAxis(tk::PadId pad, tk::PadAxis axis, int value) {
    if (const int key = PadKeys.axisMoved(pad, axis, value)) app().keyDown(key);
}

void TMainForm::PadsChanged(int count) {
    commands::PadsChanged(game_, count);
}
void TMainForm::NewGame() {
    board::NewGame(game_);
}
void TMainForm::SetupBoard() {
    board::SetupBoard(game_);
}
void TMainForm::BindPools() {
    board::BindPools(game_);
}
void TMainForm::TurnPlayer1(std::int32_t dir) {
    commands::TurnPlayer1(game_, dir);
}
void TMainForm::TurnPlayer2(std::int32_t dir) {
    commands::TurnPlayer2(game_, dir);
}
void TMainForm::TogglePause() {
    commands::TogglePause(game_);
}

void TMainForm::MainTimerTimer() {
    tick::MainTimerTimer(game_);
}
void TMainForm::RaisePopup() {
    tick::RaisePopup(game_);
}
void TMainForm::AnimateHeads() {
    tick::AnimateHeads(game_);
}
void TMainForm::PlaceFoods() {
    tick::PlaceFoods(game_);
}
void TMainForm::SegmentPass() {
    tick::SegmentPass(game_);
}
void TMainForm::BodyCollisionTests(int k) {
    tick::BodyCollisionTests(game_, k);
}
void TMainForm::ObstaclePass() {
    tick::ObstaclePass(game_);
}
void TMainForm::Player1ObstacleTest(int j) {
    tick::Player1ObstacleTest(game_, j);
}
void TMainForm::Player2ObstacleTest(int j) {
    tick::Player2ObstacleTest(game_, j);
}
void TMainForm::StepObstacle(int j) {
    tick::StepObstacle(game_, j);
}
void TMainForm::FoodUnderObstacle(int j) {
    tick::FoodUnderObstacle(game_, j);
}
void TMainForm::VaryObstaclePicture(int j) {
    tick::VaryObstaclePicture(game_, j);
}
void TMainForm::RevealObstacles() {
    tick::RevealObstacles(game_);
}
void TMainForm::TwinkleFood() {
    tick::TwinkleFood(game_);
}
void TMainForm::FoodPass() {
    tick::FoodPass(game_);
}
void TMainForm::LoseLifeOrEndGame() {
    tick::LoseLifeOrEndGame(game_);
}
void TMainForm::CompleteLevel() {
    tick::CompleteLevel(game_);
}
void TMainForm::UpdateLevelLabel() {
    tick::UpdateLevelLabel(game_);
}
void TMainForm::UpdateLivesDisplay() {
    tick::UpdateLivesDisplay(game_);
}
void TMainForm::MoveSegment(world::SegmentSlot& s) {
    tick::MoveSegment(game_, s);
}

void TMainForm::SegTimerTimer() {
    sequences::SegTimerTimer(game_);
}
void TMainForm::DodTimerTimer() {
    sequences::DodTimerTimer(game_);
}
void TMainForm::GameOverTimerTimer() {
    sequences::GameOverTimerTimer(game_);
}
void TMainForm::SpiderTrigger() {
    sequences::SpiderTrigger(game_);
}
void TMainForm::SpindelTimerTimer() {
    sequences::SpindelTimerTimer(game_);
}
void TMainForm::SpindelTimer2Timer() {
    sequences::SpindelTimer2Timer(game_);
}

void TMainForm::LoadHighScores() {
    scores::LoadHighScores(game_);
}
void TMainForm::SaveHighScores() {
    scores::SaveHighScores(game_);
}
void TMainForm::InsertHighScore(std::int32_t score, const std::string& name) {
    scores::InsertHighScore(game_, score, name);
}
void TMainForm::HighTextKeyDown(int key) {
    scores::HighTextKeyDown(game_, key);
}
void TMainForm::HighScoreTimerTimer() {
    scores::HighScoreTimerTimer(game_);
}
void TMainForm::ShowHighScores() {
    scores::ShowHighScores(game_);
}

void TMainForm::DGCAudio1Initialize() {
    sound::DGCAudio1Initialize(game_);
}
void TMainForm::TimermusikTimer() {
    sound::TimermusikTimer(game_);
}

// ---- the recording ----

void TMainForm::Tap::keyReached(int vk, tk::ShiftState shift) {
    replay::Event e;
    e.kind = replay::EventKind::Key;
    e.key = vk;
    e.shift = shift;
    f.record(e);
}
void TMainForm::Tap::textReached(std::string_view text) {
    replay::Event e;
    e.kind = replay::EventKind::Text;
    e.text = text;
    f.record(e);
}
void TMainForm::Tap::clickReached(int x, int y) {
    // On the game screen, wherever the window has put it.
    replay::Event e;
    e.kind = replay::EventKind::Click;
    e.x = x - f.Panelspel->left();
    e.y = y - f.Panelspel->top();
    f.record(e);
}
void TMainForm::Tap::padsChangedReached(int count) {
    replay::Event e;
    e.kind = replay::EventKind::PadsChanged;
    e.pads = count;
    f.record(e);
}
void TMainForm::Tap::activateReached() {
    replay::Event e;
    e.kind = replay::EventKind::Activate;
    f.record(e);
}
void TMainForm::Tap::closeReached() {
    replay::Event e;
    e.kind = replay::EventKind::Close;
    f.record(e);
}

void TMainForm::record(const replay::Event& e) {
    Recording.event(e);
    if (auto cut = Recording.takeCut()) gameRecorded(std::move(*cut));
}

void TMainForm::recordTimer(replay::TimerId id) {
    replay::Event e;
    e.timer = id;
    record(e);
}

void TMainForm::gameStarts() {
    if (auto ended = Recording.gameStarts()) gameRecorded(std::move(*ended));
    // An entered game whose save failed is kept as the last one now.
    if (entered_) {
        keepLast(*entered_);
        entered_.reset();
    }
}

void TMainForm::gameMayHaveEnded() {
    // The last life lost with a score short of the table: nothing more
    // happens in this game. With a name to enter, it ends at the save.
    if (Recording.running() && W.Lives < 1 && !MainTimer.enabled() && !HighText->enabled())
        finishRecording(replay::End::GameOver);
}

void TMainForm::onClose() {
    finishRecording(replay::End::Quit);
    // An entered game whose save failed and was not tried again.
    if (entered_) {
        keepLast(*entered_);
        entered_.reset();
    }
    // The window goes: no box would be seen, the platform's channel is.
    if (!notKept_.empty()) {
        notKeptSaid_ = true;
        app().tellMessage(std::exchange(notKept_, std::string()));
    }
}

void TMainForm::finishRecording(replay::End how, std::string name) {
    if (auto r = Recording.finish(how, std::move(name))) gameRecorded(std::move(*r));
}

void TMainForm::gameRecorded(replay::Replay r) {
    if (onGameRecorded) onGameRecorded(r);
    if (r.end == replay::End::NameEntered) {
        // Kept with its rank once the table is saved.
        entered_ = std::move(r);
        return;
    }
    keepLast(r);
}

void TMainForm::keepLast(const replay::Replay& r) {
    if (ScoreDir.empty() || !KeepReplays) return;
    // In the folder's turn, as every write beside the table; a replay that
    // cannot be kept is said later, and the game goes on: this may be the
    // moment F1 to F4 start the next one.
    ScoreTurn([this, bytes = replay::encode(r)](const std::string& whyNot) {
        try {
            if (!whyNot.empty()) throw std::runtime_error(whyNot);
            replay::ReplayFolder(ScoreDir).keepLast(bytes);
        } catch (const std::exception& e) {
            replayNotKept(e.what());
        }
    });
}

void TMainForm::keepEntered() {
    if (!entered_) return;
    const replay::Replay r = std::move(*entered_);
    entered_.reset();
    if (ScoreDir.empty() || !KeepReplays) return;
    // The table is saved by now: a replay that cannot be kept is said, and
    // the table stays saved.
    const std::string bytes = replay::encode(r);
    try {
        replay::ReplayFolder(ScoreDir).keepRanked(bytes, HighScores, {r.score, r.name});
    } catch (const std::exception& e) {
        // The name entry is over: the title screen may say it now.
        replayNotKept(e.what());
        sayReplayNotKept();
        return;
    }
    // Only a game whose replay is kept is shared: what the service holds,
    // the player holds too.
    shareEntered(bytes);
}

void TMainForm::replayNotKept(const std::string& why) {
    const std::string line = "The replay of this game was not kept: " + why;
    // A folder that takes no replay takes none all run long: the box says
    // it once, the later ones go to the platform's channel only.
    if (notKeptSaid_ || !notKept_.empty()) {
        app().tellMessage(line);
        return;
    }
    notKept_ = line;
}

void TMainForm::sayReplayNotKept() {
    // Called only where no game is in play: the box takes every key.
    if (notKept_.empty()) return;
    notKeptSaid_ = true;
    app().showMessage(std::exchange(notKept_, std::string()));
}

void TMainForm::shareEntered(const std::string& bytes) {
    if (!Sharing) return;
    // One thread: the game waits for the answer here, as long as the
    // sharer's timeouts let it (a few seconds at most), with the box saying
    // why it stands still. A socket driven from the timers would keep the
    // worm's screen alive meanwhile, but the name entry is over and nothing
    // moves on it that the wait could spoil.
    app().showMessage(game::kSharingMessage);
    app().presentNow();
    game::SharedScore answer;
    try {
        answer = Sharing->share(bytes);
    } catch (const std::exception& e) {
        answer.whyNot = e.what();
    }
    if (answer.whyNot.empty() && answer.rank < 1) answer.whyNot = "the service gave no rank";
    app().replaceMessage(game::kSharingMessage, game::sharedMessage(answer));
}

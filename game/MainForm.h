#pragma once
// The one window of the game. It owns the screen's controls, the eight
// timers, the sound bank, the world and the table, and hands the rules a
// context of them. Its handlers keep the game's names; each forwards to the
// rule that does the work.
#include "game/state/Context.h"
#include "game/state/Timers.h"
#include "game/screen/Controls.h"
#include "game/screen/PictureSet.h"
#include "game/rules/cues/SoundBank.h"
#include "engine/toolkit/Form.h"
#include "game/state/Flags.h"
#include "game/highscores/HighScoreTable.h"
#include "game/state/World.h"
#include "game/state/SaveTurn.h"
#include "game/controls/KeyTable.h"
#include "game/controls/PadScheme.h"
#include "game/replay/Events.h"
#include "game/replay/Recorder.h"
#include "game/replay/Replay.h"
#include "game/ScoreSharing.h"
#include "engine/toolkit/InputTap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace audio {
class Backend;
}

class TMainForm : public tk::Form,
                  public screen::Controls,
                  public game::Timers,
                  public world::Flags {
  public:
    // scoreDir is where the high-score file lives: the current directory in
    // the game, a temporary one in tests. Empty: nowhere, the table is the
    // default one and no replay is kept (a replay played back headless).
    TMainForm(tk::Application& app, std::shared_ptr<audio::Backend> audioOut,
              std::filesystem::path scoreDir = std::filesystem::path("."));
    ~TMainForm() override;

    // ---- the window (app/) ----
    void onCreate() override { FormCreate(); }
    void onShow() override { FormShow(); }
    void onActivate() override { FormActivate(); }
    void onResize() override { FormResize(); }
    void onKeyDown(int key, tk::ShiftState shift) override { FormKeyDown(key, shift); }
    void onClose() override;
    void onPadsChanged(int count) override { PadsChanged(count); }
    // ---- the pads and the keys the game owns (controls/) ----
    void onPadPlugged(tk::PadId pad) override { PadKeys.plugged(pad); }
    void onPadUnplugged(tk::PadId pad) override { PadKeys.unplugged(pad); }
    void onPadButton(tk::PadId pad, tk::PadButton button, bool down) override;
    void onPadAxis(tk::PadId pad, tk::PadAxis axis, int value) override;
    bool ownsShortcutKey(int vk) const override { return controls::ownedEvenWithModifiers(vk); }
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormResize();
    void InitWorld();

    // ---- commands (commands/, board/) ----
    void Quit1Click();
    void FormKeyDown(int key, tk::ShiftState shift);
    void RedWorm1Click();
    void BlueWorm1Click();
    void FruitWorm1Click();
    void Twoplayer1Click();
    void ImagehelpClick();
    void ButtonhelpClick();
    void PadsChanged(int count);
    void NewGame();
    void SetupBoard();
    void BindPools();
    void TurnPlayer1(std::int32_t dir);
    void TurnPlayer2(std::int32_t dir);
    void TogglePause();

    // ---- the tick (tick/) ----
    void MainTimerTimer();
    void RaisePopup();
    void AnimateHeads();
    void PlaceFoods();
    void SegmentPass();
    void BodyCollisionTests(int k);
    void ObstaclePass();
    void Player1ObstacleTest(int j);
    void Player2ObstacleTest(int j);
    void StepObstacle(int j);
    void FoodUnderObstacle(int j);
    void VaryObstaclePicture(int j);
    void RevealObstacles();
    void TwinkleFood();
    void FoodPass();
    void LoseLifeOrEndGame();
    void CompleteLevel();
    void UpdateLevelLabel();
    void UpdateLivesDisplay();
    void MoveSegment(world::SegmentSlot& s);

    // ---- timed sequences (sequences/) ----
    void SegTimerTimer();
    void DodTimerTimer();
    void GameOverTimerTimer();
    void SpiderTrigger();
    void SpindelTimerTimer();
    void SpindelTimer2Timer();

    // ---- high scores (scores/) ----
    void LoadHighScores();
    void SaveHighScores();
    void InsertHighScore(std::int32_t score, const std::string& name);
    void HighTextKeyDown(int key);
    void HighScoreTimerTimer();
    void ShowHighScores();

    // ---- sound (sound/) ----
    void DGCAudio1Initialize();
    void TimermusikTimer();

    // ---- pictures (screen/) ----
    const tk::Picture& headPicture(std::int32_t dir, bool blue, bool secondPhase) const {
        return game_.headPicture(dir, blue, secondPhase);
    }
    const tk::Picture& pic(screen::Pic p) const { return Pictures[p]; }

    // ---- state ----
    world::World W;
    world::HighScoreTable HighScores;
    std::filesystem::path ScoreDir;
    // When a save may write the table: at once, unless the page waits for
    // its other tabs.
    game::SaveTurn ScoreTurn = game::saveAtOnce;
    screen::PictureSet Pictures;
    sound::SoundBank Sounds;
    // Which pad steers which worm, and what its buttons give.
    controls::PadKeys PadKeys;

  private:
    // What the rules are handed: everything above.
    game::Context game_;

  public:
    // ---- the recording (replay/) ----
    // Every game, from the key or click that starts it to its end.
    replay::Recorder Recording;
    // Told of every game recorded, as it ends.
    std::function<void(const replay::Replay&)> onGameRecorded;
    // Whether the replays go into the replays/ folder beside the table.
    bool KeepReplays = true;
    // Who shares a saved score, with the kept replay of its game; nobody
    // unless the player asked for it. Owned by whoever installs it.
    game::ScoreSharing* Sharing = nullptr;
    // The rules' context, for what plays a replay back.
    game::Context& context() { return game_; }

  private:
    // The input that reaches the form, on its way to the recording.
    struct Tap final : tk::InputTap {
        explicit Tap(TMainForm& form) : f(form) {}
        void keyReached(int vk, tk::ShiftState shift) override;
        void textReached(std::string_view text) override;
        void clickReached(int x, int y) override;
        void padsChangedReached(int count) override;
        void activateReached() override;
        void closeReached() override;
        TMainForm& f;
    };
    void record(const replay::Event& e);
    void recordTimer(replay::TimerId id);
    void gameStarts();
    void gameMayHaveEnded();
    void finishRecording(replay::End how, std::string name = {});
    void gameRecorded(replay::Replay r);
    void keepLast(const replay::Replay& r);
    void keepEntered();
    void replayNotKept(const std::string& why);
    void sayReplayNotKept();
    void shareEntered(const std::string& bytes);
    Tap tap_{*this};
    // The turn the name entry's save asks for: the game's recording ends
    // there, and its replay is kept once the table is saved.
    game::SaveTurn turnWithReplay_;
    std::optional<replay::Replay> entered_;
    // The first replay of the run that could not be kept, waiting for a
    // screen with no game in play; the box says it once a run.
    std::string notKept_;
    bool notKeptSaid_ = false;
};

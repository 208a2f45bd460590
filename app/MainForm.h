#pragma once
// The one window of the game. It owns every control of the screen, the
// eight timers and the sound bank; the world model refers to its sprites.
// Its handlers and routines are defined in the folders of their rules.
#include "scores/HighScoreTable.h"
#include "screen/PictureSet.h"
#include "sound/SoundBank.h"
#include "toolkit/Button.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Image.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Panel.h"
#include "toolkit/Timer.h"
#include "world/World.h"

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace audio {
class Backend;
}

class TMainForm : public tk::Form {
  public:
    // scoreDir is where the high-score file lives: the current directory in
    // the game, a temporary one in tests.
    TMainForm(tk::Application& app, std::shared_ptr<audio::Backend> audioOut,
              std::filesystem::path scoreDir = std::filesystem::path("."));
    ~TMainForm() override;

    // ---- the window (app/) ----
    void onCreate() override { FormCreate(); }
    void onShow() override { FormShow(); }
    void onActivate() override { FormActivate(); }
    void onResize() override { FormResize(); }
    void onKeyDown(int key, tk::ShiftState shift) override { FormKeyDown(key, shift); }
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormResize();
    void InitWorld();
    void Quit1Click();

    // ---- commands (world/) ----
    void FormKeyDown(int key, tk::ShiftState shift);
    void RedWorm1Click();
    void BlueWorm1Click();
    void FruitWorm1Click();
    void Twoplayer1Click();
    void ImagehelpClick();
    void ButtonhelpClick();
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

    // ---- picture helpers (screen/) ----
    const tk::Picture& headPicture(std::int32_t dir, bool blue, bool secondPhase) const;
    const tk::Picture& pic(screen::Pic p) const { return Pictures[p]; }

    // ---- state ----
    world::World W;
    scores::HighScoreTable HighScores;
    bool Crashed = false;  // set by any fatal collision in this tick
    bool AllEaten = false; // no food shown at the food pass of this tick
    // Set when the name entry's save failed: Enter then retries the save only.
    bool SavePending = false;
    // Set while a file that could not be read waits to be kept aside by the next
    // save: the name it is to be kept under.
    std::string KeepAs;
    std::filesystem::path ScoreDir;

    // ---- pictures, sound ----
    screen::PictureSet Pictures;
    sound::SoundBank Sounds;

    // ---- the timers ----
    tk::Timer MainTimer, SegTimer, GameOverTimer, SpindelTimer, SpindelTimer2, DodTimer,
        HighScoreTimer, Timermusik;

    // ---- the screen: every control by its name ----
    tk::Panel *Panelspel, *PanelBana, *PanelKnappar, *PanelText, *Panel3, *PanelOm, *HighPanel,
        *Panelhelp, *PanelLiv, *Panel2, *Panel5, *Panel6, *Panel7, *Panel8, *Panel9, *Panel10;
    tk::Image *back, *Image161, *Image162, *Image201, *Image202, *Image203;
    tk::Image *Imageredworm, *Image163, *Imagefruitworm, *Imagetwoplayers, *Imagehelp, *Image164;
    tk::Image *SpindelBild, *SpindelBild2, *Dod1, *Dod2;
    tk::Label *LevelText, *PoangText, *GameOverText, *Tio, *Paus;
    tk::ListBox* HighList;
    tk::Edit* HighText;
    tk::Button* Buttonhelp;

    // Numbered families: Image(1) ... Image(160), P(1) ... P(10) and so on.
    tk::Image& Image(int k) { return *images_[k]; }
    tk::Image& P(int k) { return *foods_[k]; }
    tk::Image& FP(int k) { return *banner_[k]; }
    tk::Image& FH(int k) { return *lives_[k]; }
    tk::Image& expl(int k) { return *expl_[k]; }
    tk::Label& Label(int k) { return *labels_[k]; }

  private:
    friend struct Layout;
    void buildLayout();
    template <class T> T* make(const char* name, tk::Control* parent);
    template <class T> T* make(const std::string& name, tk::Control* parent);

    std::vector<std::unique_ptr<tk::Control>> owned_;
    std::array<tk::Image*, 161> images_{};
    std::array<tk::Image*, 11> foods_{};
    std::array<tk::Image*, 11> banner_{};
    std::array<tk::Image*, 5> lives_{};
    std::array<tk::Image*, 5> expl_{};
    std::array<tk::Label*, 27> labels_{};
};

#pragma once
// Every control of the window by the name the game gives it, built in draw
// order by build() (screen/Layout.cpp). The window owns them through this.
#include "game/screen/PictureSet.h"
#include "engine/toolkit/Button.h"
#include "engine/toolkit/Edit.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/Label.h"
#include "engine/toolkit/ListBox.h"
#include "engine/toolkit/Panel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace screen {

// The numbered labels that the rules name: the name entry's prompt, and the
// ten rank digits of the high-score panel (rank 1 is Label13, rank 10 Label22).
inline constexpr int kNamePromptLabel = 12;
inline constexpr int kFirstRankLabel = 13;
constexpr int rankLabel(int rank) {
    return kFirstRankLabel + rank - 1;
}

// The help panel's gamepad lines, "Gamepad" to the shoulder button.
inline constexpr int kFirstPadHelpLabel = 27;
inline constexpr int kLastPadHelpLabel = 31;

struct Controls {
    // Lays out every control on the form, in draw order, with its look.
    // Handlers are the window's to wire.
    void build(tk::Form& form, const PictureSet& pictures);
    // The help panel as the rules lay it out, or, while a gamepad is
    // plugged in, widened to show the pad's lines beside the keys'.
    void layOutHelp(bool padPluggedIn);

    tk::Panel *Panelspel = nullptr, *PanelBana = nullptr, *PanelKnappar = nullptr,
              *PanelText = nullptr, *Panel3 = nullptr, *PanelOm = nullptr, *HighPanel = nullptr,
              *Panelhelp = nullptr, *PanelLiv = nullptr, *Panel2 = nullptr, *Panel5 = nullptr,
              *Panel6 = nullptr, *Panel7 = nullptr, *Panel8 = nullptr, *Panel9 = nullptr,
              *Panel10 = nullptr;
    tk::Image *back = nullptr, *Image161 = nullptr, *Image162 = nullptr, *Image201 = nullptr,
              *Image202 = nullptr, *Image203 = nullptr;
    tk::Image *Imageredworm = nullptr, *Image163 = nullptr, *Imagefruitworm = nullptr,
              *Imagetwoplayers = nullptr, *Imagehelp = nullptr, *Image164 = nullptr;
    tk::Image *SpindelBild = nullptr, *SpindelBild2 = nullptr, *Dod1 = nullptr, *Dod2 = nullptr;
    tk::Label *LevelText = nullptr, *PoangText = nullptr, *GameOverText = nullptr, *Tio = nullptr,
              *Paus = nullptr;
    tk::ListBox* HighList = nullptr;
    tk::Edit* HighText = nullptr;
    tk::Button* Buttonhelp = nullptr;

    // Numbered families: Image(1) ... Image(160), P(1) ... P(10) and so on.
    tk::Image& Image(int k) { return *images_[k]; }
    tk::Image& P(int k) { return *foods_[k]; }
    tk::Image& FP(int k) { return *banner_[k]; }
    tk::Image& FH(int k) { return *lives_[k]; }
    tk::Image& expl(int k) { return *expl_[k]; }
    tk::Label& Label(int k) { return *labels_[k]; }

  private:
    // One builder per part of the screen, called in draw order.
    void buildScreen(tk::Form& form);
    void buildStartStrip(const PictureSet& pictures);
    void buildTopBar(const PictureSet& pictures);
    void buildPlayfield(const PictureSet& pictures);
    void buildHelpPanel();
    void buildAboutPanel(const PictureSet& pictures);
    void buildHighScorePanel(const PictureSet& pictures);
    template <class T> T* make(const std::string& name, tk::Control* parent);
    template <class T> T* make(const char* name, tk::Control* parent);

    std::vector<std::unique_ptr<tk::Control>> owned_;
    std::array<tk::Image*, 161> images_{};
    std::array<tk::Image*, 11> foods_{};
    std::array<tk::Image*, 11> banner_{};
    std::array<tk::Image*, 5> lives_{};
    std::array<tk::Image*, 5> expl_{};
    std::array<tk::Label*, 32> labels_{};
};

} // namespace screen

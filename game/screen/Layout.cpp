// The screen: every control of the window, where it stands and how it looks.
#include "game/screen/Controls.h"

namespace screen {

namespace {

using tk::Bevel;
using tk::Cursor;
using tk::Face;
using tk::FontSpec;
namespace colors = tk::colors;

const FontSpec kWindowFont{Face::Sans, 11, false, false};
const FontSpec kBold{Face::Sans, 11, true, false};
const FontSpec kBarFont{Face::Rounded, 19, true, false};

// Gives the control names their number without padding: "FP" and 3 become "FP3".
std::string numbered(const char* prefix, int k) {
    std::string s(prefix);
    s += std::to_string(k);
    return s;
}

} // namespace

// owned_ holds the only owning pointer, while the parent and the members of Controls get the bare
// one. Growing owned_ moves the unique_ptrs but not the controls, so pointers handed out earlier
// stay good. The parent must already be made, because its pointer is read at the time of the call.
template <class T> T* Controls::make(const std::string& name, tk::Control* parent) {
    auto c = std::make_unique<T>(name);
    // Taken before the move, which leaves c empty.
    T* raw = c.get();
    owned_.push_back(std::move(c));
    raw->setParent(parent);
    return raw;
}

template <class T> T* Controls::make(const char* name, tk::Control* parent) {
    return make<T>(std::string(name), parent);
}

namespace {

// Sets the window font on every panel, so a panel that wants another font must be given it after
// this call, as Panel5 is.
void panelLook(tk::Panel* p, int l, int t, int w, int h, tk::Color c, Bevel b) {
    p->setBounds(l, t, w, h);
    p->color = c;
    p->bevel = b;
    p->font = kWindowFont;
}

// A line of text on a panel: the label's number, place, width and caption.
struct Text {
    // The index serves twice, as the number in the control's name and as its place in labels_, so
    // the two cannot drift apart.
    int index, left, top, width;
    const char* caption;
    bool bold;
};

// fitWidth comes last, when the font, the caption and autoSize are all in place. Code that reads a
// label's width, such as layOutHelp, relies on this having run.
void labelLook(tk::Label* l, int x, int y, int w, int h, std::string_view caption, FontSpec f,
               tk::Color c, bool transparent, bool autoSize) {
    l->setBounds(x, y, w, h);
    l->transparent = transparent;
    l->autoSize = autoSize;
    l->setFont(f);
    l->setFontColor(c);
    l->setCaption(caption);
    l->fitWidth();
}

} // namespace

// The game screen
void Controls::buildScreen(tk::Form& form) {
    // The root of the screen: the other panels here take it as their parent, so it has to be made
    // first.
    Panelspel = make<tk::Panel>("Panelspel", &form);
    panelLook(Panelspel, 0, 0, 800, 600, colors::black, Bevel::None);
    Panelspel->setCursor(Cursor::Arrow);
    PanelBana = make<tk::Panel>("PanelBana", Panelspel);
    // This size also steers the game: MoveSegment and StepObstacle read the panel's width and
    // height for their wraps. With a height of 521, a drifter that goes up past -40 comes back at
    // 521 - 20 = 501.
    panelLook(PanelBana, 0, 52, 800, 521, colors::olive, Bevel::None);
    PanelBana->setCursor(Cursor::Cross);
    // The strips stack without gaps above the playfield: 0 + 18 = 18, 18 + 31 = 49, 49 + 3 = 52. A
    // change to one height means moving every top below it.
    PanelKnappar = make<tk::Panel>("PanelKnappar", Panelspel);
    panelLook(PanelKnappar, 0, 0, 800, 18, colors::black, Bevel::None);
    PanelText = make<tk::Panel>("PanelText", Panelspel);
    panelLook(PanelText, 0, 18, 800, 31, colors::green, Bevel::None);
    PanelText->setCursor(Cursor::Cross);
    Panel3 = make<tk::Panel>("Panel3", Panelspel);
    panelLook(Panel3, -1, 49, 801, 3, colors::black, Bevel::None);
    // PanelOm and HighPanel belong to Panelspel, not to the playfield they overlap. Being made
    // after PanelBana puts them above it in draw order. Their contents come later, from
    // buildAboutPanel and buildHighScorePanel.
    PanelOm = make<tk::Panel>("PanelOm", Panelspel);
    panelLook(PanelOm, 80, 176, 281, 361, colors::face, Bevel::Raised);
    HighPanel = make<tk::Panel>("HighPanel", Panelspel);
    panelLook(HighPanel, 448, 176, 284, 361, colors::face, Bevel::Raised);
}

// The start strip
void Controls::buildStartStrip(const PictureSet& pictures) {
    // Made before the areas below, so that it lies underneath them.
    Image162 = make<tk::Image>("Image162", PanelKnappar);
    Image162->setPicture(pictures[Pic::Image162]);
    struct Area {
        // A reference to the member pointer, so that the loop fills in the member itself. A plain
        // pointer here would leave the members of Controls null.
        tk::Image*& image;
        const char* name;
        int left, width;
    };
    Area areas[] = {
        {Imageredworm, "Imageredworm", 0, 145},
        {Image163, "Image163", 155, 152},
        {Imagefruitworm, "Imagefruitworm", 315, 155},
        {Imagetwoplayers, "Imagetwoplayers", 478, 150},
        {Imagehelp, "Imagehelp", 632, 80},
        {Image164, "Image164", 719, 73},
    };
    // The areas get no picture of their own here. Each is as high as the strip, and they do not
    // overlap: Image163 ends at 155 + 152 = 307 and the next one starts at 315.
    for (Area& a : areas) {
        a.image = make<tk::Image>(a.name, PanelKnappar);
        a.image->setBounds(a.left, 0, a.width, 18);
        a.image->setTransparent(true);
        a.image->setCursor(Cursor::Hand);
    }
}

// The top bar
void Controls::buildTopBar(const PictureSet& pictures) {
    Image161 = make<tk::Image>("Image161", PanelText);
    Image161->setPicture(pictures[Pic::Image161]);
    labels_[3] = make<tk::Label>("Label3", PanelText);
    labelLook(labels_[3], 8, 2, 66, 27, "LIVES:", kBarFont, colors::white, true, false);
    // The width follows the caption. There are 100 pixels from here to the divider Panel6 at 283,
    // which is made later and so lies on top of a caption that runs too far.
    LevelText = make<tk::Label>("LevelText", PanelText);
    labelLook(LevelText, 183, 2, 65, 27, "LEVEL:", kBarFont, colors::white, true, true);
    labels_[2] = make<tk::Label>("Label2", PanelText);
    labelLook(labels_[2], 293, 2, 119, 27, "FOOD LEFT:", kBarFont, colors::white, true, false);
    Image201 = make<tk::Image>("Image201", PanelText);
    Image201->stretch = true;
    Image201->setBounds(750, -1, 50, 50);
    Image201->setPicture(pictures[Pic::Image201]);
    Image201->setTransparent(true);
    labels_[4] = make<tk::Label>("Label4", PanelText);
    labelLook(labels_[4], 682, 7, 58, 23, "Vindle", FontSpec{Face::Rounded, 16, true, false},
              colors::white, true, true);
    labels_[5] = make<tk::Label>("Label5", PanelText);
    labelLook(labels_[5], 734, 5, 9, 11, "IV", FontSpec{Face::Rounded, 8, true, false},
              colors::white, true, true);
    struct At {
        int left, top;
    };
    // Entry 0 is a filler that lets k index the table directly. Some places share a column or
    // coincide: FP(1) and FP(7) both stand at left 446, and FP(2) and FP(8) have the very same
    // spot.
    const At bannerAt[11] = {{0, 0},   {446, -4}, {478, -4}, {510, 4}, {542, 4}, {574, 4},
                             {414, 4}, {446, 4},  {478, -4}, {510, 4}, {542, 4}};
    // Counting down makes FP(1) last, so where two of these overlap the lower number is drawn on
    // top.
    for (int k = 10; k >= 1; --k) {
        banner_[k] = make<tk::Image>(numbered("FP", k), PanelText);
        banner_[k]->setBounds(bannerAt[k].left, bannerAt[k].top, 20, 20);
        banner_[k]->setTransparent(true);
    }
    // Keeps its fixed width of 71, from 604 to the divider at 675, so that the centring has a
    // field to work in. A width fitted to the text would leave nothing to centre.
    PoangText = make<tk::Label>("PoangText", PanelText);
    labelLook(PoangText, 604, 2, 71, 29, "0", FontSpec{Face::Rounded, 19, false, true},
              colors::white, true, false);
    PoangText->align = tk::Align::Center;
    Panel6 = make<tk::Panel>("Panel6", PanelText);
    panelLook(Panel6, 283, 0, 3, 34, colors::black, Bevel::None);
    PanelLiv = make<tk::Panel>("PanelLiv", PanelText);
    panelLook(PanelLiv, 76, 5, 94, 24, colors::black, Bevel::None);
    PanelLiv->hide();
    Panel7 = make<tk::Panel>("Panel7", PanelText);
    panelLook(Panel7, 599, 0, 3, 34, colors::black, Bevel::None);
    Panel8 = make<tk::Panel>("Panel8", PanelText);
    panelLook(Panel8, 675, 0, 3, 33, colors::black, Bevel::None);
    Panel2 = make<tk::Panel>("Panel2", PanelText);
    panelLook(Panel2, 174, 0, 3, 31, colors::black, Bevel::None);
    // Entry 0 is unused. The step is 23, a width of 20 and a gap of 3, so the fourth image ends at
    // 71 + 20 = 91 inside the 94 of PanelLiv.
    const int livesLeft[5] = {0, 2, 25, 48, 71};
    for (int k = 1; k <= 4; ++k) {
        lives_[k] = make<tk::Image>(numbered("FH", k), PanelLiv);
        lives_[k]->setBounds(livesLeft[k], 2, 20, 20);
    }
}

// The playfield, in draw order
void Controls::buildPlayfield(const PictureSet& pictures) {
    // The ground fills the panel from its top-left corner at its own size;
    // a lowered playfield cuts it at the bottom edge.
    back = make<tk::Image>("back", PanelBana);
    back->setPicture(pictures[Pic::back]);
    // Parks each sprite outside the playfield: from -41 with a size of 20 it reaches only to -21.
    // It has no picture yet.
    auto sprite = [&](const std::string& name) {
        tk::Image* s = make<tk::Image>(name, PanelBana);
        s->setBounds(-41, -41, 20, 20);
        return s;
    };
    // Image1 is left out here and made after the foods, which puts it above them and all other
    // numbered images. Slot 0 of images_ stays null, so Image(0) must not be called.
    for (int k = 2; k <= 100; ++k) images_[k] = sprite(numbered("Image", k));
    for (int k = 101; k <= 160; ++k) images_[k] = sprite(numbered("Image", k));
    // The order of this list is the draw order: P10 lies lowest and P7 highest. The foods start at
    // top 0 but are still out of sight, since their left remains -41.
    for (int k : {10, 1, 2, 3, 8, 6, 5, 4, 9, 7}) {
        foods_[k] = sprite(numbered("P", k));
        foods_[k]->setTop(0);
    }
    images_[1] = sprite("Image1");
    SpindelBild = make<tk::Image>("SpindelBild", PanelBana);
    SpindelBild->setPicture(pictures[Pic::SpindelBild]);
    SpindelBild->setBounds(576, -4, 5, 50);
    SpindelBild->setTransparent(true);
    SpindelBild2 = make<tk::Image>("SpindelBild2", PanelBana);
    SpindelBild2->setPicture(pictures[Pic::SpindelBild2]);
    SpindelBild2->setBounds(584, -1, 5, 6);
    SpindelBild2->setTransparent(true);
    // Dod2 is made before Dod1, so Dod1 is drawn over it where they meet.
    Dod2 = make<tk::Image>("Dod2", PanelBana);
    Dod1 = make<tk::Image>("Dod1", PanelBana);
    Dod1->setPicture(pictures[Pic::Dod1]);
    Dod2->setPicture(pictures[Pic::Dod2]);
    for (tk::Image* d : {Dod1, Dod2}) {
        d->setTransparent(true);
        d->hide();
    }
    // The texts and the expl images are made after the sprites, so the worms and foods pass
    // beneath them. Tio and the expl images start hidden, while GameOverText and Paus are left
    // shown.
    const FontSpec big{Face::Rounded, 35, true, false};
    GameOverText = make<tk::Label>("GameOverText", PanelBana);
    labelLook(GameOverText, 204, 74, 407, 49, "GAME OVER - LEVEL 1", big, colors::white, true,
              true);
    Tio = make<tk::Label>("Tio", PanelBana);
    labelLook(Tio, 8, 224, 26, 30, "10", FontSpec{Face::Rounded, 21, true, false}, colors::white,
              true, true);
    Tio->hide();
    // Entry 0 only repeats expl1 as a filler, so that expl(k) takes the picture at index k.
    const screen::Pic explPics[5] = {screen::Pic::expl1, screen::Pic::expl1, screen::Pic::expl2,
                                     screen::Pic::expl3, screen::Pic::expl4};
    for (int k = 1; k <= 4; ++k) {
        expl_[k] = make<tk::Image>(numbered("expl", k), PanelBana);
        expl_[k]->setPicture(pictures[explPics[k]]);
        expl_[k]->setTransparent(true);
        expl_[k]->hide();
    }
    Paus = make<tk::Label>("Paus", PanelBana);
    labelLook(Paus, 340, 34, 93, 49, "Pause", big, colors::white, true, false);
}

// The help panel
void Controls::buildHelpPanel() {
    // A child of the playfield and made after everything else in it, so once shown it covers the
    // sprites.
    Panelhelp = make<tk::Panel>("Panelhelp", PanelBana);
    panelLook(Panelhelp, 288, 8, 217, 113, colors::face, Bevel::Raised);
    Panelhelp->setCursor(Cursor::Arrow);
    Panelhelp->hide();
    // The keys' lines, and the gamepad's, which show only while a pad is
    // plugged in (layOutHelp).
    const Text helpTexts[] = {{26, 94, 4, 27, "Help", true},
                              {23, 56, 22, 106, "Eat up all eatable food", false},
                              {24, 19, 40, 178, "You steer Vindle with the arrow-keys", false},
                              {25, 36, 58, 146, "Player two steer with S, Z, X, C", false},
                              {27, 0, 4, 0, "Gamepad", true},
                              {28, 0, 22, 0, "The D-pad or the stick steers", false},
                              {29, 0, 40, 0, "A, B, X, Y start a game; Start pauses", false},
                              {30, 0, 58, 0, "Back: help; Back with Start: quit", false},
                              {31, 0, 86, 0, "Either shoulder button is Enter", false}};
    // The pad's lines have left and width 0 in the table because autoSize finds their width and
    // layOutHelp their place.
    for (const Text& t : helpTexts) {
        tk::Label* l = make<tk::Label>(numbered("Label", t.index), Panelhelp);
        labels_[t.index] = l;
        labelLook(l, t.left, t.top, t.width, 13, t.caption, t.bold ? kBold : kWindowFont,
                  colors::text, false, true);
    }
    Buttonhelp = make<tk::Button>("Buttonhelp", Panelhelp);
    // Centred in the keys' half: (217 - 75) / 2 = 71. It stays there when the panel is widened.
    Buttonhelp->setBounds(71, 80, 75, 25);
    Buttonhelp->caption = "Close";
    Buttonhelp->font = kWindowFont;
    // Has to follow the loop above, because it goes through labels 27 to 31 and would otherwise
    // follow null pointers.
    layOutHelp(false);
}

// Works everything out from constants and the labels' current widths, so it can be called again
// whenever a pad comes or goes, without positions adding up. It leaves the panel itself shown or
// hidden as it was. Only build's own order is needed first: the panel and its labels must exist.
void Controls::layOutHelp(bool padPluggedIn) {
    // With a pad the panel is twice as wide, the keys' half as it always is
    // and the pad's lines centred in the other; it may not grow down onto
    // the title screen's panels, so the last pad line stands beside "Close".
    constexpr int kKeysWidth = 217;
    // The wide panel starts at 183 so that its halves meet at 183 + 217 = 400, the middle of the
    // 800 wide playfield.
    if (padPluggedIn)
        Panelhelp->setBounds(183, 8, 2 * kKeysWidth, 113);
    else
        Panelhelp->setBounds(288, 8, kKeysWidth, 113);
    for (int k = kFirstPadHelpLabel; k <= kLastPadHelpLabel; ++k) {
        tk::Label& l = Label(k);
        // A label 101 wide gets 217 + 116 / 2 = 275. One wider than 217 makes the offset negative
        // and slides into the keys' half, so a longer caption needs a wider panel.
        l.setLeft(kKeysWidth + (kKeysWidth - l.width()) / 2);
        l.setVisible(padPluggedIn);
    }
}

// The about panel
void Controls::buildAboutPanel(const PictureSet& pictures) {
    PanelOm->setCursor(Cursor::Arrow);
    Image202 = make<tk::Image>("Image202", PanelOm);
    Image202->setPicture(pictures[Pic::Image202]);
    Image202->setBounds(25, 16, 230, 100);
    // Labels 8 to 10 repeat the captions of labels 23 to 25 on the help panel, so a change to the
    // wording has to be made in both places.
    const Text aboutTexts[] = {{8, 89, 168, 106, "Eat up all eatable food", false},
                               {9, 51, 192, 178, "You steer Vindle with the arrow-keys", false},
                               {10, 67, 216, 146, "Player two steer with S, Z, X, C", false},
                               {11, 109, 256, 67, "Good Luck!", true}};
    for (const Text& t : aboutTexts) {
        labels_[t.index] = make<tk::Label>(numbered("Label", t.index), PanelOm);
        labelLook(labels_[t.index], t.left, t.top, t.width, 13, t.caption,
                  t.bold ? kBold : kWindowFont, colors::text, false, true);
    }
    Panel5 = make<tk::Panel>("Panel5", PanelOm);
    panelLook(Panel5, 14, 125, 255, 29, colors::face, Bevel::Raised);
    Panel5->caption = "Help";
    // Replaces the window font that panelLook has just set, so it must stay below that call.
    Panel5->font = kBold;
    Panel9 = make<tk::Panel>("Panel9", PanelOm);
    panelLook(Panel9, 14, 312, 255, 41, colors::face, Bevel::Raised);
    // Labels 6 and 7 are children of Panel9, so their places count from its corner: left 41 here
    // is 14 + 41 = 55 on PanelOm.
    labels_[6] = make<tk::Label>("Label6", Panel9);
    labelLook(labels_[6], 41, 5, 172, 13, "Made with care by the Vindle crew", kWindowFont,
              colors::text, true, false);
    labels_[7] = make<tk::Label>("Label7", Panel9);
    labelLook(labels_[7], 59, 21, 137, 13, "Free to play, free to share", kWindowFont, colors::text,
              true, false);
}

// The high-score panel
void Controls::buildHighScorePanel(const PictureSet& pictures) {
    HighPanel->setCursor(Cursor::Arrow);
    Image203 = make<tk::Image>("Image203", HighPanel);
    Image203->setPicture(pictures[Pic::Image203]);
    Image203->setBounds(24, 16, 240, 259);
    // The slot comes from the constant but the name is written out, so a new value for
    // kNamePromptLabel needs a new name as well.
    labels_[kNamePromptLabel] = make<tk::Label>("Label12", HighPanel);
    labelLook(labels_[kNamePromptLabel], 51, 304, 90, 13, "", kBold, colors::text, false, true);
    struct Rank {
        int left, top, width, height;
        bool autoSize;
    };
    // The tops keep close to the 16 pixel rows of HighList, which starts at 64: its tenth row
    // begins at 64 + 9 * 16 = 208, and that digit stands at 206. Rank 10 starts further left and
    // is wider to hold two digits, yet ends at 36 + 19 = 55, clear of the list.
    const Rank ranks[10] = {{43, 63, 9, 18, true},    {43, 79, 9, 18, true},
                            {43, 94, 13, 20, false},  {43, 110, 13, 20, false},
                            {43, 127, 13, 20, false}, {43, 143, 13, 20, false},
                            {43, 159, 13, 20, false}, {43, 175, 13, 20, false},
                            {43, 191, 13, 20, false}, {36, 206, 19, 20, false}};
    for (int r = 1; r <= 10; ++r) {
        // rankLabel gives both the name and the slot: rank 1 becomes Label13 and rank 10 becomes
        // Label22.
        tk::Label* l = make<tk::Label>(numbered("Label", rankLabel(r)), HighPanel);
        labels_[rankLabel(r)] = l;
        const Rank& k = ranks[r - 1];
        // Shows because labelLook is told below that the label is not transparent. It matches the
        // black of the list beside it.
        l->color = colors::black;
        labelLook(l, k.left, k.top, k.width, k.height, std::to_string(r),
                  FontSpec{Face::Script, 16, false, false}, r == 10 ? colors::white : colors::grey,
                  false, k.autoSize);
    }
    HighList = make<tk::ListBox>("HighList", HighPanel);
    HighList->setBounds(64, 64, 187, 163);
    HighList->color = colors::black;
    HighList->fontColor = colors::grey;
    // The list is disabled below, so this colour is set to the same grey as the normal one and the
    // rows look alike in either state.
    HighList->disabledFontColor = colors::grey;
    HighList->font = FontSpec{Face::Fixed, 16, false, false};
    HighList->rowHeight = 16;
    HighList->setEnabled(false);
    // Ten rows from the start, one for each rank label. They take 10 * 16 = 160 of the 163 pixels
    // of height.
    HighList->setItems(std::vector<std::string>(10, "0"));
    HighText = make<tk::Edit>("HighText", HighPanel);
    HighText->setBounds(48, 320, 193, 21);
    HighText->font = kWindowFont;
    HighText->setEnabled(false);
    Panel10 = make<tk::Panel>("Panel10", HighPanel);
    panelLook(Panel10, 14, 291, 255, 3, colors::face, Bevel::Lowered);
}

// Meant to run once for each Controls: a second call would add another full set to owned_ and
// point the members at the new controls, with the old ones still on the form.
void Controls::build(tk::Form& form, const PictureSet& pictures) {
    form.caption = "Vindle 4";
    form.color = colors::black;
    form.setBounds(0, 0, 792, 566);

    // Panel by panel, in draw order.
    buildScreen(form);
    buildStartStrip(pictures);
    buildTopBar(pictures);
    buildPlayfield(pictures);
    // Follows buildPlayfield so that the help panel comes after the sprites among the children of
    // PanelBana.
    buildHelpPanel();
    buildAboutPanel(pictures);
    buildHighScorePanel(pictures);
}

} // namespace screen

/*
 * Reduces the state the rules work on to a digest, a list of named fields or the bytes a replay
 * starts from, and sets that state again from such bytes. The template walk fixes the fields and
 * their order, and each of four visitors does its own work on them: Hasher, StartWriter,
 * StartReader and FieldLister. Writer and reader take the same walk, so the bytes carry no tags,
 * and a field added to walk changes both the digest and the start's format. StartReader sets
 * fields as it reads and sets nothing more after the first failure.
 */
#include "game/replay/RuleState.h"

#include "engine/toolkit/Form.h"

#include <algorithm>
#include <limits>

namespace replay {

using screen::Pic;

PictureIndex::PictureIndex(const screen::PictureSet& set) : set_(set) {
    for (int i = 0; i < int(Pic::Count); ++i)
        sorted_.emplace_back(set[Pic(i)].identity(), i);
    // numberOf searches by halves, which needs this order: by identity, then by number.
    std::sort(sorted_.begin(), sorted_.end());
}

int PictureIndex::numberOf(const tk::Picture& p) const {
    if (p.empty()) return kNone;
    // The -1 sorts before every real number, so the search lands on the first pair of this
    // identity, the lowest number where several pictures share one.
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(),
                                     std::pair<const void*, int>(p.identity(), -1));
    return it != sorted_.end() && it->first == p.identity() ? it->second : kForeign;
}

const tk::Picture* PictureIndex::byNumber(int n) const {
    // Tested before the range, since kNone stands for no picture of the set and has an answer all
    // the same; other numbers outside the set give null, which StartReader refuses.
    if (n == kNone) return &none_;
    if (n < 0 || n >= int(Pic::Count)) return nullptr;
    return &set_[Pic(n)];
}

std::uint32_t PictureIndex::listDigest() {
    std::uint32_t h = 2166136261u; // FNV-1a over the names, each ended by a 0
    for (int i = 0; i < int(Pic::Count); ++i) {
        for (char c : screen::pictureInfo(Pic(i)).name) h = (h ^ std::uint8_t(c)) * 16777619u;
        // The xor with 0 changes nothing, but the multiplication marks the name's end: "ab", "c"
        // and "a", "bc" come out different. Names count in their order, so moving a picture in the
        // list changes the digest too.
        h = (h ^ 0u) * 16777619u;
    }
    return h;
}

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
// Any number the game keeps in a sprite's place or a count of ticks stays
// far inside this; arithmetic on it can never overflow.
constexpr std::int32_t kFar = 1 << 24;
// The obstacles are laid out on cells 80 pixels inside the playfield's
// edges: a smaller field has none, and laying them out would never end.
constexpr std::int32_t kSmallestField = 160, kLargestField = 1 << 14;
// For each single text in a start, 32768 bytes; StartReader checks it before it takes the bytes.
constexpr std::size_t kMostTextBytes = 1 << 15;

// The table's fields and the controls that show it, by their names in the
// walk: the table is the one thing a start carries over from the player's
// own games.
constexpr const char* kTableScore = "the table's score #";
// FieldLister numbers a name that ends in # as it repeats: the first of these becomes "the table's
// line #1".
constexpr const char* kTableLine = "the table's line #";
constexpr const char* kTableList = "the table's list";
constexpr const char* kRankLabel = "the table's rank label #";
// Taken by position in walk's loop over the timers, so both lists must keep the same order.
constexpr const char* kTimerNames[] = {
    "the main timer",     "the segment timer", "the game-over timer", "the spider's timer",
    "the thread's timer", "the ghost timer",   "the table's timer",   "the music timer"};

// The fields in their one order; V says what is done with each.
template <class V> void walk(V& v, game::Context& g) {
    world::World& W = g.W;
    screen::Controls& S = g.S;
    v.generator(W.random, "the generator");
    // The two limits matter to StartReader alone, which refuses a number outside them; the other
    // visitors ignore them.
    v.number(W.GameMode, -kFar, kFar, "the mode");
    v.number(W.Level, -kFar, kFar, "the level");
    v.number(W.Score, kIntMin, kIntMax, "the score"); // only ever added to with saturation
    v.number(W.Lives, -kFar, kFar, "the lives");
    v.number(W.WormLength, -kFar, kFar, "the worm's length");
    v.number(W.Direction1, -kFar, kFar, "worm 1's direction");
    v.number(W.Direction2, -kFar, kFar, "worm 2's direction");
    v.flag(W.HeadPhase, "the heads' phase");
    v.number(W.HeadPhaseTicks, -kFar, kFar, "the heads' phase ticks");
    v.number(W.PopupTicks, -kFar, kFar, "the popup's ticks");
    v.flag(W.SpiderClimbing, "the spider climbing");
    v.flag(W.SpiderWalksLeft, "the spider walking left");
    v.number(W.Activated, -kFar, kFar, "the activated count");
    // No count is written for these arrays, so their lengths are part of the start's format.
    for (world::SegmentSlot& s : W.Worm1) v.number(s.Direction, -kFar, kFar, "worm 1's segment direction #");
    for (world::SegmentSlot& s : W.Worm2) v.number(s.Direction, -kFar, kFar, "worm 2's segment direction #");
    for (world::ObstacleSlot& o : W.Obstacles) {
        v.number(o.Kind, -kFar, kFar, "an obstacle's kind #");
        v.number(o.Heading, -kFar, kFar, "an obstacle's heading #");
    }
    for (world::FoodSlot& f : W.Foods) v.number(f.NeedsPlacement, -kFar, kFar, "a food's placement #");
    for (world::BannerSlot& b : W.BannerFoods) v.flag(b.MovingLeft, "a banner fruit's way #");

    world::Flags& F = g.F;
    v.flag(F.Crashed, "the crash");
    v.flag(F.AllEaten, "all eaten");
    v.flag(F.SavePending, "a save pending");
    v.flag(F.SaveInFlight, "a save in flight");
    v.entry(F.PendingEntry, "the entry pending");

    for (std::int32_t& score : g.HighScores.scores) v.number(score, kIntMin, kIntMax, kTableScore);
    for (std::string& line : g.HighScores.lines) v.text(line, kTableLine);

    // Its place is written before any sprite's, so the first sprite's step is counted from the
    // playfield's corner.
    v.field(*S.PanelBana, "the playfield");
    // The sprites: the worms and obstacles, the foods, the banner's fruit,
    // the lives' heads, the smoke and the ghosts, the spider and its thread.
    for (int k = 1; k <= 160; ++k) v.image(S.Image(k), "a worm or obstacle sprite #");
    for (int k = 1; k <= 10; ++k) v.image(S.P(k), "a food sprite #");
    for (int k = 1; k <= 10; ++k) v.image(S.FP(k), "a banner fruit #");
    for (int k = 1; k <= 4; ++k) v.image(S.FH(k), "a life's head #");
    for (int k = 1; k <= 4; ++k) v.image(S.expl(k), "a smoke puff #");
    v.image(*S.Dod1, "worm 1's ghost");
    v.image(*S.Dod2, "worm 2's ghost");
    v.image(*S.SpindelBild, "the spider");
    v.image(*S.SpindelBild2, "the spider's thread");

    // The labels the rules write, the panels they show and hide.
    v.label(*S.Tio, "the ten-points label");
    v.label(*S.Paus, "the pause label");
    v.label(*S.GameOverText, "the game-over label");
    v.label(*S.PoangText, "the score label");
    v.label(*S.LevelText, "the level label");
    v.label(S.Label(screen::kNamePromptLabel), "the name prompt");
    for (int rank = 1; rank <= 10; ++rank) v.label(S.Label(screen::rankLabel(rank)), kRankLabel);
    // For these panels only being shown or hidden is kept, not where they stand.
    v.shown(*S.PanelLiv, "the lives panel");
    v.shown(*S.PanelOm, "the title panel");
    v.shown(*S.HighPanel, "the table panel");
    v.shown(*S.Panelhelp, "the help panel");
    v.helpLayout(S, "the help's layout");
    v.edit(*S.HighText, "the name box");
    v.list(*S.HighList, kTableList);

    game::Timers& T = g.T;
    int i = 0;
    for (tk::Timer* t : {&T.MainTimer, &T.SegTimer, &T.GameOverTimer, &T.SpindelTimer,
                         &T.SpindelTimer2, &T.DodTimer, &T.HighScoreTimer, &T.Timermusik})
        v.timer(*t, kTimerNames[i++]);

    // Last: the focus goes only to what is shown and enabled.
    v.flag(g.form.keyPreview, "the key preview");
    v.focus(g.form, S.HighText, S.Buttonhelp, "the focus");
}

// 0 for no focus, 1 for a, 2 for b and 3 for any other control. walk passes the name box as a and
// the help button as b, and FieldLister uses the result as an index.
int focusNumber(const tk::Form& form, const tk::Control* a, const tk::Control* b) {
    const tk::Control* f = form.focused();
    return f == nullptr ? 0 : f == a ? 1 : f == b ? 2 : 3;
}

// ---- the digest ----------------------------------------------------------

struct Hasher {
    // Sprites' pictures are mixed in by number: their identities are pointers, which differ from
    // one run to the next.
    const PictureIndex& pictures;
    std::uint64_t h = 0xcbf29ce484222325ull;

    // The step of FNV-1a, taken over a whole 64-bit word instead of a byte. The multiplication
    // carries differences only upward, so a change in a high bit reaches the low bits only through
    // finish.
    void mix(std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; }
    void generator(world::RandomGenerator& r, const char*) {
        // Both halves of the state count, so two worlds that look alike but would draw different
        // numbers have different digests.
        const auto s = r.state();
        mix(s[0]), mix(s[1]);
    }
    // By way of 32 bits, so -1 goes in as 0xFFFFFFFF without its sign spread over the upper half.
    void number(std::int32_t& v, std::int32_t, std::int32_t, const char*) { mix(std::uint32_t(v)); }
    void flag(bool& b, const char*) { mix(b); }
    void text(std::string& s, const char*) { textOf(s); }
    void textOf(std::string_view s) {
        // The length goes first, which keeps neighbouring texts from running together and tells
        // trailing zero bytes apart. The bytes follow eight to a word: a text of ten gives one
        // full word and one holding the last two.
        mix(s.size());
        std::uint64_t word = 0;
        int n = 0;
        for (char c : s) {
            word = word << 8 | std::uint8_t(c);
            if (++n == 8) mix(word), word = 0, n = 0;
        }
        if (n) mix(word);
    }
    void entry(std::optional<world::HighScoreEntry>& e, const char*) {
        // Keeps no entry apart from an entry with score 0 and an empty name.
        mix(e.has_value());
        if (e) mix(std::uint32_t(e->score)), textOf(e->name);
    }
    // A hidden control's place counts here, while FieldLister leaves it out; two states can
    // therefore list alike and still have different digests.
    void place(const tk::Control& c) {
        mix(std::uint32_t(c.left())), mix(std::uint32_t(c.top()));
        mix(std::uint32_t(c.width())), mix(std::uint32_t(c.height()));
        mix(c.visible());
    }
    void field(tk::Control& c, const char*) { place(c); }
    void image(tk::Image& i, const char*) {
        place(i);
        mix(std::uint32_t(pictures.numberOf(i.picture())));
    }
    void label(tk::Label& l, const char*) {
        place(l);
        textOf(l.caption());
        mix(l.fontColor().pixel());
    }
    void shown(tk::Control& c, const char*) { mix(c.visible()); }
    // One label's visibility stands for the whole layout of the help panel.
    void helpLayout(screen::Controls& S, const char*) { mix(S.Label(screen::kFirstPadHelpLabel).visible()); }
    void edit(tk::Edit& e, const char*) {
        textOf(e.text());
        mix(e.enabled());
    }
    void list(tk::ListBox& l, const char*) {
        mix(l.items().size());
        for (const std::string& item : l.items()) textOf(item);
    }
    void timer(tk::Timer& t, const char*) {
        // Whether it runs and how often, but not how far it has got: a recording names the timers
        // that fire, never the moment.
        mix(t.enabled());
        mix(std::uint32_t(t.interval()));
    }
    void focus(tk::Form& f, tk::Control* a, tk::Control* b, const char*) { mix(focusNumber(f, a, b)); }
};

// ---- the start, written --------------------------------------------------

// Pictures and visibility in one number; each sprite's place as the step
// from the one before, its size as the step from its picture's.
struct StartWriter {
    ByteWriter& w;
    const PictureIndex& pictures;
    // The place written last, whatever control it belonged to. StartReader keeps the same pair and
    // must move it on at the same points, or every later place shifts.
    int lastLeft = 0, lastTop = 0;

    void generator(world::RandomGenerator& r, const char*) {
        const auto s = r.state();
        // Random bits gain nothing from a varint, which could take ten bytes where this takes
        // eight.
        w.fixed(s[0], 8), w.fixed(s[1], 8);
    }
    void number(std::int32_t& v, std::int32_t, std::int32_t, const char*) { w.signedVarint(v); }
    void flag(bool& b, const char*) { w.byte(b); }
    void text(std::string& s, const char*) { textOf(s); }
    void textOf(std::string_view s) {
        // The limit on a text's length is not checked here, only on reading.
        w.varint(s.size());
        w.bytes(s);
    }
    void entry(std::optional<world::HighScoreEntry>& e, const char*) {
        w.byte(e.has_value());
        if (e) w.signedVarint(e->score), textOf(e->name);
    }
    void place(const tk::Control& c, int pictureWidth, int pictureHeight) {
        // Widened before the subtraction, so places far apart cannot overflow an int. A sprite at
        // 120 after one at 100 writes 20, which zigzags to 40 and takes one byte.
        w.signedVarint(std::int64_t(c.left()) - lastLeft);
        w.signedVarint(std::int64_t(c.top()) - lastTop);
        lastLeft = c.left(), lastTop = c.top();
        // A sprite of just its picture's size writes two zeros here.
        w.signedVarint(std::int64_t(c.width()) - pictureWidth);
        w.signedVarint(std::int64_t(c.height()) - pictureHeight);
    }
    void field(tk::Control& c, const char*) {
        place(c, 0, 0);
        w.byte(c.visible());
    }
    void image(tk::Image& i, const char*) {
        // Picture 5, shown, gives 5 * 2 + 1 = 11, and the reader gets back 11 >> 1 = 5 and 11 & 1
        // = 1. It goes before the place, because the reader needs the picture's size to work out
        // the sprite's.
        w.signedVarint(std::int64_t(pictures.numberOf(i.picture())) * 2 + i.visible());
        place(i, i.picture().width(), i.picture().height());
    }
    void label(tk::Label& l, const char*) {
        // A label has no picture to measure against, so its size is written whole.
        place(l, 0, 0);
        w.byte(l.visible());
        textOf(l.caption());
        // The mask leaves the low 24 bits, just what three bytes hold.
        w.fixed(l.fontColor().pixel() & 0xFFFFFF, 3);
    }
    void shown(tk::Control& c, const char*) { w.byte(c.visible()); }
    void helpLayout(screen::Controls& S, const char*) { w.byte(S.Label(screen::kFirstPadHelpLabel).visible()); }
    void edit(tk::Edit& e, const char*) {
        textOf(e.text());
        w.byte(e.enabled());
    }
    void list(tk::ListBox& l, const char*) {
        w.varint(l.items().size());
        for (const std::string& item : l.items()) textOf(item);
    }
    void timer(tk::Timer& t, const char*) {
        w.byte(t.enabled());
        w.signedVarint(t.interval());
    }
    void focus(tk::Form& f, tk::Control* a, tk::Control* b, const char*) { w.byte(std::uint8_t(focusNumber(f, a, b))); }
};

// ---- the start, read -----------------------------------------------------

struct StartReader {
    ByteReader& r;
    const PictureIndex& pictures;
    // Empty until something is refused; then it keeps the words of the first failure.
    std::string why;
    int lastLeft = 0, lastTop = 0;

    // Asked after a field's bytes are read and before it is set, so a field changes only when it
    // and all before it were read well.
    bool ok() const { return why.empty() && r.ok(); }
    void fail(const char* what) {
        // Where the bytes have run out, the caller's words would mislead, since the value it
        // objects to was never there.
        if (why.empty()) why = r.ok() ? what : "it ends inside its start";
    }
    bool readFlag() {
        const std::uint8_t b = r.byte();
        // A flag takes a whole byte, of which only 0 and 1 are accepted.
        if (b > 1) fail("a yes-or-no that is neither");
        return b == 1;
    }
    std::int32_t readNumber(std::int64_t lo, std::int64_t hi, const char* what) {
        const std::int64_t v = r.signedVarint();
        if (!r.ok()) fail(what);
        // Compared as 64 bits, before narrowing: 4294967301 would otherwise turn into 5 and pass.
        if (v < lo || v > hi) {
            fail(what);
            // A refused number still hands back one inside the range, so the arithmetic callers do
            // before they ask ok() stays small.
            return std::int32_t(lo < 0 && hi > 0 ? 0 : lo);
        }
        return std::int32_t(v);
    }
    std::string_view readText() {
        const std::uint64_t n = r.varint();
        // Checked as 64 bits before the cast, which may narrow. The view handed back owns nothing,
        // so a field that keeps the text must copy it.
        if (n > kMostTextBytes) {
            fail("a text longer than the game keeps");
            return {};
        }
        const std::string_view s = r.bytes(std::size_t(n));
        if (!r.ok()) fail("a text cut short");
        return s;
    }

    void generator(world::RandomGenerator& g, const char*) {
        // Braces evaluate from left to right, so the first eight bytes are s[0], as StartWriter
        // wrote them; a call's arguments would promise no such order.
        const world::RandomGenerator::State s{r.fixed(8), r.fixed(8)};
        // A generator of all zeros draws zero for ever, and the draws that
        // wait for a cell on the grid would wait for ever.
        if (s[0] == 0 && s[1] == 0) fail("a generator that cannot draw");
        if (ok()) g.setState(s);
    }
    void number(std::int32_t& v, std::int32_t lo, std::int32_t hi, const char*) {
        const std::int32_t n = readNumber(lo, hi, "a number out of the game's range");
        if (ok()) v = n;
    }
    void flag(bool& b, const char*) {
        const bool v = readFlag();
        if (ok()) b = v;
    }
    void text(std::string& s, const char*) {
        const std::string_view t = readText();
        if (ok()) s.assign(t);
    }
    void entry(std::optional<world::HighScoreEntry>& e, const char*) {
        if (!readFlag()) {
            // readFlag also gives false for a byte it refuses, and then the entry must stay as it
            // was.
            if (ok()) e.reset();
            return;
        }
        const std::int32_t score = readNumber(kIntMin, kIntMax, "an entry's score");
        const std::string_view name = readText();
        if (ok()) e = world::HighScoreEntry{score, std::string(name)};
    }
    struct Bounds {
        int left, top, width, height;
    };
    // Undoes StartWriter::place: a step of 20 after a left of 100 gives 120. Position and size
    // must be read in the written order.
    Bounds readPlace(int pictureWidth, int pictureHeight) {
        Bounds b{};
        b.left = readNumber(-kFar, kFar, "a place far off the screen") + lastLeft;
        b.top = readNumber(-kFar, kFar, "a place far off the screen") + lastTop;
        b.width = readNumber(-kFar, kFar, "a size out of range") + pictureWidth;
        b.height = readNumber(-kFar, kFar, "a size out of range") + pictureHeight;
        // A step within the limits can still lead past them from a place already far out, so the
        // sums are checked as well.
        if (std::abs(b.left) > kFar || std::abs(b.top) > kFar) fail("a place far off the screen");
        if (b.width < 0 || b.height < 0 || b.width > kFar || b.height > kFar)
            fail("a size out of range");
        lastLeft = b.left, lastTop = b.top;
        return b;
    }
    void field(tk::Control& c, const char*) {
        // All parts are read and checked before the control is touched, so a bad field never
        // leaves it half set. The other fields of several parts do the same.
        const Bounds b = readPlace(0, 0);
        const bool visible = readFlag();
        if (b.width < kSmallestField || b.height < kSmallestField || b.width > kLargestField ||
            b.height > kLargestField)
            fail("a playfield too small for its obstacles, or too large");
        if (!ok()) return;
        c.setBounds(b.left, b.top, b.width, b.height);
        c.setVisible(visible);
    }
    void image(tk::Image& i, const char*) {
        // This range only keeps the code small; byNumber decides whether there is such a picture.
        // The shift below rounds down, so negative codes come apart the same way: -1 is number -1,
        // shown.
        const std::int32_t code = readNumber(-4, 2 * std::int64_t(Pic::Count), "a picture");
        const tk::Picture* p = pictures.byNumber(code >> 1);
        if (!p) fail("a picture that is not the game's");
        // Has to come before readPlace: p is null here when the number was refused.
        if (!ok()) return;
        const Bounds b = readPlace(p->width(), p->height());
        if (!ok()) return;
        i.setPicture(*p);
        i.setBounds(b.left, b.top, b.width, b.height);
        i.setVisible(code & 1);
    }
    void label(tk::Label& l, const char*) {
        const Bounds b = readPlace(0, 0);
        const bool visible = readFlag();
        const std::string_view caption = readText();
        // Any three bytes make a colour, so only running out of them can fail.
        const std::uint32_t colour = std::uint32_t(r.fixed(3));
        if (!ok()) return;
        l.setCaption(caption);
        l.setBounds(b.left, b.top, b.width, b.height);
        l.setVisible(visible);
        l.setFontColor(tk::Color::fromPixel(colour));
    }
    void shown(tk::Control& c, const char*) {
        const bool v = readFlag();
        if (ok()) c.setVisible(v);
    }
    void helpLayout(screen::Controls& S, const char*) {
        const bool pads = readFlag();
        // The single flag is enough, as layOutHelp arranges the panel from it.
        if (ok()) S.layOutHelp(pads);
    }
    void edit(tk::Edit& e, const char*) {
        const std::string_view t = readText();
        const bool enabled = readFlag();
        if (!ok()) return;
        e.setText(t);
        e.setEnabled(enabled);
    }
    void list(tk::ListBox& l, const char*) {
        const std::uint64_t n = r.varint();
        // A count over 64 fails here, so neither the loop nor the resize below runs with it.
        if (n > 64) fail("a list longer than the table's");
        for (std::uint64_t i = 0; ok() && i < n; ++i) {
            const std::string_view item = readText();
            if (ok()) l.setItem(std::size_t(i), item);
        }
        // Drops the items the list had beyond the n just read.
        if (ok()) l.items().resize(std::size_t(n));
    }
    void timer(tk::Timer& t, const char*) {
        const bool enabled = readFlag();
        const std::int32_t interval = readNumber(0, kFar, "a timer's interval");
        if (!ok()) return;
        // Before enabling, so a timer switched on here already has its new interval.
        t.setInterval(interval);
        t.setEnabled(enabled);
    }
    void focus(tk::Form& f, tk::Control* a, tk::Control* b, const char*) {
        const std::uint8_t n = r.byte();
        // focusNumber's 3 says only that some other control has the focus, not which, so it cannot
        // be set again.
        if (n > 2) fail("the focus on no control of the game's");
        if (!ok()) return;
        if (n == 0)
            f.focusMayBeLost(&f);
        else if (!f.setFocus(n == 1 ? a : b))
            fail("the focus on a control that cannot have it");
    }
};

// ---- the fields, named --------------------------------------------------

// Each field as one line of words, for holding one start against another.
struct FieldLister {
    const PictureIndex& pictures;
    std::vector<Field>& out;
    // How often each name ending in # has come up so far in this list.
    std::vector<std::pair<std::string, int>> counts;

    // looks takes what a field merely shows: a sprite's picture, or a label's caption, place and
    // colour. value holds the rest, for a label only whether it is shown.
    void add(const char* name, std::string value, std::string looks = {}) {
        std::string n = name;
        if (!n.empty() && n.back() == '#') {
            int* c = nullptr;
            for (auto& [k, v] : counts)
                if (k == n) c = &v;
            // The pointer is good for this call only, since a growing vector moves its entries.
            if (!c) c = &counts.emplace_back(n, 0).second;
            n += std::to_string(++*c);
        }
        out.push_back({std::move(n), std::move(value), std::move(looks)});
    }
    static std::string yes(bool b) { return b ? "yes" : "no"; }
    // A hidden sprite's place is where it was left: the rules place one
    // before they show it.
    static std::string placeOf(const tk::Control& c) {
        if (!c.visible())
            return "hidden, size " + std::to_string(c.width()) + "x" + std::to_string(c.height());
        return std::string("shown") + " at " + std::to_string(c.left()) +
               "," + std::to_string(c.top()) + " size " + std::to_string(c.width()) + "x" +
               std::to_string(c.height());
    }
    // Neither escaped nor cut, unlike highscores::quoted, so a difference beyond 40 bytes still
    // shows.
    static std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

    void generator(world::RandomGenerator& r, const char* n) {
        const auto s = r.state();
        add(n, std::to_string(s[0]) + ":" + std::to_string(s[1]));
    }
    void number(std::int32_t& v, std::int32_t, std::int32_t, const char* n) { add(n, std::to_string(v)); }
    void flag(bool& b, const char* n) { add(n, yes(b)); }
    void text(std::string& s, const char* n) { add(n, quoted(s)); }
    void entry(std::optional<world::HighScoreEntry>& e, const char* n) {
        add(n, e ? std::to_string(e->score) + " " + quoted(e->name) : std::string("none"));
    }
    void field(tk::Control& c, const char* n) { add(n, placeOf(c)); }
    void image(tk::Image& i, const char* n) {
        add(n, placeOf(i), "picture " + std::to_string(pictures.numberOf(i.picture())));
    }
    void label(tk::Label& l, const char* n) {
        add(n, l.visible() ? "shown" : "hidden",
            quoted(l.caption()) + " at " + std::to_string(l.left()) + "," + std::to_string(l.top()) +
                " size " + std::to_string(l.width()) + "x" + std::to_string(l.height()) +
                ", colour " + std::to_string(l.fontColor().pixel() & 0xFFFFFF));
    }
    void shown(tk::Control& c, const char* n) { add(n, c.visible() ? "shown" : "hidden"); }
    void helpLayout(screen::Controls& S, const char* n) {
        add(n, yes(S.Label(screen::kFirstPadHelpLabel).visible()));
    }
    void edit(tk::Edit& e, const char* n) {
        add(n, quoted(e.text()) + (e.enabled() ? ", enabled" : ", disabled"));
    }
    void list(tk::ListBox& l, const char* n) {
        std::string v = std::to_string(l.items().size()) + " items";
        for (const std::string& item : l.items()) v += " " + quoted(item);
        add(n, v);
    }
    void timer(tk::Timer& t, const char* n) {
        add(n, std::string(t.enabled() ? "on" : "off") + ", every " + std::to_string(t.interval()) +
                   " ms");
    }
    void focus(tk::Form& f, tk::Control* a, tk::Control* b, const char* n) {
        // In the order of focusNumber's results, 0 to 3.
        static constexpr const char* kOn[] = {"nothing", "the name box", "the help button", "another"};
        add(n, kOn[focusNumber(f, a, b)]);
    }
};

// The mixer of splitmix64: every bit of the digest depends on every field,
// the low bits too, which the checkpoints keep.
std::uint64_t finish(std::uint64_t z) {
    // Each step can be undone, so two different sums never become one here; the bits are spread
    // without new collisions.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

// Recordings keep this value and, at checkpoints, its low 16 bits. A change to walk's fields, to
// mix or to finish makes replays recorded before it disagree.
std::uint64_t digest(const RuleState& s) {
    Hasher h{s.pictures};
    walk(h, s.g);
    return finish(h.h);
}

std::vector<Field> fields(const RuleState& s) {
    std::vector<Field> out;
    // The counts start empty for each list, so two states give the same names in the same order
    // and can be compared line by line.
    FieldLister lister{s.pictures, out, {}};
    walk(lister, s.g);
    return out;
}

// Matches by how a name begins: "the spider" also takes in "the spider climbing" and "the spider's
// thread", and "a banner fruit" its "way" fields. A new field whose name begins like one of these
// counts as decoration too.
bool isDecorationField(const std::string& name) {
    for (const char* d : {"the spider", "a banner fruit", "the spider's timer", "the thread's timer",
                          "the music timer", "worm 1's segment direction", "worm 2's segment direction"}) {
        const std::string_view stem(d);
        if (name.compare(0, stem.size(), stem) == 0) return true;
    }
    return false;
}

// Works from the same constants walk uses, so renaming a table field there keeps it matched here.
// "the table's timer" and "the table panel" begin like none of them.
bool isTableField(const std::string& name) {
    for (const char* t : {kTableScore, kTableLine, kTableList, kRankLabel}) {
        std::string_view stem(t);
        if (stem.back() == '#') stem.remove_suffix(1);
        if (name.compare(0, stem.size(), stem) == 0) return true;
    }
    return false;
}

void writeStart(ByteWriter& w, const RuleState& s) {
    // The last place starts at 0, 0 in the writer and the reader alike.
    StartWriter writer{w, s.pictures};
    walk(writer, s.g);
}

// Leaves r just behind the start and does not ask whether bytes follow. On false, the fields read
// before the failure are already set, so the caller cannot go on with the old state.
bool readStart(ByteReader& r, const RuleState& s, std::string& why) {
    StartReader reader{r, s.pictures, {}};
    // Runs through all fields even after a failure; the later ones are then not set.
    walk(reader, s.g);
    if (!reader.ok()) {
        // why is still empty where the bytes ran out in a read that does not call fail, such as a
        // flag's.
        why = reader.why.empty() ? "it ends inside its start" : reader.why;
        return false;
    }
    return true;
}

} // namespace replay

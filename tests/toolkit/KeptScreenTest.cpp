// The settings file that keeps the player's screen from one start to the
// next: its text read back as written, every file that is not one of ours
// refused whole, and a kept window brought back onto the screens there are.
#include "engine/toolkit/KeptScreen.h"

#include <gtest/gtest.h>

#include <string>

using tk::KeptScreen;
using tk::parseKeptScreen;
using tk::Rect;

namespace {

// Covers both screen modes with and without a window, since a full screen may still carry the
// window to go back to. The last case sits on the limits the parser accepts: places of 32767 and
// -32767, a width of 64 and a height of 16384. The refusal test below steps just past three of
// them with -32768, 63 and 16385.
TEST(KeptScreen, WhatIsWrittenReadsBackTheSame) {
    const KeptScreen cases[] = {
        {true, std::nullopt},
        {false, std::nullopt},
        {false, Rect{112, 84, 800, 600}},
        {true, Rect{-1920, -40, 1024, 768}},
        {false, Rect{32767, -32767, 64, 16384}},
    };
    for (const KeptScreen& k : cases) {
        const std::string text = tk::formatKeptScreen(k);
        const tk::ReadKeptScreen r = parseKeptScreen(text);
        // ASSERT and not EXPECT, because the next line dereferences kept, which is empty when the
        // text was refused.
        ASSERT_TRUE(r.kept) << text << r.error;
        EXPECT_EQ(*r.kept, k) << text;
        EXPECT_TRUE(r.error.empty());
        // What the formatter writes must stay within the byte limit, even with the longest numbers
        // among the cases.
        EXPECT_LE(text.size(), tk::kMaxKeptScreenBytes);
    }
}

// Order and line ends are free here: the window may come before the screen, and a last line
// without a line end still counts. A missing window line is no error and leaves the window empty.
TEST(KeptScreen, ReadsWhatAPlayersEditorLeaves) {
    struct Case {
        const char* name;
        const char* text;
        KeptScreen kept;
    };
    const Case cases[] = {
        {"CR LF", "screen=window\r\nwindow=10,20,640,480\r\n", {false, Rect{10, 20, 640, 480}}},
        {"comments and blank lines", "# mine\n\n# more\r\n\r\nscreen=full\n", {true, std::nullopt}},
        {"the window first", "window=0,0,800,600\nscreen=full\n", {true, Rect{0, 0, 800, 600}}},
        {"no end to the last line",
         "screen=window\r\nwindow=1,2,640,480",
         {false, Rect{1, 2, 640, 480}}},
        {"UTF-8's mark first", "\xEF\xBB\xBFscreen=window\r\n", {false, std::nullopt}},
    };
    for (const Case& c : cases) {
        const tk::ReadKeptScreen r = parseKeptScreen(c.text);
        ASSERT_TRUE(r.kept) << c.name << ": " << r.error;
        EXPECT_EQ(*r.kept, c.kept) << c.name;
    }
}

// One bad line loses the good ones too: a valid screen=window followed by a height of 63 yields
// nothing, not a setting without its window. As an unended last line is otherwise accepted, 800,6
// is caught by its range: 6 is under the least height of 64.
TEST(KeptScreen, AFileThatIsNotOursIsRefusedWhole) {
    struct Case {
        const char* name;
        // A std::string, so that a case can hold a NUL: given its length of 13, the text keeps the
        // NUL and the line end after it, where a plain literal would stop at the NUL.
        std::string text;
    };
    // The garbage case is written as two literals because E and F are hex digits and would
    // otherwise be read as part of the \x7f escape.
    const Case cases[] = {
        {"empty", ""},
        {"only a comment", "# nothing\n"},
        {"garbage", "\x7f"
                    "ELF\x02\x01\x01\n"},
        {"a NUL in the line", std::string("screen=full\0\n", 13)},
        {"words", "hello world\n"},
        {"a mark of UTF-16", "\xFF\xFEs\0c\0r\0"},
        {"UTF-8's mark twice", "\xEF\xBB\xBF\xEF\xBB\xBFscreen=full\n"},
        {"a number cut short by the line's end", "screen=window\nwindow=0,0,800,6"},
        {"no screen", "window=0,0,800,600\n"},
        {"the screen twice", "screen=full\nscreen=window\n"},
        {"the window twice", "screen=full\nwindow=0,0,800,600\nwindow=0,0,800,600\n"},
        {"another screen", "screen=maximised\n"},
        {"a screen in capitals", "SCREEN=FULL\n"},
        {"a space before the value", "screen= full\n"},
        {"a line of spaces", "screen=full\n  \n"},
        {"an unknown setting", "screen=full\nvolume=11\n"},
        {"a width of nothing", "screen=window\nwindow=0,0,0,600\n"},
        {"a height below the least", "screen=window\nwindow=0,0,800,63\n"},
        {"a width beyond the most", "screen=window\nwindow=0,0,16385,600\n"},
        {"a negative size", "screen=window\nwindow=0,0,-800,600\n"},
        {"a size beyond any number", "screen=window\nwindow=0,0,99999999999999999999,600\n"},
        {"a place beyond the desktop", "screen=window\nwindow=40000,0,800,600\n"},
        {"a place far before it", "screen=window\nwindow=0,-32768,800,600\n"},
        {"three numbers", "screen=window\nwindow=0,0,800\n"},
        {"five numbers", "screen=window\nwindow=0,0,800,600,1\n"},
        {"an empty number", "screen=window\nwindow=0,,800,600\n"},
        {"a plus sign", "screen=window\nwindow=+5,0,800,600\n"},
        {"a fraction", "screen=window\nwindow=0,0,800.5,600\n"},
        {"hexadecimal", "screen=window\nwindow=0x10,0,800,600\n"},
        {"spaces between", "screen=window\nwindow=0, 0, 800, 600\n"},
        {"no equals sign", "screen\n"},
    };
    for (const Case& c : cases) {
        const tk::ReadKeptScreen r = parseKeptScreen(c.text);
        EXPECT_FALSE(r.kept) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        // The reason for a refusal must fit on one line, whatever line ends the refused text held.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.name;
    }
}

// A window that overlaps a screen is moved the least distance onto the one it covers most: at x
// 1500 and 800 wide it would end at 2300, so it moves to 1920 - 800 = 1120. With no overlap it is
// centred on the first screen that isn't empty, at (1920 - 800) / 2 = 560. A window larger than
// the screen is cut to its size, and with no screens it comes back unchanged.
TEST(KeptScreen, AKeptWindowComesBackOntoTheScreensThereAre) {
    const Rect main{0, 0, 1920, 1040}; // the work area, above a task bar
    // Shares the edge x = 0 with main, so a window from -900 to 100 has 900 columns here and 100
    // there, and ends up flush with this screen's right edge at -1000.
    const Rect left{-1280, 0, 1280, 1024};
    struct Case {
        const char* name;
        Rect window;
        std::vector<Rect> screens;
        Rect placed;
    };
    const Case cases[] = {
        {"wholly on the main screen", {100, 50, 800, 600}, {main}, {100, 50, 800, 600}},
        {"wholly on the second screen", {-1200, 10, 800, 600}, {main, left}, {-1200, 10, 800, 600}},
        {"at the very edges", {0, 0, 1920, 1040}, {main}, {0, 0, 1920, 1040}},
        {"partly below the task bar", {1500, 800, 800, 600}, {main}, {1120, 440, 800, 600}},
        {"partly above the top", {10, -30, 800, 600}, {main}, {10, 0, 800, 600}},
        {"across two screens, more on the left",
         {-900, 100, 1000, 600},
         {main, left},
         {-1000, 100, 1000, 600}},
        {"across two screens, more on the main",
         {-100, 100, 1000, 600},
         {main, left},
         {0, 100, 1000, 600}},
        {"off every screen: on the main one, centred",
         {5000, 5000, 800, 600},
         {main, left},
         {560, 220, 800, 600}},
        {"on a screen unplugged since", {-1200, 10, 800, 600}, {main}, {560, 220, 800, 600}},
        {"larger than the screen", {-50, -50, 2500, 1500}, {main}, {0, 0, 1920, 1040}},
        {"larger and off every screen", {9000, 0, 4000, 3000}, {main}, {0, 0, 1920, 1040}},
        {"touching the screen's edge only", {1920, 0, 800, 600}, {main}, {560, 220, 800, 600}},
        {"no screen known", {5000, 5000, 800, 600}, {}, {5000, 5000, 800, 600}},
        {"an empty screen passed over",
         {5000, 5000, 800, 600},
         {Rect{}, main},
         {560, 220, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tk::placeOnScreens(c.window, c.screens), c.placed) << c.name;
}

} // namespace

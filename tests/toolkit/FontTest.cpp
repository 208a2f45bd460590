// Text from the glyph sheets: the same widths and pixels on every machine,
// kerning, the label's colour, characters the code page lacks.
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Also counts what the test framework and the static strings allocate, so only the difference
// between two readings means anything.
std::size_t allocations = 0;
}

// Counted, for the text that the tick measures: the score, the level.
void* operator new(std::size_t n) {
    // The default array form of new calls this one, so arrays are counted as well; the forms for
    // over-aligned types are not replaced and go uncounted.
    ++allocations;
    // malloc(0) may return null, which would look like a failure here, while new must give a real
    // pointer even for 0 bytes. Hence the request for at least 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replaced new takes from malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
// A delete expression may call this form when the size is known, so it too must hand the memory to
// free.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using tk::Face;
using tk::FontSpec;

// OwnSheet below answers only for the two files of this very font, so changing the face or size
// here means changing the paths there.
const FontSpec sans{Face::Sans, 11, false, false};

// The coverage of each pixel, taken from the top eight bits, row by row. The picture's shape is
// lost in the list, so a caller that needs equal sizes compares them separately.
std::vector<unsigned> alphas(const tk::Picture& p) {
    std::vector<unsigned> out;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) out.push_back(p.at(x, y) >> 24);
    return out;
}

TEST(Font, TheStandInFacesKeepTheirWidths) {
    // The sizes SDL_ttf gave these texts from the same fonts before the sheets.
    struct Case {
        FontSpec font;
        const char* text;
        int width, height;
    };
    const Case cases[] = {
        {sans, "Eat up all eatable food", 109, 13},
        {sans, "You steer Vindle with the arrow-keys", 177, 13},
        {{Face::Sans, 11, true, false}, "Write Your Name:", 91, 13},
        {{Face::Rounded, 19, true, false}, "LEVEL: 12", 79, 22},
        {{Face::Rounded, 35, true, false}, "GAME OVER - LEVEL 1", 348, 41},
        {{Face::Rounded, 19, false, true}, "1234", 36, 22},
        {{Face::Script, 16, false, false}, "10", 19, 24},
        {{Face::Fixed, 16, false, false}, "\xC3\x85sa 100", 67, 19},
        {sans, "", 0, 13},
    };
    tk::FontLibrary fonts{assets::find};
    for (const Case& c : cases) {
        SCOPED_TRACE(tk::sheetName(c.font) + " \"" + c.text + "\"");
        const tk::TextSize s = fonts.measure(c.font, c.text);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        // The empty text is measured but not drawn: it has a line's height and no width.
        if (*c.text) {
            const tk::Picture p = fonts.render(c.font, c.text);
            EXPECT_EQ(p.width(), c.width);
            EXPECT_EQ(p.height(), c.height);
        }
    }
}

TEST(Font, AKernedPairIsDrawnCloser) {
    tk::FontLibrary fonts{assets::find};
    EXPECT_EQ(fonts.measure(sans, "A").width, 8);
    EXPECT_EQ(fonts.measure(sans, "V").width, 8);
    // Side by side the two would take 15 pixels; kerned, the V starts at 6.
    const tk::Picture p = fonts.render(sans, "AV");
    // Asserted, not just expected, because the loops below index the table by these sizes.
    ASSERT_EQ(p.width(), 14);
    ASSERT_EQ(p.height(), 13);
    // Exactly what SDL_ttf drew from the same font before the sheets.
    const char* const rows[13] = {"0000000000000000000000000000", "0000000000000000000000000000",
                                  "000019fc7700c34f00000009ee1a", "000079d2d80060ae0000005ab300",
                                  "0000da43e3390aeb130000b85100", "003fde01859a009a6c0019e60500",
                                  "00a27e0023f00a37cb00758c0000", "0ef4d6d0d0f45c00d329d22a0000",
                                  "68b30000005abd0071a6c6000000", "cb4900000006e82014f965000000",
                                  "0000000000000000000000000000", "0000000000000000000000000000",
                                  "0000000000000000000000000000"};
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 14; ++x) {
            // Two hex digits stand for one pixel, so pixel x begins at character 2 * x. In row 2,
            // characters 12 and 13 are "c3": the V's first pixel, at column 6.
            const unsigned want = std::stoul(std::string(rows[y] + 2 * x, 2), nullptr, 16);
            EXPECT_EQ(p.at(x, y) >> 24, want) << "at " << x << ", " << y;
            // The text comes out white throughout, even where the coverage is 0; shape is held by
            // the alpha alone, and the label adds its colour later.
            EXPECT_EQ(p.at(x, y) & 0xFFFFFF, 0xFFFFFFu);
        }
}

TEST(Font, WhereTwoGlyphsTouchTheirCoverageIsCombinedAsBefore) {
    tk::FontLibrary fonts{assets::find};
    // The C's right edge and the l's stem share column 7; SDL_ttf or-ed their
    // coverage there, and so do the sheets.
    const tk::Picture p = fonts.render(sans, "Close");
    EXPECT_EQ(p.at(7, 3) >> 24, 0x74u);
    EXPECT_EQ(p.at(7, 4) >> 24, 0x45u);
    EXPECT_EQ(p.at(7, 7) >> 24, 0x5Cu);
    EXPECT_EQ(p.at(7, 8) >> 24, 0x76u);
}

TEST(Font, MeasuringAgainTakesNoMemory) {
    tk::FontLibrary fonts{assets::find};
    const FontSpec bar{Face::Rounded, 19, true, false};
    // The first measuring reads the sheet and may allocate for it, so the count is taken after
    // this call.
    fonts.measure(bar, "LEVEL: 1");
    const std::size_t before = allocations;
    int width = 0;
    // The second and third texts are 25 and 24 bytes long, more than the usual std::string keeps
    // inside itself, so a hidden copy of the text would show up in the count.
    for (const char* text :
         {"LEVEL: 12", "GAME OVER - LEVEL 1234567", "\xC3\x85sa \xE2\x82\xAC and a long name", ""})
        width += fonts.measure(bar, text).width;
    EXPECT_EQ(allocations, before);
    EXPECT_GT(width, 0);
}

TEST(Font, TheLabelsTextIsTintedInItsColour) {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    tk::Form form{app, "form"};
    app.setMainForm(&form);
    form.setBounds(0, 0, 60, 20);
    form.color = tk::colors::black;
    tk::Label label{"label"};
    label.setParent(&form);
    label.setBounds(3, 2, 50, 13);
    // An opaque label gives every pixel under the text a known background, which the expected
    // blend below relies on.
    label.transparent = false;
    label.color = tk::Color{0, 0, 200};
    label.setFont(sans);
    label.setFontColor(tk::Color{250, 120, 10});
    label.setCaption("Help");
    tk::Canvas canvas;
    app.render(canvas);

    const tk::Picture mask = fonts.render(sans, "Help");
    int solid = 0, partial = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const unsigned a = mask.at(x, y) >> 24;
            // Blends text over background by coverage; the 127 rounds to the nearest value. For
            // blue, 10 over 200 at a = 51 gives (510 + 40800 + 127) / 255 = 162. Coverage 0 leaves
            // the background and 255 the text colour exactly.
            auto mix = [a](unsigned fg, unsigned bg) {
                return (fg * a + bg * (255 - a) + 127) / 255;
            };
            const tk::Color want{std::uint8_t(mix(250, 0)), std::uint8_t(mix(120, 0)),
                                 std::uint8_t(mix(10, 200))};
            EXPECT_EQ(tk::Color::fromPixel(canvas.at(3 + x, 2 + y)), want)
                << "at " << x << ", " << y;
            // Counts the two kinds of covered pixel, so that the test cannot pass on a blank mask
            // or one without soft edges.
            solid += a == 255;
            partial += a > 0 && a < 255;
        }
    EXPECT_GT(solid, 0);
    EXPECT_GT(partial, 0);
}

// Some literals below are cut in two before the "b" because a hex escape takes in every hex digit
// that follows: written together, \x96b would be read as one number.
TEST(Font, CharactersTheCodePageLacksAreDrawnAsAQuestionMark) {
    tk::FontLibrary fonts{assets::find};
    const FontSpec fixed{Face::Fixed, 16, false, false};
    struct Case {
        const char* text;
        const char* shown;
    };
    // A broken sequence is a question mark for each byte it leaves.
    const Case cases[] = {{"a\xD0\x96"
                           "b",
                           "a?b"},
                          {"a\xF0\x9F\x98\x80"
                           "b",
                           "a?b"},
                          {"a\xFF"
                           "b",
                           "a?b"},
                          {"a\tb", "a?b"},
                          {"a\nb", "a?b"},
                          {"a\x7F"
                           "b",
                           "a?b"},
                          {"a\xC2\x81"
                           "b",
                           "a?b"},
                          {"a\xE2\x82"
                           "b",
                           "a??b"},
                          {"a\xC0\xAF"
                           "b",
                           "a??b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        // The expected picture is drawn from plain text with the question marks already in it, so
        // the test holds for whatever glyph the sheet has for '?'.
        const tk::Picture want = fonts.render(fixed, c.shown), p = fonts.render(fixed, c.text);
        ASSERT_EQ(p.width(), want.width());
        ASSERT_EQ(p.height(), want.height());
        EXPECT_EQ(alphas(p), alphas(want));
        EXPECT_EQ(fonts.measure(fixed, c.text).width, want.width());
    }
    const tk::Picture question = fonts.render(fixed, "a?b");
    // The code page's own characters have their own glyphs.
    for (const char* text : {"a\xE2\x82\xAC"
                             "b",
                             "a\xC3\xA9"
                             "b",
                             "a\xC5\xB8"
                             "b"})
        EXPECT_NE(alphas(fonts.render(fixed, text)), alphas(question)) << text;
}

// codePageByte reports through its second argument how many bytes it used. A well-formed character
// the page lacks is used up whole, while a broken sequence gives up one byte at a time, so the
// next byte gets a reading of its own. Controls become '?' here, although toCodePage keeps U+0081
// as byte 0x81.
TEST(Font, UtfEightIsReadAsTheCodePage) {
    struct Case {
        const char* text;
        unsigned char byte;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},        // é
        {"\xC2\xA0", 0xA0, 2},        // no-break space
        {"\xC3\xBF", 0xFF, 2},        // ÿ
        {"\xE2\x82\xAC", 0x80, 3},    // €
        {"\xC5\xBD", 0x8E, 2},        // Ž
        {"\xC5\xB8", 0x9F, 2},        // Ÿ
        {"\xE2\x84\xA2", 0x99, 3},    // ™
        {"\xD0\x96", '?', 2},         // Ж: not in the code page
        {"\xF0\x9F\x98\x80", '?', 4}, // an emoji, taken whole
        {"\xC2\x81", '?', 2},         // a C1 control
        {"\x1B", '?', 1},             // a control
        {"\xFF", '?', 1},             // not UTF-8
        {"\xE2\x82", '?', 1},         // cut short
        {"\xC0\xAF", '?', 1},         // overlong
        {"\xED\xA0\x80", '?', 1},     // a surrogate
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a length left over from the one before cannot pass.
        std::size_t n = 0;
        EXPECT_EQ(tk::codePageByte(c.text, n), c.byte)
            << ::testing::PrintToString(std::string(c.text));
        EXPECT_EQ(n, c.length) << ::testing::PrintToString(std::string(c.text));
    }
}

TEST(Font, ALineIsOneLineHighWhateverItHolds) {
    tk::FontLibrary fonts{assets::find};
    EXPECT_EQ(fonts.measure(sans, "").height, 13);
    for (const char* text : {"x", "Eat up all eatable food", "jgpq", "a\nb\nc", "\xC3\x85"})
        EXPECT_EQ(fonts.measure(sans, text).height, 13) << text;
    // A newline is measured as a question mark and does not break the line, which is why "a\nb\nc"
    // is also 13 high.
    EXPECT_EQ(fonts.measure(sans, "a\nb").width, fonts.measure(sans, "a?b").width);
}

// Sheets of our own, for the rules of the format: the glyphs of the real
// window font with metrics written here.
struct OwnSheet {
    explicit OwnSheet(std::string m) : metrics(std::move(m)) {}
    // files() hands out a view into this string through a captured this, so the OwnSheet must stay
    // in place and outlive the library. The tests declare it before the library for that reason.
    std::string metrics;
    std::map<std::string, int> asked;
    tk::SheetFiles files() {
        return [this](std::string_view path) -> std::span<const unsigned char> {
            // Counted before the path is looked at, so requests for files that are not there are
            // recorded as well.
            ++asked[std::string(path)];
            if (path == "fonts/sans-11.txt")
                return {reinterpret_cast<const unsigned char*>(metrics.data()), metrics.size()};
            if (path == "fonts/sans-11.pixels") return assets::find(path);
            return {};
        };
    }
};

// The ascent is the number of rows from the top of the line down to the baseline.
const std::string kHead = "vindle glyph sheet 1\nascent 10\nheight 13\n";
// After the byte come the glyph's x, y, width and height in the sheet picture; the last two
// numbers are its top above the baseline and its advance in 64ths of a pixel. A (65) is thus 8 by
// 8 at 202, 0. With its top at 8 under an ascent of 10, it starts on row 2. The '?' (63) must be
// present, or the sheet is refused.
const std::string kGlyphs = "g 63 183 0 6 8 0 8 392\n"
                            "g 65 202 0 8 8 0 8 470\n"
                            "g 86 377 0 8 8 0 8 470\n";

TEST(Font, APairsAdjustmentMovesTheGlyphAfterIt) {
    // V starts at A's advance plus the adjustment, in whole pixels rounded down, and the pair ends
    // 8 columns further on. With -86, 384 / 64 is exactly 6; with -87, 383 / 64 falls just short
    // and gives 5; with 128, 598 / 64 gives 9 and a width of 17. The last case names V before A,
    // so it does not touch "AV".
    struct Case {
        const char* kern;
        int width, vAt;
    };
    // A's advance is 470/64: V stands at 7 unkerned.
    const Case cases[] = {{"", 15, 7},
                          {"k 65 86 -64\n", 14, 6},
                          {"k 65 86 -86\n", 14, 6},
                          {"k 65 86 -87\n", 13, 5},
                          {"k 65 86 128\n", 17, 9},
                          {"k 86 65 -64\n", 15, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kern);
        OwnSheet own{kHead + kGlyphs + c.kern};
        tk::FontLibrary fonts{own.files()};
        EXPECT_EQ(fonts.measure(sans, "AV").width, c.width);
        const tk::Picture av = fonts.render(sans, "AV"), v = fonts.render(sans, "V");
        // V's top-left pixel of the sheet, where it stands in the pair.
        EXPECT_EQ(av.at(c.vAt, 2) >> 24, v.at(0, 2) >> 24);
        // The fixed value makes sure that the comparison above did not merely match two blank
        // pixels.
        EXPECT_EQ(av.at(c.vAt, 2) >> 24, 0xC3u);
    }
}

TEST(Font, GlyphsReachingOutOfTheLineMakeItTaller) {
    // A raised three pixels above the ascent, V lowered to hang below the line.
    OwnSheet own{kHead +
                 "g 63 183 0 6 8 0 8 392\ng 65 202 0 8 8 0 13 470\ng 86 377 0 8 8 0 0 470\n"};
    tk::FontLibrary fonts{own.files()};
    // A's top is 13 above the baseline, 3 more than the ascent, so the line grows to 3 + 13 = 16.
    // V's top is on the baseline: its 8 rows are 10 to 17, which makes 18. Together they need 3 +
    // 18 = 21.
    EXPECT_EQ(fonts.measure(sans, "A").height, 16);
    EXPECT_EQ(fonts.measure(sans, "V").height, 18);
    EXPECT_EQ(fonts.measure(sans, "AV").height, 21);
    const tk::Picture a = fonts.render(sans, "A");
    EXPECT_EQ(a.at(3, 0) >> 24, 0xFCu); // the apex, on the top row
}

TEST(Font, ACharacterItsSheetLacksIsDrawnAsTheSheetsQuestionMark) {
    OwnSheet own{kHead + kGlyphs};
    tk::FontLibrary fonts{own.files()};
    // B has no line in this sheet although the code page holds it, so the question mark comes from
    // the sheet's gap and not from the conversion.
    EXPECT_EQ(fonts.measure(sans, "AB").width, fonts.measure(sans, "A?").width);
    EXPECT_EQ(alphas(fonts.render(sans, "AB")), alphas(fonts.render(sans, "A?")));
    EXPECT_NE(alphas(fonts.render(sans, "A?")), alphas(fonts.render(sans, "AV")));
}

TEST(Font, ASheetIsReadOnceAndItsPictureOnlyForDrawing) {
    OwnSheet own{kHead + kGlyphs};
    tk::FontLibrary fonts{own.files()};
    fonts.measure(sans, "AV");
    fonts.measure(sans, "VA");
    // Comparing the whole map shows two things at once: the second measuring read nothing again,
    // and the pixels were not asked for.
    EXPECT_EQ(own.asked, (std::map<std::string, int>{{"fonts/sans-11.txt", 1}}));
    fonts.render(sans, "AV");
    fonts.render(sans, "V");
    fonts.measure(sans, "A");
    EXPECT_EQ(own.asked,
              (std::map<std::string, int>{{"fonts/sans-11.txt", 1}, {"fonts/sans-11.pixels", 1}}));
    // Another face or size has its own sheet, and none is made up when it is missing.
    try {
        fonts.measure(FontSpec{Face::Rounded, 12, true, true}, "A");
        ADD_FAILURE() << "a font without a sheet was measured";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("fonts/rounded-12-bold-italic.txt"), std::string::npos)
            << e.what();
    }
}

// Most cases add one flaw to the head and glyphs that the tests above accept, so the refusal comes
// from that flaw. Pairs must be in strictly rising order, which rules out both a swapped pair and
// a repeated one.
TEST(Font, ABrokenSheetIsRefused) {
    const std::string cases[] = {
        "",
        "glyph sheet\n" + kGlyphs,
        kHead + "g 65 202 0 8 8 0 8 470\n",           // nothing for '?'
        kHead + kGlyphs + "g 66 509 0 8 8 0 8 470\n", // beyond the picture's right edge
        kHead + kGlyphs + "g 66 0 60 8 8 0 8 470\n",  // below its bottom
        kHead + kGlyphs + "g 300 0 0 8 8 0 8 470\n",  // not a byte
        kHead + kGlyphs + "g 66 0 0 8 8 0 8\n",       // a number short
        kHead + kGlyphs + "g 66 0 0 8 8 0 8 470 1\n", // one too many
        kHead + kGlyphs + "g 66 0 0 8 x 0 8 470\n",
        kHead + kGlyphs + "g 66 0 0 8 8 0 8 4700000000\n", // beyond what a number may be
        kHead + kGlyphs + "g 66 0 0 8 8 - 8 470\n",
        kHead + kGlyphs + "k 65 86\n",
        kHead + kGlyphs + "kern 65 86 -52\n",
        kHead + kGlyphs + "k 86 65 -64\nk 65 86 -64\n", // pairs out of order
        kHead + kGlyphs + "k 65 86 -64\nk 65 86 -60\n", // a pair twice
        "vindle glyph sheet 1\nheight 13\n" + kGlyphs,
        "vindle glyph sheet 1\nascent 10\nheight 0\n" + kGlyphs,
    };
    for (const std::string& metrics : cases) {
        SCOPED_TRACE(metrics);
        OwnSheet own{metrics};
        tk::FontLibrary fonts{own.files()};
        // Drawing is included because a glyph rectangle reaching outside the picture can only be
        // noticed once the picture is read, and measuring alone does not read it.
        EXPECT_THROW(
            {
                fonts.measure(sans, "A");
                fonts.render(sans, "A");
            },
            std::runtime_error);
    }
}

} // namespace

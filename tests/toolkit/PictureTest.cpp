// Reading pictures: PNG files, the built-in pixel form, and saving.
#include "engine/toolkit/Picture.h"
#include "engine/toolkit/Canvas.h"
#include "tests/support/FreshFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>


namespace {

using Bytes = std::vector<unsigned char>;

// Checks that Picture turns PNG files and the built-in pixel form into the expected 32-bit pixels,
// alpha in the top byte, and refuses malformed input with a runtime_error. Most tests compare
// pixelsOf, which lists a picture row by row from the top left. SavedPicture adds a folder for the
// trip through savePng and back, and pixelForm builds the built-in form byte by byte. The last
// test holds a picture that draws from its index bytes against its expanded twin, so the two
// drawing paths must agree.
std::vector<tk::Pixel> pixelsOf(const tk::Picture& p) {
    std::vector<tk::Pixel> out;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) out.push_back(p.at(x, y));
    return out;
}

// 3 x 2, two bits a pixel, palette (10,20,30) (200,100,50) (0,255,0)
// (1,2,3); its transparency chunk makes the first colour clear and the
// second half clear. Rows: 0 1 2 / 3 2 0.
const Bytes kPalettePng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00, 0xe0, 0x1a, 0x8e,
    0x89, 0x00, 0x00, 0x00, 0x0c, 0x50, 0x4c, 0x54, 0x45, 0x0a, 0x14, 0x1e, 0xc8, 0x64, 0x32, 0x00,
    0xff, 0x00, 0x01, 0x02, 0x03, 0xf0, 0x4d, 0xfc, 0x0c, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e,
    0x53, 0x00, 0x80, 0x9b, 0x2b, 0x4e, 0x18, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0x90, 0x60, 0x78, 0x00, 0x00, 0x01, 0x2c, 0x00, 0xf9, 0x37, 0xa9, 0xf0, 0xd9, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// 2 x 2 RGBA: solid red, clear blue / half-clear (10,200,30), clear black.
const Bytes kRgbaPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x14, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x41, 0x5c, 0x27, 0xe4, 0x1a, 0x18, 0x80, 0x00, 0x00, 0x32, 0xe4, 0x04, 0x6e, 0xe9, 0xd3, 0x5d,
    0x35, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// What the game has always made of them: a clear pixel keeps its colour
// with alpha 0, every other pixel is solid, half-clear ones too.
TEST(PictureFromPng, APalettePictureWithClearColoursHasItsKnownPixels) {
    const tk::Picture p = tk::Picture::fromPng(kPalettePng);
    ASSERT_EQ(p.width(), 3);
    ASSERT_EQ(p.height(), 2);
    // Index 0 is (10,20,30) with alpha 0 and becomes 0x000A141E; index 1 has alpha 0x80 and
    // becomes solid, 0xFFC86432. Indices 2 and 3 have no entry in the transparency chunk and are
    // solid as well.
    EXPECT_EQ(pixelsOf(p), (std::vector<tk::Pixel>{0x000A141E, 0xFFC86432, 0xFF00FF00, 0xFF010203,
                                                   0xFF00FF00, 0x000A141E}));
    // The key is the bottom-left pixel, the first of the second row: index 3, (1,2,3).
    EXPECT_EQ(p.keyPixel(), 0xFF010203u);
    EXPECT_FALSE(p.solid());
}

TEST(PictureFromPng, AnRgbaPictureWithClearPixelsHasItsKnownPixels) {
    const tk::Picture p = tk::Picture::fromPng(kRgbaPng);
    ASSERT_EQ(p.width(), 2);
    ASSERT_EQ(p.height(), 2);
    EXPECT_EQ(pixelsOf(p),
              (std::vector<tk::Pixel>{0xFFFF0000, 0x000000FF, 0xFF0AC81E, 0x00000000}));
}

TEST(PictureFromPng, ABadFileThrows) {
    // The pixel data starts at byte 41 and is 20 bytes long, so a cut at 50 leaves 9 of them and
    // no end chunk.
    Bytes truncated(kRgbaPng.begin(), kRgbaPng.begin() + 50);
    Bytes badSignature = kRgbaPng;
    badSignature[1] = 'Q';
    Bytes badData = kRgbaPng; // the compressed pixels made nonsense
    // Only the data bytes 41 to 60 change. The chunk's length and checksum stay as they were, so
    // the checksum no longer matches either, and the test does not tell which of the two gets the
    // file refused.
    for (std::size_t i = 41; i < 41 + 20; ++i) badData[i] = 0xFF;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"bad signature", badSignature},
        {"cut short", truncated},
        {"bad pixel data", badData},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_THROW(tk::Picture::fromPng(bytes), std::runtime_error) << what;
}

// A fresh file name in a folder of the test's own.
class SavedPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::makeFreshFolder("vindle-picture-");
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    static Bytes readFile(const std::filesystem::path& file) {
        // A file that does not open gives no bytes, which fromPng then refuses, so a missing file
        // cannot pass for a picture.
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path dir_;
};

TEST_F(SavedPicture, ReadsBackAsTheSamePixels) {
    // Solid colours, a clear pixel that keeps its colour and one that does not.
    const std::vector<tk::Pixel> px = {0xFF102030, 0x00405060, 0xFFFFFFFF,
                                       0xFF000000, 0x00000000, 0xFF7F8081};
    // The solid pixels have alpha 255 and the clear ones 0. A value between would come back as 255
    // by the reader's rule and could not match what was saved.
    const tk::Picture p(3, 2, px);
    const auto file = dir_ / "shot.png";
    p.savePng(file.string());
    const tk::Picture back = tk::Picture::fromPng(readFile(file));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(pixelsOf(back), px);
}

TEST_F(SavedPicture, AFileThatCannotBeWrittenThrows) {
    const tk::Picture p = tk::Picture::filled(2, 2, tk::colors::white);
    EXPECT_THROW(p.savePng((dir_ / "no-such-folder" / "shot.png").string()), std::runtime_error);
    // The folder exists here, so it is the picture without pixels that makes the save fail.
    EXPECT_THROW(tk::Picture().savePng((dir_ / "empty.png").string()), std::runtime_error);
}

// The built-in form: header, palette, indices (or RGBA with no palette).
Bytes pixelForm(int w, int h, const Bytes& palette, const Bytes& pixels) {
    // Four bytes a colour: red, green, blue, alpha. An empty palette gives a count of 0, which
    // marks the pixels as direct RGBA.
    const unsigned colours = unsigned(palette.size() / 4);
    Bytes b = {'V', 'P', 'I', 'X'};
    // Each value takes two bytes, low byte first, so a width of 320 is written 0x40, 0x01. With
    // the four-byte tag the header is 12 bytes long.
    for (unsigned v : {unsigned(w), unsigned(h), colours, 0u}) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    }
    for (unsigned char c : palette) b.push_back(c);
    for (unsigned char c : pixels) b.push_back(c);
    return b;
}

TEST(PictureFromPixels, PaletteAndDirectFormsFollowTheClearPixelRule) {
    const Bytes palette = {10, 20, 30, 0, 200, 100, 50, 128, 1, 2, 3, 255};
    // Colour 1 has alpha 128 and still comes out solid, while colour 0 keeps its (10,20,30) under
    // alpha 0.
    const tk::Picture indexed = tk::Picture::fromPixels(pixelForm(2, 2, palette, {0, 1, 2, 1}));
    EXPECT_EQ(pixelsOf(indexed),
              (std::vector<tk::Pixel>{0x000A141E, 0xFFC86432, 0xFF010203, 0xFFC86432}));
    // The last pixel's alpha of 7 is enough to make it solid; only 0 counts as clear.
    const tk::Picture direct =
        tk::Picture::fromPixels(pixelForm(3, 1, {}, {255, 0, 0, 255, 0, 0, 255, 0, 1, 2, 3, 7}));
    EXPECT_EQ(pixelsOf(direct), (std::vector<tk::Pixel>{0xFFFF0000, 0x000000FF, 0xFF010203}));
}

TEST(PictureFromPixels, ABadFormThrows) {
    const Bytes palette = {1, 2, 3, 255, 4, 5, 6, 255};
    Bytes wrongTag = pixelForm(2, 1, palette, {0, 1});
    wrongTag[0] = 'Q';
    // The one index, 0, would be valid, so the count of 257 is what is wrong.
    Bytes tooManyColours = pixelForm(1, 1, Bytes(257 * 4, 0), {0});
    // A 2 x 1 form with two colours needs exactly two index bytes, each 0 or 1; without a palette
    // it needs eight bytes. Too few and too many are both refused.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"header only, cut short", Bytes{'V', 'P', 'I', 'X', 2, 0}},
        {"wrong tag", wrongTag},
        {"a pixel short", pixelForm(2, 1, palette, {0})},
        {"a byte too many", pixelForm(2, 1, palette, {0, 1, 1})},
        {"an index outside the palette", pixelForm(2, 1, palette, {0, 2})},
        {"direct pixels cut short", pixelForm(2, 1, {}, {1, 2, 3, 255, 1, 2, 3})},
        {"more than 256 colours", tooManyColours},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_THROW(tk::Picture::fromPixels(bytes), std::runtime_error) << what;
}

// A large picture with a palette, built in, is drawn through its palette from
// where its index bytes lie, and shows exactly what its expanded pixels show.
TEST(PictureFromPixels, ALargeBuiltInPicturesIndexBytesAreDrawnWhereTheyLie) {
    constexpr int w = 320, h = 256;
    // Below this size the picture would be expanded, and the test would no longer reach the
    // indexed drawing.
    static_assert(std::size_t(w) * h >= tk::Picture::kIndexedFrom);
    // Colour 2 is the left-out colour of the bottom-left corner; colour 0 is clear.
    const Bytes palette = {10, 20, 30, 0, 200, 100, 50, 255, 1, 2, 3, 255, 90, 91, 92, 255};
    Bytes indices(std::size_t(w) * h);
    // Runs 0, 1, 2, 0, 1, 3 and so on: uneven, so a shifted column shows up, and below 4, so each
    // index is in the palette.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = std::uint8_t(i * 7 / 5 % 4);
    // The formula gives 0 here, the clear colour; 2 makes the key a solid colour that also occurs
    // all over the picture.
    indices[std::size_t(h - 1) * w] = 2;
    // The lasting picture points into these bytes, so form must outlive it and stay unchanged.
    const Bytes form = pixelForm(w, h, palette, indices);
    const tk::Picture lasting = tk::Picture::fromLastingPixels(form);
    const tk::Picture expanded = tk::Picture::fromPixels(form);
    ASSERT_TRUE(lasting.indexed());
    EXPECT_FALSE(expanded.indexed());
    // The indices begin after the 12 header bytes and the 16 palette bytes, at byte 28; the same
    // address proves that nothing was copied.
    EXPECT_EQ(lasting.indexRow(0), form.data() + 12 + palette.size());
    EXPECT_EQ(pixelsOf(lasting), pixelsOf(expanded));
    EXPECT_EQ(lasting.keyPixel(), expanded.keyPixel());
    EXPECT_EQ(lasting.solid(), expanded.solid());
    EXPECT_FALSE(lasting.solid());

    for (bool transparent : {false, true}) {
        tk::Canvas a(400, 300), b(400, 300);
        // Both start from the same background, so a pixel left out by one drawing and not by the
        // other shows as a difference.
        for (tk::Canvas* c : {&a, &b}) c->fill({0, 0, 400, 300}, tk::Color{7, 8, 9});
        a.setClip({5, 3, 300, 200});
        b.setClip({5, 3, 300, 200});
        // The picture starts left of and above the clip and runs past its right and bottom edges,
        // so drawing has to begin inside a row: the first pixel shown is column 15 of row 7.
        a.draw(lasting, -10, -4, transparent);
        b.draw(expanded, -10, -4, transparent);
        a.setClip({0, 0, 400, 300});
        b.setClip({0, 0, 400, 300});
        a.drawScaled(lasting, 50, 40, 100, 90, transparent);
        b.drawScaled(expanded, 50, 40, 100, 90, transparent);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                ASSERT_EQ(a.at(x, y), b.at(x, y))
                    << x << "," << y << " transparent " << transparent;
    }

    // Small pictures and copies of passing bytes are expanded as ever.
    EXPECT_FALSE(tk::Picture::fromLastingPixels(pixelForm(2, 2, palette, {0, 1, 2, 3})).indexed());
    // Changes a copy, as lasting still reads from form. The last index becomes 4, one past the
    // palette's end, and must be refused on loading although a picture this large is not expanded
    // then.
    Bytes outside = form;
    outside.back() = 4;
    EXPECT_THROW(tk::Picture::fromLastingPixels(outside), std::runtime_error);
}

} // namespace

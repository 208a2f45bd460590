// The files built into the program, checked against the asset folders on disk.
#include "assets/Assets.h"
#include "engine/toolkit/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = VINDLE_ASSETS_DIR;

std::vector<unsigned char> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// What the build takes: pictures/*.png, sounds/*.wav, everything under fonts/.
std::vector<fs::path> filesOnDisk() {
    std::vector<fs::path> out;
    auto take = [&](const char* folder, const char* extension) {
        // A missing folder adds nothing; directory_iterator would throw on it.
        if (!fs::is_directory(kAssets / folder)) return;
        for (const auto& e : fs::directory_iterator(kAssets / folder))
            if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
    };
    take("pictures", ".png");
    take("sounds", ".wav");
    if (fs::is_directory(kAssets / "fonts"))
        for (const auto& e : fs::recursive_directory_iterator(kAssets / "fonts"))
            if (e.is_regular_file()) out.push_back(e.path());
    return out;
}

// The name a file is built in under: a picture or glyph sheet as its pixels.
std::string builtInName(const fs::path& file) {
    // generic_string gives forward slashes on every platform, so pictures/back.png becomes
    // pictures/back.pixels after the swap below.
    std::string rel = fs::relative(file, kAssets).generic_string();
    if (rel.ends_with(".png")) rel.replace(rel.size() - 4, 4, ".pixels");
    return rel;
}

// Flattens the picture row by row, so two pictures compare with one ==. The width is lost here,
// which is why the caller compares the sizes first.
std::vector<tk::Pixel> pixelsOf(const tk::Picture& p) {
    std::vector<tk::Pixel> out;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) out.push_back(p.at(x, y));
    return out;
}

TEST(Assets, TheListIsEveryFileOfTheFoldersSortedAndNothingElse) {
    std::set<std::string> expected;
    for (const fs::path& f : filesOnDisk()) expected.insert(builtInName(f));
    const std::vector<std::string_view> names = assets::names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    // The set folds repeated names into one, so it takes this count to show a name listed twice.
    EXPECT_EQ(names.size(), expected.size());
    // Without a floor, an empty listing on both sides would pass.
    EXPECT_GE(expected.size(), 79u); // the pictures and the sounds at least
}

TEST(Assets, EverySoundAndFontFileIsFoundWithItsExactBytes) {
    for (const fs::path& f : filesOnDisk()) {
        const std::string name = builtInName(f);
        // Pictures are stored converted, so their bytes differ from the PNG; the next test
        // compares them as pixels.
        if (name.ends_with(".pixels")) continue;
        const std::vector<unsigned char> disk = readFile(f);
        const std::span<const unsigned char> built = assets::find(name);
        // The sizes must agree before std::equal, which walks disk for built.size() bytes without
        // checking where it ends.
        ASSERT_EQ(built.size(), disk.size()) << name;
        EXPECT_TRUE(std::equal(built.begin(), built.end(), disk.begin())) << name;
    }
}

TEST(Assets, EveryPictureIsBuiltInAsThePixelsOfItsPng) {
    for (const fs::path& f : filesOnDisk()) {
        const std::string name = builtInName(f);
        if (!name.ends_with(".pixels")) continue;
        const tk::Picture png = tk::Picture::fromPng(readFile(f));
        const tk::Picture built = tk::Picture::fromPixels(assets::find(name));
        ASSERT_EQ(built.width(), png.width()) << name;
        ASSERT_EQ(built.height(), png.height()) << name;
        EXPECT_EQ(pixelsOf(built), pixelsOf(png)) << name;
    }
}

// A glyph sheet is its 256 greys in order and then its grey bytes: the
// index of a pixel is its coverage, read in place.
TEST(Assets, EveryGlyphSheetIsBuiltInAsItsCoverage) {
    int sheets = 0;
    for (const fs::path& f : filesOnDisk()) {
        const std::string name = builtInName(f);
        if (!name.starts_with("fonts/") || !name.ends_with(".pixels")) continue;
        ++sheets;
        const tk::Picture png = tk::Picture::fromPng(readFile(f));
        const auto built = assets::find(name);
        const std::size_t n = std::size_t(png.width()) * png.height();
        // 12 bytes come first, then 256 table entries of 4 bytes (1024), then one byte per pixel:
        // a 10 by 10 sheet takes 1136 bytes.
        ASSERT_EQ(built.size(), 12 + 1024 + n) << name;
        // Bytes 8 and 9 hold the number of table entries, low byte first: 0 and 1 make 256.
        EXPECT_EQ(built[8] | built[9] << 8, 256) << name;
        // The first byte of each entry is compared: entry 3 begins at byte 24 and must hold 3.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(built[12 + 4 * i], i) << name;
        // Pixels run row by row: with a width of 10, i = 23 is x 3, y 2. The low byte of the
        // decoded pixel is taken as its grey.
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(built[12 + 1024 + i],
                      png.at(int(i % png.width()), int(i / png.width())) & 0xFF)
                << name << " pixel " << i;
    }
    // A loop that skipped every file would pass without checking anything, so the sheets it did
    // check are counted.
    EXPECT_GE(sheets, 10);
}

TEST(Assets, ANameNotBuiltInFindsNothing) {
    // Near misses: a cut-off and a lengthened name, a picture under its name on disk, a bare
    // folder, another case and a leading slash. The lookup has to match whole names exactly.
    for (const char* name : {"", "sounds/tick", "sounds/tick.wav2", "pictures/HuvudH.png",
                             "pictures/", "Sounds/tick.wav", "/sounds/tick.wav"})
        EXPECT_TRUE(assets::find(name).empty()) << name;
}

#ifdef __linux__
// The built-in bytes stay in read-only pages of the program's file: they
// cost no private memory, and the system may drop and reread them.
TEST(Assets, TheBytesLieInReadOnlyPagesOfTheProgramFile) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    for (const char* name : {"sounds/sunfun.wav", "sounds/tick.wav", "pictures/back.pixels"}) {
        const auto bytes = assets::find(name);
        ASSERT_FALSE(bytes.empty()) << name;
        const auto at = std::uintmax_t(reinterpret_cast<std::uintptr_t>(bytes.data()));
        std::ifstream maps("/proc/self/maps");
        std::string line, found;
        while (std::getline(maps, line)) {
            std::uintmax_t begin = 0, end = 0;
            // A mapping runs from begin up to but not including end, so an address equal to end
            // belongs to a later mapping.
            if (std::sscanf(line.c_str(), "%jx-%jx", &begin, &end) == 2 && begin <= at && at < end)
                found = line;
        }
        ASSERT_FALSE(found.empty()) << name;
        std::istringstream fields(found);
        std::string range, perms, offset, dev, inode, path;
        fields >> range >> perms >> offset >> dev >> inode >> path;
        EXPECT_EQ(perms.substr(0, 2), "r-") << name << ": " << found;
        EXPECT_EQ(perms[3], 'p') << name << ": " << found;
        // Bytes copied to the heap would lie in a mapping that does not carry the program's path.
        EXPECT_EQ(path, self) << name << ": " << found;
    }
}
#endif

} // namespace

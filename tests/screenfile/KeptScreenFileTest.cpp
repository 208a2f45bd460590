// The screen's settings file beside the table: kept and found again, a file
// that cannot be used ignored with one line, and the table itself, and the
// lock its save holds, never touched.
#include "apps/desktop/KeptScreenFile.h"
#include "engine/platform/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

class KeptScreenFile : public testing::Test {
  protected:
    void SetUp() override {
        std::random_device r;
        dir_ = fs::temp_directory_path() / ("vindle-screen-" + std::to_string(r()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void write(const fs::path& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string read(const fs::path& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
};

TEST_F(KeptScreenFile, AFirstStartHasNoneAndSaysNothing) {
    const settings::LoadedScreen l = settings::loadKeptScreen(dir_);
    EXPECT_EQ(l.kept, tk::KeptScreen{});
    EXPECT_TRUE(l.kept.fullScreen);
    EXPECT_TRUE(l.complaint.empty()) << l.complaint;
}

TEST_F(KeptScreenFile, WhatIsSavedIsFoundAtTheNextStart) {
    const tk::KeptScreen kept{false, tk::Rect{40, 30, 900, 700}};
    ASSERT_EQ(settings::saveKeptScreen(dir_, kept), "");
    const settings::LoadedScreen l = settings::loadKeptScreen(dir_);
    EXPECT_EQ(l.kept, kept);
    EXPECT_TRUE(l.complaint.empty()) << l.complaint;
    // Saved again over it, and over what a save cut short left under the
    // file's own temporary name.
    write("Vindle4.ini.new", "half");
    const tk::KeptScreen full{true, tk::Rect{40, 30, 900, 700}};
    ASSERT_EQ(settings::saveKeptScreen(dir_, full), "");
    EXPECT_EQ(settings::loadKeptScreen(dir_).kept, full);
    EXPECT_FALSE(fs::exists(dir_ / "Vindle4.ini.new"));
}

TEST_F(KeptScreenFile, AFileThatCannotBeUsedIsIgnoredWithOneLine) {
    struct Case {
        const char* name;
        std::string bytes; // none: a folder stands under the file's name
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "it is empty"},
        {"garbage", "\x89PNG\r\n\x1a\n", "no setting"},
        {"out of range", "screen=window\nwindow=0,0,20,20\n", "line 2"},
        {"too long", std::string(4096, '#') + "\nscreen=full\n", "too long"},
        {"a folder", {}, "not a file"},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        fs::remove_all(dir_ / settings::kKeptScreenName, ignored);
        if (c.name == std::string("a folder"))
            fs::create_directory(dir_ / settings::kKeptScreenName);
        else
            write(settings::kKeptScreenName, c.bytes);
        const settings::LoadedScreen l = settings::loadKeptScreen(dir_);
        EXPECT_EQ(l.kept, tk::KeptScreen{}) << c.name;
        EXPECT_NE(l.complaint.find(c.says), std::string::npos) << c.name << ": " << l.complaint;
        EXPECT_NE(l.complaint.find("Vindle4.ini"), std::string::npos) << c.name;
        EXPECT_EQ(l.complaint.find('\n'), std::string::npos) << c.name;
    }
}

TEST_F(KeptScreenFile, NeverTouchesTheTableNorWaitsForItsLock) {
    const std::string table = "100\r\n90\r\n";
    write("Vindle4.qwe", table);
    const fs::file_time_type before = fs::last_write_time(dir_ / "Vindle4.qwe");
    // Another game saving its table holds the folder's lock all along.
    const platform::FolderLock held(dir_);
    ASSERT_FALSE(held.error()) << held.error().message();
    write(settings::kKeptScreenName, "not ours\n");
    EXPECT_FALSE(settings::loadKeptScreen(dir_).complaint.empty());
    EXPECT_EQ(settings::saveKeptScreen(dir_, {false, tk::Rect{0, 0, 800, 600}}), "");
    EXPECT_EQ(read("Vindle4.qwe"), table);
    EXPECT_EQ(fs::last_write_time(dir_ / "Vindle4.qwe"), before);
    // Nothing of the table's beside it either, no kept copy, no new one:
    // only the lock file Windows holds the folder's lock in.
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "Vindle4.qwe" || name == "Vindle4.ini" || name == "vindle4.lck")
            << name;
    }
}

TEST_F(KeptScreenFile, AFolderThatIsGoneIsSaidOnceByTheKeeper) {
    const fs::path gone = dir_ / "gone";
    const std::string why = settings::saveKeptScreen(gone, {});
    EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    settings::ScreenKeeper keeper(gone);
    testing::internal::CaptureStderr();
    keeper.keep({});
    keeper.keep({false, std::nullopt});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be written"), std::string::npos) << said;
    EXPECT_EQ(said.find("cannot be written"), said.rfind("cannot be written")) << said;
}

} // namespace

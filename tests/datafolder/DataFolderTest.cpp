// The desktop's data folder: where it is for a given environment, and that it
// is made the way the XDG base directories ask (new folders private, old ones
// untouched), or a clear reason why it cannot be.
#include "backends/posix/XdgDataFolder.h"
#include "tests/highscores/OrdinaryUser.h"
#include "tests/highscores/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using scores::testing::TempDir;

// A null pointer stands for a variable that is not set, apart from "" for one set to nothing; the
// cases expect both to count as absent. An expected nullopt means that neither variable names a
// folder.
struct HomeCase {
    const char* xdgDataHome;
    const char* home;
    std::optional<fs::path> expected;
};

TEST(DataFolder, DataHomeFollowsXdgDataHomeThenHome) {
    const HomeCase cases[] = {
        {"/srv/data", "/home/ann", fs::path("/srv/data")},
        {"/srv/data", nullptr, fs::path("/srv/data")},
        {nullptr, "/home/ann", fs::path("/home/ann/.local/share")},
        {"", "/home/ann", fs::path("/home/ann/.local/share")},
        // A relative XDG_DATA_HOME is to be ignored, not read from the current folder.
        {"data", "/home/ann", fs::path("/home/ann/.local/share")},
        {nullptr, nullptr, std::nullopt},
        {"", "", std::nullopt},
        {"data", "home/ann", std::nullopt},
    };
    for (const HomeCase& c : cases) {
        // The null checks are needed because adding a null char pointer to a std::string is
        // undefined.
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(platform::dataHome(c.xdgDataHome, c.home), c.expected);
    }
}

// Gives the permission bits with set-id and sticky, without the file type. stat follows links, so
// a link gives its target's mode. If stat fails, the test is marked failed and the zeroed struct
// gives 0.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The user's umask would otherwise decide what the test sees.
class DataFolderMade : public ::testing::Test {
  protected:
    // The umask belongs to the whole process, so TearDown puts the old one back, which happens
    // even after a failed ASSERT. With 022 a folder asked for as 0777 comes out as 0755, so a
    // plain mkdir would not pass for a private one.
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }
    TempDir dir;

  private:
    mode_t oldMask_ = 0;
};

TEST_F(DataFolderMade, EveryMissingFolderIsMadePrivateAndTheOnesThereKeepTheirModes) {
    // Made as 0755 under the umask, then set to 0751, which is neither that default nor the
    // private 0700, so a changed mode shows at the end.
    fs::create_directory(dir / "home");
    ::chmod((dir / "home").c_str(), 0751);
    const fs::path home = dir / "home";

    const platform::DataFolder data = platform::makeDataFolder(nullptr, home.c_str(), "vindle4");
    ASSERT_TRUE(data) << data.error;
    EXPECT_EQ(data.folder, home / ".local/share/vindle4");
    EXPECT_TRUE(fs::is_directory(data.folder));
    // Each level is checked, since the folders on the way could get another mode than the last
    // one.
    for (const char* made : {".local", ".local/share", ".local/share/vindle4"}) {
        EXPECT_EQ(modeOf(home / made), 0700u) << made;
    }
    EXPECT_EQ(modeOf(home), 0751u);
}

TEST_F(DataFolderMade, AFolderThatIsThereIsUsedAsItIsWithWhatItHolds) {
    const fs::path folder = dir / "data/vindle4";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    scores::testing::writeBytes(folder / "Vindle4.qwe", "kept");

    // With a trailing slash too, as people write it in their profile.
    const std::string xdg = (dir / "data").string() + "/";
    const platform::DataFolder data =
        platform::makeDataFolder(xdg.c_str(), "/nonexistent", "vindle4");
    ASSERT_TRUE(data) << data.error;
    // Canonical paths compare the place, not the spelling that the trailing slash may leave.
    EXPECT_EQ(fs::canonical(data.folder), fs::canonical(folder));
    EXPECT_EQ(modeOf(folder), 0755u);
    EXPECT_EQ(scores::testing::readBytes(folder / "Vindle4.qwe"), "kept");
}

TEST_F(DataFolderMade, ALinkToAFolderServesAsTheFolder) {
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "data");
    fs::create_directory_symlink(dir / "elsewhere", dir / "data/vindle4");

    const platform::DataFolder data =
        platform::makeDataFolder((dir / "data").c_str(), nullptr, "vindle4");
    ASSERT_TRUE(data) << data.error;
    // The path given back is the link's own, not the one it leads to.
    EXPECT_EQ(data.folder, dir / "data/vindle4");
    EXPECT_TRUE(fs::is_symlink(data.folder));
}

TEST_F(DataFolderMade, AFileInTheWayIsReportedWithTheFolderItBlocks) {
    // A file where a folder above should be, and one where the folder itself should be.
    for (const char* inTheWay : {"share", "share/vindle4"}) {
        SCOPED_TRACE(inTheWay);
        // The rounds share one temporary folder, so the first round's file "share" must go before
        // the second makes a folder of that name.
        fs::remove_all(dir / "share");
        if (fs::path(inTheWay).has_parent_path()) fs::create_directory(dir / "share");
        scores::testing::writeBytes(dir / inTheWay, "not a folder");

        const platform::DataFolder data =
            platform::makeDataFolder((dir / "share").c_str(), nullptr, "vindle4");
        EXPECT_FALSE(data);
        EXPECT_TRUE(data.folder.empty());
        // The message names the full folder asked for in both rounds, even when its parent is what
        // blocks it. In the second round mkdir alone would say "File exists", yet the same reason
        // is expected.
        EXPECT_EQ(data.error, "cannot make the folder " + (dir / "share/vindle4").string() +
                                  ": Not a directory");
        EXPECT_EQ(scores::testing::readBytes(dir / inTheWay), "not a folder");
    }
}

TEST_F(DataFolderMade, AFolderTheUserMayNotWriteInIsReported) {
    // The user may pass through the test's folder but not write in "locked".
    ::chmod(dir.path().c_str(), 0755);
    fs::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    const fs::path xdg = dir / "locked/share";
    // Permission bits do not stop root, who could make the folder in spite of 0555.
    vindle_testing::asOrdinaryUser([&] {
        const platform::DataFolder data = platform::makeDataFolder(xdg.c_str(), nullptr, "vindle4");
        EXPECT_FALSE(data);
        EXPECT_EQ(data.error,
                  "cannot make the folder " + (xdg / "vindle4").string() + ": Permission denied");
    });
    EXPECT_FALSE(fs::exists(xdg));
}

TEST_F(DataFolderMade, TheSeamReadsTheEnvironmentAsTheDesktopSetsIt) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards oldXdg only tells
    // set from unset. The variable is restored before the first ASSERT, which would leave the test
    // early.
    const std::string keptXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
    const platform::DataFolder data = platform::userDataFolder("vindle4");
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", keptXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(data) << data.error;
    EXPECT_EQ(data.folder, dir / "share" / "vindle4");
    EXPECT_TRUE(fs::is_directory(dir / "share" / "vindle4"));
}

TEST(DataFolder, NoHomeAndNoXdgDataHomeIsReported) {
    // A relative value counts as none, so with HOME null too there is nothing to fall back on.
    const platform::DataFolder data = platform::makeDataFolder("relative", nullptr, "vindle4");
    EXPECT_FALSE(data);
    EXPECT_TRUE(data.folder.empty());
    EXPECT_EQ(data.error, "there is no data folder: neither XDG_DATA_HOME nor HOME names a folder");
}

} // namespace

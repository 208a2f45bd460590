// The user's data folder on Windows: the roaming application data folder
// (%APPDATA%) and the program's own folder in it, made if missing, named in
// the player's letters.
#include "engine/platform/DataFolder.h"
#include "engine/platform/PathText.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;

class WinDataFolder : public ::testing::Test {
  protected:
    // A name of this run's own, with the player's letters in it.
    const std::string name = "Vindle4 test " + std::string(wintest::kPlayersFolder) + " " +
                             std::to_string(::GetCurrentProcessId());
    const fs::path roaming = fs::path(::_wgetenv(L"APPDATA"));
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(roaming / platform::pathOf(name), ignored);
    }
};

TEST_F(WinDataFolder, IsTheProgramsFolderInAppDataMadeIfMissing) {
    ASSERT_FALSE(roaming.empty());
    for (int again = 0; again < 2; ++again) {
        const platform::DataFolder data = platform::userDataFolder(name);
        ASSERT_TRUE(data) << data.error;
        EXPECT_EQ(data.folder, roaming / platform::pathOf(name));
        EXPECT_TRUE(fs::is_directory(data.folder));
        EXPECT_EQ(platform::textOf(data.folder.filename()), name);
    }
}

TEST_F(WinDataFolder, AFileInTheWayIsAnErrorInThePlayersWords) {
    const fs::path inWay = roaming / platform::pathOf(name);
    wintest::writeFile(inWay, "not a folder");
    const platform::DataFolder data = platform::userDataFolder(name);
    EXPECT_FALSE(data);
    EXPECT_TRUE(data.folder.empty());
    EXPECT_EQ(data.error.rfind("cannot make the folder " + platform::textOf(inWay) + ": ", 0), 0u)
        << data.error;
    EXPECT_EQ(wintest::readFile(inWay), "not a folder");
}

TEST_F(WinDataFolder, MakesEveryMissingFolderOnTheWay) {
    const std::string nested = name + "\\inner\\" + std::string(wintest::kPlayersFolder);
    const platform::DataFolder data = platform::userDataFolder(nested);
    ASSERT_TRUE(data) << data.error;
    EXPECT_TRUE(fs::is_directory(roaming / platform::pathOf(nested)));
}

} // namespace

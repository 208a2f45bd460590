// The system's errors as the player reads them: the system's words in the
// game's text (UTF-8, whatever the language and code page), ready to follow
// a colon, and equal to the conditions the save tests for.
#include "backends/win32/platform/Win32Error.h"
#include "engine/toolkit/CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

bool wholeUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = 0;
        if (tk::decodeUtf8(std::string_view(text).substr(at), n) == U'\uFFFD') return false;
        at += n;
    }
    return true;
}

TEST(WinErrorMessage, TheSystemsWordsInTheGamesText) {
    const struct {
        DWORD error;
        std::optional<std::errc> condition;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
        {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
        {ERROR_ACCESS_DENIED, std::errc::permission_denied},
        {ERROR_FILE_EXISTS, std::errc::file_exists},
        {ERROR_ALREADY_EXISTS, std::errc::file_exists},
        {ERROR_DISK_FULL, std::errc::no_space_on_device},
        {ERROR_NOT_ENOUGH_MEMORY, std::errc::not_enough_memory},
        {ERROR_TOO_MANY_OPEN_FILES, std::errc::too_many_files_open},
        // Another program holds the file: busy, which passes, and never
        // the refusal of a file this user may not touch.
        {ERROR_SHARING_VIOLATION, std::errc::device_or_resource_busy},
        {ERROR_LOCK_VIOLATION, std::errc::device_or_resource_busy},
    };
    for (const auto& c : cases) {
        const std::error_code error = platform::win32Error(c.error);
        const std::string said = error.message();
        EXPECT_FALSE(said.empty()) << c.error;
        EXPECT_TRUE(wholeUtf8(said)) << c.error << ": " << said;
        if (said.empty()) continue;
        EXPECT_EQ(std::string(".\r\n ").find(said.back()), std::string::npos)
            << c.error << " ends in a stop or a line's end: [" << said << "]";
        if (c.condition) {
            EXPECT_EQ(error, *c.condition) << c.error << ": " << said;
        }
    }
}

} // namespace

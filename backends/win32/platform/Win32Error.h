// The system's errors as error codes, and the brief wait on a file another
// program holds (an antivirus scanning it, an editor with it open).
#pragma once

#include <functional>
#include <system_error>

#include <windows.h>

namespace platform {

// The Win32 error as an error code. Its message is the system's own words in
// the player's language, as the game's text (UTF-8): the C++ library's
// system category gives them in the code page of the day instead. It
// compares equal to the std::errc it stands for, as the system category does.
std::error_code win32Error(DWORD error);
std::error_code lastError();

// Whether the error says another program holds the file open and shuts us
// out: shared without us, or locked. Such an error compares equal to
// std::errc::device_or_resource_busy.
bool held(DWORD error);

// Whether the error says another program has the file for now: held, or
// deleted but still open (or a refusal that may be either).
bool busy(DWORD error);

// Tries step until it succeeds, fails for another reason, or in small waits
// about three seconds have gone by for a file that was held, one for another
// busy one; GetLastError then holds the step's own error.
bool retrying(const std::function<bool()>& step);
HANDLE openRetrying(const std::function<HANDLE()>& open);

} // namespace platform

// The game's text (UTF-8) and the system's (UTF-16), by the system's own
// conversion: what one cannot spell becomes U+FFFD, and nothing throws.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string utf8(std::wstring_view text);
std::wstring utf16(std::string_view text);

} // namespace platform

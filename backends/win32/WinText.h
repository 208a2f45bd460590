#pragma once
// Text between the game and Windows: the game's strings are UTF-8, the
// system's wide calls take UTF-16.
#include <string>
#include <string_view>

namespace tk::win32 {

// UTF-8 as UTF-16. Bytes that are no UTF-8 (a library's message in the
// system's own code page) are read in that code page instead.
std::wstring widen(std::string_view text);
// UTF-16 as UTF-8; a lone half of a pair becomes U+FFFD.
std::string narrow(std::wstring_view text);
// The system's words for an error number, on one line.
std::string systemMessage(unsigned long error);

} // namespace tk::win32

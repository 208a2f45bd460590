// The high-score file holds 8-bit text in the Windows-1252 code page; the game
// keeps its text in UTF-8. These convert at the file's edge.
#pragma once

#include <string>
#include <string_view>

namespace scores {

// Whether one typed character, in UTF-8, can be stored in the file as one byte.
// Control characters are not text and are never held.
bool codePageHolds(std::string_view utf8Char);

// Each byte of the file as the character it stands for. The five bytes the code
// page leaves unassigned read as the control characters of the same number, as
// the system does, so every file reads back to its own bytes.
std::string fromCodePage(std::string_view bytes);

// The text as the file's bytes. A character the code page cannot hold becomes
// "?", and so does a broken UTF-8 sequence.
std::string toCodePage(std::string_view utf8);

} // namespace scores

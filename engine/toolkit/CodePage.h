// The Windows-1252 code page: the 8-bit text of the high-score file and the
// repertoire of the glyph sheets. Text inside the program is UTF-8; these
// convert at the edges.
#pragma once

#include <string>
#include <string_view>

namespace tk {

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

// Appends one character as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Decodes one character at the front of UTF-8 text and gives its length in n.
// A broken or overlong sequence gives U+FFFD and a length of 1.
char32_t decodeUtf8(std::string_view text, std::size_t& n);

// The code page's byte for a character, or -1 where it has none. The five
// unassigned bytes stand for the control characters of the same number.
int codePageByteOf(char32_t c);

} // namespace tk

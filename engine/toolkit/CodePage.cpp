/*
 * Converts between UTF-8 and single bytes by way of code points. fromCodePage maps each byte with
 * charOfByte and writes it with appendUtf8; toCodePage goes back through decodeUtf8 and
 * codePageByteOf. Both directions share the kHighHalf table, so every byte survives the round
 * trip.
 */
#include "engine/toolkit/CodePage.h"

#include <array>
#include <cstdint>

namespace tk {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1 and maps to itself.
// Zero marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHighHalf = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

char32_t charOfByte(unsigned char b) {
    if (b < 0x80 || b >= 0xA0) return b;
    const char16_t c = kHighHalf[b - 0x80];
    // Byte 0x80 gives 0x20AC, while the unassigned 0x81 gives 0x81.
    return c != 0 ? c : b;
}

} // namespace

int codePageByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] == c || (kHighHalf[i] == 0 && c == 0x80 + i))
            return static_cast<int>(0x80 + i);
    return -1;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example, 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t decodeUtf8(std::string_view text, std::size_t& n) {
    // Set before any check, so each failure moves the caller on by one byte. Empty text gives 1
    // too, so a caller must test for the end itself.
    n = 1;
    if (text.empty()) return kReplacement;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return lead;
    std::size_t length;
    char32_t c;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07;
    } else {
        return kReplacement;
    }
    if (text.size() < length) return kReplacement;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length and refuses overlong forms: C0 80 decodes to 0, below the 0x80
    // that two bytes must reach. Surrogates are refused as well.
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    n = length;
    return c;
}

bool codePageHolds(std::string_view utf8Char) {
    std::size_t n = 0;
    const char32_t c = decodeUtf8(utf8Char, n);
    // The length check turns away both empty text, where n is 1, and more than one character.
    if (n != utf8Char.size() || c == kReplacement) return false;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    return codePageByteOf(c) >= 0;
}

std::string fromCodePage(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) appendUtf8(out, charOfByte(static_cast<unsigned char>(b)));
    return out;
}

std::string toCodePage(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        std::size_t n = 0;
        const char32_t c = decodeUtf8(utf8, n);
        const int b = c == kReplacement ? -1 : codePageByteOf(c);
        out += b >= 0 ? static_cast<char>(b) : '?';
        // A broken sequence is passed one byte at a time, so a cut-off E2 82 becomes two question
        // marks.
        utf8.remove_prefix(n);
    }
    return out;
}

} // namespace tk

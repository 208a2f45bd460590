#pragma once
#include "engine/toolkit/Picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tk {

// The four kinds of face the screen asks for. Each face, size and style has
// a glyph sheet of its own, drawn once by tools/fonts from Debian's fonts.
enum class Face { Sans, Rounded, Script, Fixed };

struct FontSpec {
    Face face = Face::Sans;
    int size = 11; // character height in pixels
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
    auto key() const { return std::tuple(int(face), size, bold, italic); }
};

struct TextSize {
    int width = 0, height = 0;
};

// The name of a font's sheet among the embedded files, without its ending:
// "fonts/rounded-19-bold" is fonts/rounded-19-bold.png and .txt.
std::string sheetName(const FontSpec& font);

// The Windows-1252 byte for the character at the front of UTF-8 text, and
// how many bytes it takes. A character the code page lacks, a control
// character or a broken sequence gives '?'.
unsigned char codePageByte(std::string_view text, std::size_t& length);

// The embedded files the sheets are read from: the bytes of a file by its
// path ("fonts/sans-11.txt", "fonts/sans-11.pixels"), empty when there is
// none. The bytes must outlive the library: the coverage is read in place.
using SheetFiles = std::function<std::span<const unsigned char>(std::string_view path)>;

class FontLibrary;

// The last text drawn by a control, kept so that an unchanged text is not
// rendered again at every frame.
class TextCache {
  public:
    const Picture& get(FontLibrary& fonts, const FontSpec& wanted, std::string_view text);

  private:
    std::string text_;
    FontSpec wanted_;
    bool valid_ = false;
    Picture picture_;
};

// Lays out and draws text from the glyph sheets. A sheet's metrics are read
// on the first use of its font, its picture on the first text drawn in it;
// both are kept for the run. One per application.
class FontLibrary {
  public:
    explicit FontLibrary(SheetFiles files);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The box the text is drawn in; an empty text is one line high.
    // Throws std::runtime_error when the font has no sheet.
    TextSize measure(const FontSpec& wanted, std::string_view text);
    // A coverage mask of the text: alpha in the top byte, white elsewhere.
    Picture render(const FontSpec& wanted, std::string_view text);

  private:
    struct Sheet;
    Sheet& sheet(const FontSpec& wanted, bool withPicture);
    SheetFiles files_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

} // namespace tk

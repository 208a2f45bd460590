#pragma once
#include "toolkit/Picture.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace tk {

// The four kinds of face the screen asks for; each is found through
// fontconfig by the names of faces that Debian ships.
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

// Opens faces on first use and keeps them for the run. One per application.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    TextSize measure(const FontSpec& wanted, std::string_view text);
    // A coverage mask of the text: alpha in the top byte, white elsewhere.
    Picture render(const FontSpec& wanted, std::string_view text);
    // The file that was found for a wanted (for tests and the log).
    std::string fileFor(const FontSpec& wanted);

  private:
    TTF_Font* font(const FontSpec& wanted);
    std::map<std::tuple<int, int, bool, bool>, TTF_Font*> open_;
    std::map<std::tuple<int, bool, bool>, std::string> files_;
};

} // namespace tk

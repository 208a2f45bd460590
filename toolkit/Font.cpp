/*
 * Finds font files through fontconfig, opens them with SDL_ttf and turns text into coverage masks.
 * measure and render get an open face from font, which on first use asks fileFor for a file;
 * fileFor tries the families for that kind of face through matchFile. Files are cached by face,
 * bold and italic, open fonts by size as well, so a new size needs no new search. TextCache keeps
 * one finished picture on top of that.
 */
#include "toolkit/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <stdexcept>

namespace tk {

namespace {

// Stand-ins from Debian's font packages, best first; DejaVu Sans is the
// last resort for every kind, so the game still runs with a face missing.
const char* const* familiesFor(Face f) {
    // The nullptr at the end of each list stops the loop in fileFor.
    static constexpr const char* sans[] = {"Liberation Sans", "DejaVu Sans", nullptr};
    static constexpr const char* rounded[] = {"Comic Neue", "DejaVu Sans", nullptr};
    static constexpr const char* script[] = {"Kaushan Script", "DejaVu Sans", nullptr};
    static constexpr const char* fixed[] = {"Liberation Mono", "DejaVu Sans Mono", "DejaVu Sans",
                                            nullptr};
    switch (f) {
    case Face::Sans:
        return sans;
    case Face::Rounded:
        return rounded;
    case Face::Script:
        return script;
    case Face::Fixed:
        return fixed;
    }
    return sans;
}

// fontconfig answers with its closest font even when the family is not installed, so exactFamily
// tells a real find from a substitute. The strings belong to the matched pattern and are copied or
// compared before it is destroyed.
std::string matchFile(const char* family, bool bold, bool italic, bool& exactFamily) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    std::string file;
    exactFamily = false;
    if (m) {
        FcChar8* f = nullptr;
        FcChar8* fam = nullptr;
        if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch)
            file = reinterpret_cast<char*>(f);
        if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch)
            exactFamily = std::string_view(reinterpret_cast<char*>(fam)) == family;
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return file;
}

} // namespace

const Picture& TextCache::get(FontLibrary& fonts, const FontSpec& wanted, std::string_view text) {
    if (!valid_ || wanted != wanted_ || text != text_) {
        // Rendering comes first, so if it throws, the old entry stays whole and the next call
        // tries again. The returned reference shows the new text after a later call with other
        // text.
        picture_ = fonts.render(wanted, text);
        text_.assign(text);
        wanted_ = wanted;
        valid_ = true;
    }
    return picture_;
}

FontLibrary::FontLibrary() {
    if (!FcInit()) throw std::runtime_error("fontconfig could not be initialised");
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running.
    for (auto& [k, f] : open_) TTF_CloseFont(f);
    TTF_Quit();
}

std::string FontLibrary::fileFor(const FontSpec& wanted) {
    auto key = std::tuple(int(wanted.face), wanted.bold, wanted.italic);
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    std::string chosen;
    for (const char* const* fam = familiesFor(wanted.face); *fam; ++fam) {
        bool exact = false;
        std::string file = matchFile(*fam, wanted.bold, wanted.italic, exact);
        if (exact && !file.empty()) {
            chosen = file;
            break;
        }
        // Remembers the first substitute in case no family matches exactly. If Kaushan Script is
        // missing, its substitute is noted here, but an installed DejaVu Sans still replaces it in
        // the next round.
        if (chosen.empty()) chosen = file;
    }
    files_[key] = chosen;
    return chosen;
}

TTF_Font* FontLibrary::font(const FontSpec& wanted) {
    auto key = wanted.key();
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    std::string file = fileFor(wanted);
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), wanted.size);
    if (!f)
        throw std::runtime_error("no usable font for the screen (is fonts-dejavu-core installed?)");
    // Where fontconfig had no bold or italic file, let SDL_ttf fake it.
    int style = TTF_STYLE_NORMAL;
    const char* styleName = TTF_FontFaceStyleName(f);
    std::string sn = styleName ? styleName : "";
    // The style is state of the open font, so plain and bold need separate entries even when both
    // come from one file.
    if (wanted.bold && sn.find("Bold") == std::string::npos) style |= TTF_STYLE_BOLD;
    if (wanted.italic && sn.find("Italic") == std::string::npos &&
        sn.find("Oblique") == std::string::npos)
        style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(f, style);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    open_[key] = f;
    return f;
}

TextSize FontLibrary::measure(const FontSpec& wanted, std::string_view text) {
    TTF_Font* f = font(wanted);
    int w = 0, h = TTF_FontHeight(f);
    // Empty text keeps the line height with width 0, which the message box uses for its line
    // spacing. The copy supplies the terminating null that a string_view lacks.
    if (!text.empty()) TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    return {w, h};
}

Picture FontLibrary::render(const FontSpec& wanted, std::string_view text) {
    if (text.empty()) return {};
    TTF_Font* f = font(wanted);
    SDL_Surface* s =
        TTF_RenderUTF8_Blended(f, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    // Fixes the layout at 32 bits per pixel, so that rows can be copied as Pixel values.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return {};
    std::vector<Pixel> px(std::size_t(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are copied one at a time because the pitch may include padding: 5 pixels take 20
        // bytes, but a row may occupy more.
        auto* src = reinterpret_cast<const Pixel*>(static_cast<const unsigned char*>(argb->pixels) +
                                                   std::size_t(y) * argb->pitch);
        std::copy(src, src + argb->w, px.begin() + std::ptrdiff_t(y) * argb->w);
    }
    SDL_UnlockSurface(argb);
    int w = argb->w, h = argb->h;
    SDL_FreeSurface(argb);
    if (w <= 0 || h <= 0) return {};
    return Picture(w, h, std::move(px));
}

} // namespace tk

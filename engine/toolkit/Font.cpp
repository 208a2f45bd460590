/*
 * Turns UTF-8 text into coverage masks by way of Windows-1252 bytes and per-font glyph sheets.
 * measure and render both call sheet, which finds or parses the font's metrics and, for render
 * alone, also attaches the coverage pixels. Both then take the line's extent from Sheet::box, so
 * the measured size matches the drawn one. Sheet::layOut alone moves the pen, and box and render
 * hang their work on it. A sheet joins sheets_ only after its metrics pass every check, so later
 * code indexes it without checking again.
 */
#include "engine/toolkit/Font.h"

#include "engine/toolkit/CodePage.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tk {

namespace {

// Stands in for whatever can't be shown. Loading refuses a sheet without this glyph, so the
// fallback always has something to draw.
constexpr unsigned char kMissing = '?';

const char* faceName(Face f) {
    switch (f) {
    case Face::Sans:
        return "sans";
    case Face::Rounded:
        return "rounded";
    case Face::Script:
        return "script";
    case Face::Fixed:
        return "fixed";
    }
    return "sans";
}

// Plain division would round negative values towards zero and shift glyphs left of the origin by a
// pixel: -1 / 64 is 0, while this gives -(64 / 64) = -1. Exact multiples stay put: -64 gives -(127
// / 64) = -1.
int floorPixel(int v) { // 1/64 pixel to whole pixels, downwards
    return v >= 0 ? v / 64 : -((-v + 63) / 64);
}

} // namespace

std::string sheetName(const FontSpec& font) {
    std::string name = "fonts/";
    name += faceName(font.face);
    name += '-';
    name += std::to_string(font.size);
    if (font.bold) name += "-bold";
    if (font.italic) name += "-italic";
    return name;
}

unsigned char codePageByte(std::string_view text, std::size_t& length) {
    length = 1;
    if (text.empty()) return kMissing;
    const char32_t c = decodeUtf8(text, length);
    // Control characters and what the code page lacks have no glyph.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return kMissing;
    const int b = codePageByteOf(c);
    return b < 0 ? kMissing : static_cast<unsigned char>(b);
}

// ---- sheets --------------------------------------------------------------

struct FontLibrary::Sheet {
    // x and y locate the glyph in the sheet's picture. left is the whole-pixel offset from the
    // pen, top the height of its first row above the baseline, and advance the pen's step in 1/64
    // pixel.
    struct Glyph {
        int x = 0, y = 0, width = 0, rows = 0, left = 0, top = 0, advance = 0;
        bool present = false;
    };
    // adjust is in 1/64 pixel and is added to the pen before the second glyph is placed.
    struct Kern {
        unsigned char second;
        int adjust;
    };

    FontSpec font;
    std::string name;
    int ascent = 0, height = 0;
    std::array<Glyph, 256> glyphs;
    // The pairs that start with byte b are kerns[kernBegin[b] .. kernBegin[b + 1]),
    // sorted by their second byte.
    std::vector<Kern> kerns;
    std::array<std::uint32_t, 257> kernBegin{};
    // The sheet's coverage, one byte a pixel, read where the built-in sheet
    // lies once something is drawn.
    const unsigned char* coverage = nullptr;
    int coverageWidth = 0;
    bool pictureLoaded = false;

    const Glyph& glyph(unsigned char b) const {
        return glyphs[b].present ? glyphs[b] : glyphs[kMissing];
    }
    // Gives the byte rather than the glyph, so that kerning too goes by the character really
    // drawn.
    unsigned char shown(unsigned char b) const { return glyphs[b].present ? b : kMissing; }
    int kerning(unsigned char first, unsigned char second) const {
        // kernBegin has 257 entries so that first + 1 is still a valid index for byte 255.
        auto begin = kerns.begin() + kernBegin[first], end = kerns.begin() + kernBegin[first + 1];
        auto it = std::lower_bound(begin, end, second,
                                   [](const Kern& k, unsigned char s) { return k.second < s; });
        return it != end && it->second == second ? it->adjust : 0;
    }

    // Calls place(glyph, pen) for each character of a line, the pen in 1/64
    // pixel, and gives the pen's end.
    template <class Place> int layOut(std::string_view text, Place&& place) const {
        int pen = 0;
        // The first character has no left neighbour, and previous = 0 would otherwise be looked up
        // as a real byte.
        bool first = true;
        unsigned char previous = 0;
        while (!text.empty()) {
            std::size_t n = 1;
            const unsigned char b = shown(codePageByte(text, n));
            text.remove_prefix(n);
            if (!first) pen += kerning(previous, b);
            const Glyph& g = glyphs[b];
            // The pen keeps its fraction from glyph to glyph; callers round a copy, so rounding
            // errors don't add up along the line.
            place(g, pen);
            pen += g.advance;
            previous = b;
            first = false;
        }
        return pen;
    }

    // The box of a line as the glyphs reach: x from minX to maxX, y from
    // minY to maxY, the baseline at ascent; at least a line high.
    struct Box {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    Box box(std::string_view text) const {
        // Starting from zero keeps the origin and the full line height inside the box. A glyph
        // with left = -2 at pen 0 makes minX -2, which render later subtracts so that its first
        // column lands at 0.
        Box b{0, 0, 0, height};
        const int end = layOut(text, [&](const Glyph& g, int pen) {
            const int x = floorPixel(pen) + g.left, y = ascent - g.top;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x + g.width);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y + g.rows);
        });
        // The pen's end counts as well, so trailing spaces widen the box though they may have no
        // pixels.
        b.maxX = std::max(b.maxX, floorPixel(end));
        return b;
    }
};

namespace {

[[noreturn]] void bad(const std::string& file, int line, const char* what) {
    throw std::runtime_error("glyph sheet " + file + ", line " + std::to_string(line) + ": " +
                             what);
}

// The whole numbers of one line after its keyword: decimal, an optional
// minus, at most nine digits. Read by hand, as the sheets hold tens of
// thousands of them and start-up waits for them.
int numbers(std::string_view rest, int* out, int count) {
    int n = 0;
    const char* p = rest.data();
    const char* const end = p + rest.size();
    while (p != end) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // More numbers than the record has fields is an error, and the check also keeps writes
        // inside out.
        if (n == count) return -1;
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* const first = p;
        int v = 0;
        while (p != end && *p >= '0' && *p <= '9' && p - first < 9) v = v * 10 + (*p++ - '0');
        // Nine digits always fit an int. A tenth digit is left unread and fails here as a
        // character that isn't a space, as does a minus with no digits.
        if (p == first || (p != end && *p != ' ')) return -1;
        out[n++] = negative ? -v : v;
    }
    return n;
}

bool inByte(int v) {
    return v >= 0 && v <= 0xFF;
}

} // namespace

FontLibrary::FontLibrary(SheetFiles files) : files_(std::move(files)) {}

FontLibrary::~FontLibrary() = default;

// The returned reference stays good when more sheets are loaded, since the vector holds pointers
// and sheets are not removed. A parse that throws leaves nothing in sheets_, so the next call
// reads the file again.
FontLibrary::Sheet& FontLibrary::sheet(const FontSpec& wanted, bool withPicture) {
    Sheet* found = nullptr;
    for (auto& s : sheets_)
        if (s->font == wanted) found = s.get();
    if (!found) {
        auto s = std::make_unique<Sheet>();
        s->font = wanted;
        s->name = sheetName(wanted);
        const std::string file = s->name + ".txt";
        const auto bytes = files_(file);
        if (bytes.empty())
            throw std::runtime_error("no glyph sheet " + file + " (tools/fonts makes it)");
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Pairs come sorted by their first byte, then their second: read as
        // they stand, with no sorting at start-up.
        int lastPair = -1;
        int lineNo = 0;
        while (!text.empty()) {
            ++lineNo;
            const auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // The last line may lack its newline; npos then consumes the rest and ends the loop.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (lineNo == 1) {
                if (line != "vindle glyph sheet 1") bad(file, lineNo, "not a glyph sheet");
                continue;
            }
            const auto space = line.find(' ');
            const std::string_view key = line.substr(0, space);
            const std::string_view rest =
                space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
            // Eight is the longest record, a glyph's.
            int v[8];
            if (line.empty() || line.front() == '#' || key == "face" || key == "size") {
                continue;
            } else if (key == "ascent" || key == "height") {
                if (numbers(rest, v, 1) != 1 || v[0] <= 0) bad(file, lineNo, "bad line metric");
                (key == "ascent" ? s->ascent : s->height) = v[0];
            } else if (key == "g") {
                // Position and size must not be negative, as render uses them as offsets and
                // counts. left, top and advance may be.
                if (numbers(rest, v, 8) != 8 || !inByte(v[0]) || v[1] < 0 || v[2] < 0 || v[3] < 0 ||
                    v[4] < 0)
                    bad(file, lineNo, "bad glyph");
                s->glyphs[v[0]] = {v[1], v[2], v[3], v[4], v[5], v[6], v[7], true};
            } else if (key == "k") {
                if (numbers(rest, v, 3) != 3 || !inByte(v[0]) || !inByte(v[1]))
                    bad(file, lineNo, "bad kerning pair");
                // Both bytes form one rising number, so duplicates are refused too. Starting from
                // -1 lets the pair 0, 0 through. The binary search in kerning depends on this
                // order.
                if (v[0] * 256 + v[1] <= lastPair) bad(file, lineNo, "kerning pair out of order");
                lastPair = v[0] * 256 + v[1];
                s->kerns.push_back({static_cast<unsigned char>(v[1]), v[2]});
                // For now this counts the pairs of byte v[0], one slot ahead; the running sum
                // after the loop turns counts into start positions.
                ++s->kernBegin[std::size_t(v[0]) + 1];
            } else {
                bad(file, lineNo, "unknown record");
            }
        }
        if (lineNo == 0) bad(file, 1, "not a glyph sheet");
        if (s->ascent == 0 || s->height == 0) bad(file, lineNo, "no ascent or height");
        if (!s->glyphs[kMissing].present) bad(file, lineNo, "no '?' to stand in for others");
        // With two pairs for byte 65 and one for byte 70, slots 66 and 71 hold 2 and 1. Summed,
        // slot 65 is 0, slots 66 to 70 are 2 and slot 71 is 3, so 65 owns [0, 2) and 70 owns [2,
        // 3).
        for (std::size_t b = 1; b < s->kernBegin.size(); ++b)
            s->kernBegin[b] += s->kernBegin[b - 1];
        sheets_.push_back(std::move(s));
        found = sheets_.back().get();
    }
    // Done apart from the metrics, so measuring never needs the picture. pictureLoaded is set
    // last: after a failure the metrics remain and the next render tries again.
    if (withPicture && !found->pictureLoaded) {
        // The build's pixel form of the grey sheet: "VPIX", width, height, 256
        // colours (the greys in order), then one coverage byte a pixel.
        const std::string file = found->name + ".pixels";
        const auto bytes = files_(file);
        if (bytes.empty()) throw std::runtime_error("no glyph sheet " + file);
        PixelForm form;
        try {
            form = readPixelForm(bytes);
        } catch (const std::runtime_error&) {
            throw std::runtime_error("glyph sheet " + file + ": not a sheet of greys");
        }
        bool greys = form.colours == 256;
        // Entry i must be the grey i, because render uses the pixel's index directly as its
        // coverage.
        for (std::size_t i = 0; greys && i < 256; ++i) {
            const unsigned char* c = form.palette + 4 * i;
            greys = c[0] == i && c[1] == i && c[2] == i;
        }
        if (!greys) throw std::runtime_error("glyph sheet " + file + ": not a sheet of greys");
        const int w = form.width, h = form.height;
        // render copies rows without bounds checks and relies on this one. The sums can't
        // overflow, as each term has at most nine digits.
        for (const auto& g : found->glyphs)
            if (g.present && (g.x + g.width > w || g.y + g.rows > h))
                throw std::runtime_error("glyph sheet " + file + ": a glyph lies outside it");
        found->coverage = form.pixels;
        found->coverageWidth = w;
        found->pictureLoaded = true;
    }
    return *found;
}

// ---- text ----------------------------------------------------------------

const Picture& TextCache::get(FontLibrary& fonts, const FontSpec& wanted, std::string_view text) {
    if (!valid_ || wanted != wanted_ || text != text_) {
        // Rendering comes first: if it throws, the old text, font and picture still belong
        // together.
        picture_ = fonts.render(wanted, text);
        text_.assign(text);
        wanted_ = wanted;
        valid_ = true;
    }
    return picture_;
}

TextSize FontLibrary::measure(const FontSpec& wanted, std::string_view text) {
    const Sheet& s = sheet(wanted, false);
    if (text.empty()) return {0, s.height};
    const Sheet::Box b = s.box(text);
    return {b.maxX - b.minX, b.maxY - b.minY};
}

Picture FontLibrary::render(const FontSpec& wanted, std::string_view text) {
    if (text.empty()) return {};
    const Sheet& s = sheet(wanted, true);
    const Sheet::Box b = s.box(text);
    // The box may begin left of or above the origin, so its size is a difference, not just the
    // maximum.
    const int w = b.maxX - b.minX, h = b.maxY - b.minY;
    if (w <= 0 || h <= 0) return {};
    // White with zero alpha: or-ing coverage into the top byte leaves the colour bits alone.
    std::vector<Pixel> px(std::size_t(w) * h, 0x00FFFFFFu);
    s.layOut(text, [&](const Sheet::Glyph& g, int pen) {
        // Subtracting the box's minimum makes every offset zero or more, and the same box sized
        // px, so each glyph fits inside it.
        const int ox = floorPixel(pen) + g.left - b.minX, oy = s.ascent - g.top - b.minY;
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* src =
                s.coverage + std::size_t(g.y + y) * s.coverageWidth + std::size_t(g.x);
            Pixel* dst = px.data() + std::size_t(oy + y) * w + ox;
            // Where two glyphs touch, their coverage is or-ed, as it always was.
            for (int x = 0; x < g.width; ++x) dst[x] |= Pixel(src[x]) << 24;
        }
    });
    return Picture(w, h, std::move(px));
}

} // namespace tk

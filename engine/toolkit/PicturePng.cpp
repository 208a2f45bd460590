// PNG files, read and written with Debian's header-only stb, compiled here
// and nowhere else. The game itself draws from the built-in pixel form.
#include "engine/toolkit/Picture.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <climits>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace tk {

// Decodes from memory to four bytes a pixel, whatever channels the PNG has, then passes each pixel
// through shown(), as fromForm() does, so both readers treat alpha alike.
Picture Picture::fromPng(std::span<const unsigned char> bytes) {
    // The decoder takes its length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > std::size_t(INT_MAX))
        throw std::runtime_error("cannot read picture: too large");
    int w = 0, h = 0, channels = 0;
    // Owning the decoder's buffer here frees it on every way out, including a throw while the
    // pixels are copied.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4),
        stbi_image_free);
    if (!rgba)
        throw std::runtime_error(std::string("cannot read picture: ") + stbi_failure_reason());
    const std::size_t n = std::size_t(w) * h;
    std::vector<Pixel> px(n);
    const stbi_uc* s = rgba.get();
    for (std::size_t i = 0; i < n; ++i, s += 4) px[i] = shown(s);
    return Picture(w, h, std::move(px));
}

// Encodes the whole PNG in memory first, so a failed encoding leaves an existing file at path
// untouched.
void Picture::savePng(const std::string& path) const {
    if (empty()) throw std::runtime_error("cannot save an empty picture");
    std::vector<unsigned char> rgba;
    rgba.reserve(std::size_t(width()) * height() * 4);
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            // at() reads indexed and plain pictures alike, so no separate palette case is needed.
            const Pixel p = at(x, y);
            // A pixel holds alpha in its top byte, then red, green and blue; PNG wants red first.
            // 0xFF102030 becomes 16, 32, 48, 255.
            rgba.push_back(static_cast<unsigned char>(p >> 16));
            rgba.push_back(static_cast<unsigned char>(p >> 8));
            rgba.push_back(static_cast<unsigned char>(p));
            rgba.push_back(static_cast<unsigned char>(p >> 24));
        }
    std::vector<unsigned char> png;
    // Captures nothing, so that it converts to the plain function pointer the encoder expects; the
    // target vector comes in through the first argument.
    auto append = [](void* to, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(to);
        out->insert(out->end(), static_cast<unsigned char*>(data),
                    static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, width(), height(), 4, rgba.data(), width() * 4))
        throw std::runtime_error("cannot encode " + path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Closing flushes what is still buffered, so the check after it also catches a write that
    // fails only then.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace tk

/*
 * Builds pictures from raw pixels or from the built-in pixel form. readPixelForm() checks the
 * header and length and points into the caller's bytes; fromForm() then turns those into pixels
 * or, for large lasting pictures with a palette, keeps the index bytes in place. Either way the
 * result is one shared block of data that is not altered afterwards.
 */
#include "engine/toolkit/Picture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tk {

namespace {

// Put together byte by byte, so the result does not depend on the machine's byte order: 0x40, 0x01
// gives 320.
unsigned readU16(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

} // namespace

Picture::Picture(int width, int height, std::vector<Pixel> pixels) {
    // A zero size is refused too, so a picture with data has a bottom-left pixel to take the key
    // from.
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * height)
        throw std::invalid_argument("picture size does not match its pixels");
    auto d = std::make_shared<Data>();
    d->width = width;
    d->height = height;
    d->key = pixels[std::size_t(height - 1) * width];
    d->solid = std::all_of(pixels.begin(), pixels.end(), [](Pixel p) { return (p >> 24) == 0xFF; });
    d->pixels = std::move(pixels);
    data_ = std::move(d);
}

Pixel Picture::shown(const unsigned char* rgba) {
    const Pixel rgb = Pixel(rgba[0]) << 16 | Pixel(rgba[1]) << 8 | rgba[2];
    // With colour bytes 16, 32, 48, alpha 128 gives 0xFF102030 and alpha 0 gives 0x00102030.
    return rgba[3] == 0 ? rgb : rgb | 0xFF000000u;
}

Picture Picture::filled(int width, int height, Color c) {
    return Picture(width, height, std::vector<Pixel>(std::size_t(width) * height, c.pixel()));
}

PixelForm readPixelForm(std::span<const unsigned char> bytes) {
    constexpr std::size_t kHead = 12;
    if (bytes.size() < kHead || std::memcmp(bytes.data(), "VPIX", 4) != 0)
        throw std::runtime_error("cannot read picture: not in the built-in pixel form");
    const unsigned char* p = bytes.data();
    PixelForm form;
    form.width = int(readU16(p + 4));
    form.height = int(readU16(p + 6));
    form.colours = readU16(p + 8);
    const std::size_t n = std::size_t(form.width) * form.height;
    // A 4 x 2 picture with 3 colours takes 12 + 12 + 8 = 32 bytes; without a palette it takes 12 +
    // 32 = 44.
    const std::size_t expected = kHead + (form.colours ? 4 * form.colours + n : 4 * n);
    if (form.colours > 256 || bytes.size() != expected)
        throw std::runtime_error("cannot read picture: the pixel form has the wrong length");
    form.palette = p + kHead;
    form.pixels = form.palette + 4 * form.colours;
    return form;
}

Picture Picture::fromPixels(std::span<const unsigned char> bytes) {
    return fromForm(bytes, false);
}

Picture Picture::fromLastingPixels(std::span<const unsigned char> bytes) {
    return fromForm(bytes, true);
}

Picture Picture::fromForm(std::span<const unsigned char> bytes, bool lasting) {
    const PixelForm form = readPixelForm(bytes);
    const int w = form.width, h = form.height;
    const unsigned colours = form.colours;
    const std::size_t n = std::size_t(w) * h;
    const unsigned char* src = form.pixels;
    if (colours == 0) {
        std::vector<Pixel> px(n);
        for (std::size_t i = 0; i < n; ++i, src += 4) px[i] = shown(src);
        return Picture(w, h, std::move(px));
    }
    // Sized for every possible index byte, whatever the palette's real length; indices past that
    // length are refused below, before a colour is looked up.
    std::vector<Pixel> palette(256);
    for (unsigned c = 0; c < colours; ++c) palette[c] = shown(form.palette + 4 * c);
    bool used[256] = {};
    for (std::size_t i = 0; i < n; ++i) used[src[i]] = true;
    for (unsigned c = colours; c < 256; ++c)
        if (used[c])
            throw std::runtime_error("cannot read picture: a pixel is outside its palette");
    // A 256 x 256 picture just reaches this size. The index bytes are borrowed, not copied, so
    // they must outlive every copy of the picture.
    if (lasting && n >= kIndexedFrom) {
        auto d = std::make_shared<Data>();
        d->width = w;
        d->height = h;
        d->solid = true;
        // Only colours that some pixel uses count: a clear palette entry nobody refers to leaves
        // the picture solid.
        for (unsigned c = 0; c < colours; ++c)
            if (used[c] && (palette[c] >> 24) != 0xFF) d->solid = false;
        d->key = palette[src[std::size_t(h - 1) * w]];
        d->indices = src;
        d->palette = std::move(palette);
        Picture picture;
        picture.data_ = std::move(d);
        return picture;
    }
    std::vector<Pixel> px(n);
    for (std::size_t i = 0; i < n; ++i) px[i] = palette[src[i]];
    return Picture(w, h, std::move(px));
}

} // namespace tk

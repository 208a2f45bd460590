#pragma once
#include "engine/toolkit/Color.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tk {

// The parts of the build's pixel form (see Picture::fromPixels), checked for
// its tag and its length; the bytes stay where they lie.
struct PixelForm {
    int width = 0, height = 0;
    unsigned colours = 0;                   // 0: RGBA a pixel, no palette
    const unsigned char* palette = nullptr; // RGBA a colour
    const unsigned char* pixels = nullptr;  // an index a pixel, or RGBA
};
// Throws std::runtime_error on bytes that are not a whole pixel form.
PixelForm readPixelForm(std::span<const unsigned char> bytes);

// An owned pixel image. Pictures never change once made, so a copy shares
// the pixels: assigning a picture to a sprite costs no allocation, yet
// behaves like a copy because nobody can alter the source through it.
class Picture {
  public:
    Picture() = default;
    Picture(int width, int height, std::vector<Pixel> pixels);
    static Picture filled(int width, int height, Color c);
    // Decodes PNG bytes; throws std::runtime_error on a bad file.
    static Picture fromPng(std::span<const unsigned char> bytes);
    // Reads the pixel form the build makes of a PNG (assets/embed.py):
    // "VPIX"; width, height and palette size as 16-bit little-endian
    // numbers; two zero bytes; the palette as RGBA; then an index byte a
    // pixel, or RGBA a pixel when there is no palette. The same pixels as
    // fromPng of the PNG; throws std::runtime_error on a bad form.
    static Picture fromPixels(std::span<const unsigned char> bytes);
    // The same for bytes that live as long as the program (the built-in
    // pictures): a large picture with a palette keeps its index bytes where
    // they lie and is drawn through its palette, a quarter of the memory.
    static Picture fromLastingPixels(std::span<const unsigned char> bytes);
    // Pictures at least this large are kept by palette index.
    static constexpr std::size_t kIndexedFrom = 1 << 16;

    int width() const { return data_ ? data_->width : 0; }
    int height() const { return data_ ? data_->height : 0; }
    bool empty() const { return !data_; }
    Pixel at(int x, int y) const {
        const std::size_t i = std::size_t(y) * data_->width + x;
        return data_->indices ? data_->palette[data_->indices[i]] : data_->pixels[i];
    }
    // A picture kept by palette index has index rows and a palette; any
    // other has rows of pixels.
    bool indexed() const { return data_ && data_->indices; }
    const Pixel* row(int y) const { return data_->pixels.data() + std::size_t(y) * data_->width; }
    const std::uint8_t* indexRow(int y) const {
        return data_->indices + std::size_t(y) * data_->width;
    }
    const Pixel* palette() const { return data_->palette.data(); }
    // The left-out colour of a transparent drawing: the bottom-left pixel.
    Pixel keyPixel() const { return data_ ? data_->key : 0; }
    // Every pixel solid: drawing it opaque is a plain copy of each row.
    bool solid() const { return data_ && data_->solid; }
    bool sameAs(const Picture& o) const { return data_ == o.data_; }
    // What every copy of this picture shares, and no other picture: a key to
    // look a picture up by (nullptr for the empty one).
    const void* identity() const { return data_.get(); }

    void savePng(const std::string& path) const;

  private:
    // The rule of both readers: pictures are drawn opaque or colour-keyed,
    // so a fully clear pixel keeps its colour with alpha 0 and every other
    // pixel is made solid.
    static Pixel shown(const unsigned char* rgba);

    struct Data {
        int width = 0, height = 0;
        Pixel key = 0;
        bool solid = false;
        std::vector<Pixel> pixels;
        // Kept by palette index: borrowed lasting bytes and their colours.
        const std::uint8_t* indices = nullptr;
        std::vector<Pixel> palette;
    };
    static Picture fromForm(std::span<const unsigned char> bytes, bool lasting);
    std::shared_ptr<const Data> data_;
};

} // namespace tk

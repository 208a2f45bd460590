/*
 * Builds pictures from raw pixels, a single colour or PNG bytes, and writes them back out as PNG.
 * Both filled and fromPng end in the constructor, which checks the size and fills one shared Data
 * block, so the key pixel and the solid flag are worked out in one place. SDL surfaces live only
 * inside a call, and failures are reported by exceptions.
 */
#include "toolkit/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>

namespace tk {

Picture::Picture(int width, int height, std::vector<Pixel> pixels) {
    // The sign tests come first because a negative size cast to size_t would turn into a huge
    // count.
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * height)
        throw std::invalid_argument("picture size does not match its pixels");
    auto d = std::make_shared<Data>();
    d->width = width;
    d->height = height;
    // First pixel of the bottom row: in a 4 by 3 picture, index 2 * 4 = 8.
    d->key = pixels[std::size_t(height - 1) * width];
    d->solid = std::all_of(pixels.begin(), pixels.end(), [](Pixel p) { return (p >> 24) == 0xFF; });
    d->pixels = std::move(pixels);
    data_ = std::move(d);
}

Picture Picture::filled(int width, int height, Color c) {
    return Picture(width, height, std::vector<Pixel>(std::size_t(width) * height, c.pixel()));
}

Picture Picture::fromPng(std::span<const unsigned char> bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) throw std::runtime_error(SDL_GetError());
    // The 1 makes the loader close rw, on failure too.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) throw std::runtime_error(std::string("cannot read picture: ") + IMG_GetError());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) throw std::runtime_error(SDL_GetError());
    std::vector<Pixel> px(std::size_t(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by pitch, in bytes, as SDL may pad them; px has no padding.
        auto* src = reinterpret_cast<const Pixel*>(static_cast<const unsigned char*>(argb->pixels) +
                                                   std::size_t(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            // Pictures are drawn opaque or colour-keyed; a fully clear pixel
            // of an icon keeps its alpha, everything else is made solid.
            Pixel p = src[x];
            px[std::size_t(y) * argb->w + x] =
                (p >> 24) == 0 ? (p & 0x00FFFFFFu) : (p | 0xFF000000u);
        }
    }
    SDL_UnlockSurface(argb);
    int w = argb->w, h = argb->h;
    SDL_FreeSurface(argb);
    return Picture(w, h, std::move(px));
}

void Picture::savePng(const std::string& path) const {
    if (empty()) throw std::runtime_error("cannot save an empty picture");
    // The surface borrows the picture's pixels, so freeing it below leaves them in place.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(data_->pixels.data()), width(),
                                           height(), 32, width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error(SDL_GetError());
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

} // namespace tk

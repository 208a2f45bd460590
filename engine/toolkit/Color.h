#pragma once
#include <cstdint>

namespace tk {

// Pixels are 0xAARRGGBB; drawing surfaces are opaque (alpha 0xFF).
using Pixel = std::uint32_t;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr Pixel pixel() const { return 0xFF000000u | (Pixel(r) << 16) | (Pixel(g) << 8) | b; }
    static constexpr Color fromPixel(Pixel p) {
        return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
    }
    friend constexpr bool operator==(Color, Color) = default;
};

namespace colors {
inline constexpr Color black{0, 0, 0};
inline constexpr Color white{255, 255, 255};
inline constexpr Color grey{128, 128, 128};
inline constexpr Color green{0, 128, 0};
inline constexpr Color olive{128, 128, 0};
// The classic light grey of button and dialog faces, with its bevel shades.
inline constexpr Color face{192, 192, 192};
inline constexpr Color faceLight{255, 255, 255};
inline constexpr Color faceShadow{128, 128, 128};
inline constexpr Color faceDark{64, 64, 64};
inline constexpr Color text{0, 0, 0};
inline constexpr Color grayText{128, 128, 128};
} // namespace colors

} // namespace tk

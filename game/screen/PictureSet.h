#pragma once
#include "game/screen/PictureList.h"
#include "engine/toolkit/Picture.h"

#include <array>
#include <string_view>

namespace screen {

enum class Pic {
#define VINDLE_PIC_ENUM(name, w, h, key) name,
    VINDLE_PICTURES(VINDLE_PIC_ENUM)
#undef VINDLE_PIC_ENUM
        Count
};

struct PictureInfo {
    std::string_view name;
    int width, height;
    long key; // 0xRRGGBB, or -1 for opaque screen pictures
};

const PictureInfo& pictureInfo(Pic p);

// The named pictures, decoded once from the embedded PNG files. A sprite
// takes a picture by name: Image->setPicture(pictures[Pic::HuvudH]).
class PictureSet {
  public:
    // Throws std::runtime_error naming the picture that is missing or wrong.
    PictureSet();
    const tk::Picture& operator[](Pic p) const { return pics_[std::size_t(p)]; }
    // By name, e.g. "HuvudH"; throws std::out_of_range for an unknown name.
    const tk::Picture& byName(std::string_view name) const;

  private:
    std::array<tk::Picture, std::size_t(Pic::Count)> pics_;
};

} // namespace screen

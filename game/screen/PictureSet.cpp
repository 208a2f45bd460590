/*
 * Turns the built-in picture data into a set indexed by Pic. One macro list yields both the enum
 * and the table here, so the same number finds a picture's facts and its pixels. The constructor
 * goes through the table in order and throws at the first picture that is absent or has another
 * size than listed.
 */
#include "game/screen/PictureSet.h"

#include "assets/Assets.h"
#include "engine/platform/Memory.h"

#include <stdexcept>
#include <string>

namespace screen {

namespace {
constexpr PictureInfo kInfo[] = {
#define VINDLE_PIC_INFO(name, w, h, key) {#name, w, h, key},
    VINDLE_PICTURES(VINDLE_PIC_INFO)
#undef VINDLE_PIC_INFO
};
} // namespace

// Pic::Count is no picture: as an index it lies one past the end of the table.
const PictureInfo& pictureInfo(Pic p) {
    return kInfo[std::size_t(p)];
}

PictureSet::PictureSet() {
    for (std::size_t i = 0; i < pics_.size(); ++i) {
        const PictureInfo& info = kInfo[i];
        std::string file = "pictures/" + std::string(info.name) + ".pixels";
        auto bytes = assets::find(file);
        if (bytes.empty()) throw std::runtime_error("the picture " + file + " is not built in");
        pics_[i] = tk::Picture::fromLastingPixels(bytes);
        if (pics_[i].width() != info.width || pics_[i].height() != info.height)
            throw std::runtime_error("the picture " + file + " has the wrong size");
        // Read once: the built-in form need not stay in memory beside the
        // picture, unless the picture is drawn from it.
        if (!pics_[i].indexed()) platform::letGoOfPages(bytes.data(), bytes.size());
    }
}

// Searches from the start and compares names exactly, upper and lower case included.
const tk::Picture& PictureSet::byName(std::string_view name) const {
    for (std::size_t i = 0; i < pics_.size(); ++i)
        if (kInfo[i].name == name) return pics_[i];
    throw std::out_of_range("no picture named " + std::string(name));
}

} // namespace screen

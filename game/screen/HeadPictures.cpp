#include "game/screen/HeadPictures.h"

namespace screen {

const tk::Picture& headPicture(const PictureSet& pictures, std::int32_t dir, bool blue,
                               bool secondPhase) {
    // Rows: left, up, right, down. Columns: red, red 2, blue, blue 2.
    static constexpr Pic table[4][4] = {
        {Pic::HuvudV, Pic::HuvudV2, Pic::HuvudVB, Pic::HuvudVB2},
        {Pic::HuvudU, Pic::HuvudU2, Pic::HuvudUB, Pic::HuvudUB2},
        {Pic::HuvudH, Pic::HuvudH2, Pic::HuvudHB, Pic::HuvudHB2},
        {Pic::HuvudN, Pic::HuvudN2, Pic::HuvudNB, Pic::HuvudNB2},
    };
    return pictures[table[dir - 1][(blue ? 2 : 0) + (secondPhase ? 1 : 0)]];
}

} // namespace screen

// Which picture a head shows: by direction, colour set and animation phase.
#include "app/MainForm.h"

using screen::Pic;

const tk::Picture& TMainForm::headPicture(std::int32_t dir, bool blue, bool secondPhase) const {
    // Rows: left, up, right, down. Columns: red, red 2, blue, blue 2.
    static constexpr Pic table[4][4] = {
        {Pic::HuvudV, Pic::HuvudV2, Pic::HuvudVB, Pic::HuvudVB2},
        {Pic::HuvudU, Pic::HuvudU2, Pic::HuvudUB, Pic::HuvudUB2},
        {Pic::HuvudH, Pic::HuvudH2, Pic::HuvudHB, Pic::HuvudHB2},
        {Pic::HuvudN, Pic::HuvudN2, Pic::HuvudNB, Pic::HuvudNB2},
    };
    return pic(table[dir - 1][(blue ? 2 : 0) + (secondPhase ? 1 : 0)]);
}

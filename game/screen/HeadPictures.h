#pragma once
// Which picture a head shows: by direction, colour set and animation phase.
#include "game/screen/PictureSet.h"

#include <cstdint>

namespace screen {

const tk::Picture& headPicture(const PictureSet& pictures, std::int32_t dir, bool blue,
                               bool secondPhase);

} // namespace screen

#pragma once
// Each food's two pictures: the small fruit it starts with (also the banner
// fruit and the fruit worm's body) and the large one it twinkles to.
#include "game/screen/PictureSet.h"

namespace screen {

inline constexpr Pic kFoodFirstPicture[10] = {Pic::p11, Pic::p12, Pic::p13, Pic::p14, Pic::p15,
                                              Pic::p16, Pic::p17, Pic::p18, Pic::p19, Pic::p20};
inline constexpr Pic kFoodSecondPicture[10] = {Pic::P21, Pic::p22, Pic::p23, Pic::p24, Pic::p25,
                                               Pic::p26, Pic::p27, Pic::p28, Pic::p29, Pic::p30};

} // namespace screen

/*
 * Looks up a worm head's picture in the context's own picture set.
 */
#include "game/state/Context.h"

#include "game/screen/HeadPictures.h"

namespace game {

const tk::Picture& Context::headPicture(std::int32_t dir, bool blue, bool secondPhase) const {
    return screen::headPicture(Pictures, dir, blue, secondPhase);
}

} // namespace game

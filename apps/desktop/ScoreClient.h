// The desktop's sharer: the saved game's replay handed to the sharing
// module's entry, which posts it to the scores service --share-scores
// names, and the service's answer read.
#pragma once
#include "apps/desktop/ShareAddress.h"
#include "apps/share/SharePost.h"
#include "game/ScoreSharing.h"

#include <cstddef>

namespace sharing {

// More than any answer of the service: a body longer than this is cut off.
inline constexpr std::size_t kLongestAnswer = 64 * 1024;

class ScoreClient final : public game::ScoreSharing {
  public:
    // post: the module's entry (openShareModule), there for the program's life.
    ScoreClient(ShareAddress service, Vindle4SharePostFunction* post)
        : service_(std::move(service)), post_(post) {}
    game::SharedScore share(std::string_view replay) override;

  private:
    ShareAddress service_;
    Vindle4SharePostFunction* post_;
};

} // namespace sharing

// The desktop's sharer: the saved game's replay posted to the scores
// service --share-scores names, over HTTP (or HTTPS) with Debian's
// cpp-httplib, and its answer read.
#pragma once
#include "apps/desktop/ShareAddress.h"
#include "game/ScoreSharing.h"

#include <chrono>

namespace sharing {

// How long the game may stand still for one answer. The library bounds
// each step (the connection, each write, each read); the whole answer is
// cut off at kAnswerDeadline from the start.
inline constexpr std::chrono::seconds kConnectTimeout{2};
inline constexpr std::chrono::seconds kStepTimeout{3};
inline constexpr std::chrono::seconds kAnswerDeadline{5};
// More than any answer of the service: a body longer than this is cut off.
inline constexpr std::size_t kLongestAnswer = 64 * 1024;

class ScoreClient final : public game::ScoreSharing {
  public:
    explicit ScoreClient(ShareAddress service) : service_(std::move(service)) {}
    game::SharedScore share(std::string_view replay) override;

  private:
    ShareAddress service_;
};

} // namespace sharing

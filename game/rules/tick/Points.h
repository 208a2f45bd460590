#pragma once
#include <cstdint>

namespace tick {

// Points for one food at a level: 10 up to level 3, then 10 more every
// second level, 100 from level 20 on.
std::int32_t PointsForLevel(std::int32_t level);

} // namespace tick

#pragma once
#include <cstdint>

namespace world {

// The game's one random generator. Random(n) is uniform in 0 .. n - 1.
// Seeded once, from the application's clock, so a run on a manual clock is
// repeatable.
class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint64_t seed = 0) { seed_with(seed); }
    void seed_with(std::uint64_t seed);
    std::int32_t operator()(std::int32_t n);
    std::uint64_t next();

  private:
    std::uint64_t s_[2] = {0, 0};
};

} // namespace world

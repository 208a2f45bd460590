#pragma once
#include <array>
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

    // The generator's whole state: a game recorded from here is played back
    // from the same draws.
    using State = std::array<std::uint64_t, 2>;
    State state() const { return {s_[0], s_[1]}; }
    void setState(const State& s) { s_[0] = s[0], s_[1] = s[1]; }

  private:
    std::uint64_t s_[2] = {0, 0};
};

} // namespace world

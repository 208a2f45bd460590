/*
 * Spreads one 64-bit seed over two words of state, steps them on each draw and scales a draw's
 * upper half to the range asked for.
 */
#include "game/state/Random.h"

namespace world {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void RandomGenerator::seed_with(std::uint64_t seed) {
    // splitmix advances seed through its reference, so the two words differ and the state is never
    // all zero, where xorshift would stick.
    s_[0] = splitmix(seed);
    s_[1] = splitmix(seed);
}

std::uint64_t RandomGenerator::next() { // xorshift128+
    std::uint64_t a = s_[0];
    const std::uint64_t b = s_[1];
    s_[0] = b;
    a ^= a << 23;
    s_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
    return s_[1] + b;
}

std::int32_t RandomGenerator::operator()(std::int32_t n) {
    // No draw is used up here, so the sequence stays put.
    if (n <= 0) return 0;
    // Lemire's method with rejection: no bias for any n.
    const std::uint32_t range = std::uint32_t(n);
    std::uint64_t m = std::uint64_t(std::uint32_t(next() >> 32)) * range;
    std::uint32_t low = std::uint32_t(m);
    if (low < range) {
        // This is 2^32 mod range: for 10 it is 6, so a low of 0 to 5 is redrawn.
        const std::uint32_t threshold = std::uint32_t(-range) % range;
        while (low < threshold) {
            m = std::uint64_t(std::uint32_t(next() >> 32)) * range;
            low = std::uint32_t(m);
        }
    }
    return std::int32_t(m >> 32);
}

} // namespace world

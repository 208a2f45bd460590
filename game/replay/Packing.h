#pragma once
// A recording repeats itself: the timers fire in the same few patterns
// for minutes on end. Packing codes the bytes as literal runs and copies of
// what came before (a distance back and a length), so a long game of mostly
// ticks takes a few bytes a second.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace replay {

std::string pack(std::string_view raw);

// The bytes pack made, given the size they unpack to; nothing when the
// tokens do not make exactly that many bytes out of exactly these (a copy
// from before the start, a run past the end, bytes left over).
std::optional<std::string> unpack(std::string_view packed, std::size_t rawSize);

} // namespace replay

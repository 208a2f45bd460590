#pragma once
// The pictures, sounds and font files built into the executable.
#include <span>
#include <string_view>
#include <vector>

namespace assets {
// The bytes of an embedded file by its path under assets/, e.g.
// "sounds/tick.wav"; empty when there is no such file. A picture is built in
// as its pixels under ".pixels" in place of ".png" ("pictures/HuvudH.pixels",
// for tk::Picture::fromPixels). The bytes are read-only and last as long as
// the program.
std::span<const unsigned char> find(std::string_view name);
// Every embedded file's path, sorted.
std::vector<std::string_view> names();
} // namespace assets

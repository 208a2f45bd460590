#pragma once
// The pictures and sounds built into the executable.
#include <span>
#include <string_view>
#include <vector>

namespace assets {
// The bytes of an embedded file by its path under assets/, e.g.
// "pictures/HuvudH.png"; empty when there is no such file.
std::span<const unsigned char> find(std::string_view name);
// Every embedded file's path, sorted.
std::vector<std::string_view> names();
} // namespace assets

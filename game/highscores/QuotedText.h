#pragma once
// Text from a file, whoever wrote it, put inside a message: nothing but
// printable ASCII goes out as it is, and never a great deal of it.
#include <string>
#include <string_view>

namespace highscores {

// In double quotes; quotes and backslashes escaped, other bytes as \xNN, and
// cut at 40 bytes with "..." after.
std::string quoted(std::string_view text);

} // namespace highscores

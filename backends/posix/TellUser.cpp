#include "engine/platform/TellUser.h"

#include <cstdio>
#include <string>

namespace platform {

void tellUser(std::string_view line) noexcept {
    try {
        // The line and its end in one go: a second program writing to the
        // same terminal cannot cut in between.
        std::string whole(line);
        whole += '\n';
        std::fwrite(whole.data(), 1, whole.size(), stderr);
    } catch (...) {
        // Out of memory for the copy: the line goes in two pieces.
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

} // namespace platform

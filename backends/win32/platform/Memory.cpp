#include "engine/platform/Memory.h"

#include <cstdint>

#include <windows.h>

namespace platform {

void letGoOfPages(const void* bytes, std::size_t size) noexcept {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    const std::uintptr_t page = info.dwPageSize;
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + size) / page * page;
    if (last <= first) return;
    // Unlocking pages that were never locked takes them out of the working
    // set: the program's own read-only pages wait on the standby list, or are
    // read again from the executable when touched. The call says "not locked"
    // while doing just that.
    (void)::VirtualUnlock(reinterpret_cast<void*>(first), last - first);
}

} // namespace platform

#include "engine/platform/Memory.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void letGoOfPages(const void* bytes, std::size_t size) noexcept {
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + size) / page * page;
    if (last <= first) return;
#ifdef MADV_PAGEOUT
    // Reclaiming keeps the contents whatever the memory is (a file's pages are
    // dropped, others would go to swap), unlike dropping them outright.
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_PAGEOUT);
#endif
}

} // namespace platform

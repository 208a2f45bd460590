#include "engine/platform/FolderLock.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    // The folder itself carries the lock: no extra file for anyone to plant a
    // link under, and every game that saves here finds the same one.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder this user may write but not list cannot carry it.
        if (errno != EACCES) error_ = {errno, std::generic_category()};
        return;
    }
    // A save holds it for milliseconds; one still held after seconds belongs
    // to a game that is stuck, and waiting on longer would freeze this one.
    constexpr int kTries = 500;
    const timespec pause{0, 10'000'000};
    for (int i = 0; i < kTries; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            handle_ = fd;
            return;
        }
        // A file system without locks saves as it always did.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            handle_ = fd;
            return;
        }
        ::nanosleep(&pause, nullptr);
    }
    error_ = std::make_error_code(std::errc::operation_would_block);
    ::close(fd);
}

FolderLock::~FolderLock() {
    // Closing lets go of the lock.
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

} // namespace platform

/*
 * Defines fsync, rename, open and unlink under their system names, so that this program's calls
 * arrive here before going on to the real functions. Fault and Hook objects only set and clear the
 * variables below, and the four functions consult them on each call.
 */
#include "tests/highscores/FaultInjection.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Test-program state only: one fault of each kind at a time.
int folderSyncError = 0;
// Zero lets the call through; any other value is the errno it fails with.
int renameError = 0;
int openTableError = 0;
std::function<void()> fileSyncStep;
std::function<void()> afterTempUnlinkStep;

// RTLD_NEXT skips this program's own definition; an ordinary lookup could find the replacement
// again and recurse without end.
template <class F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Matches a whole last path component: "a/Vindle4.qwe" fits, "a/xVindle4.qwe" does not. The
// separator is read only when the path is longer than the name.
bool endsWith(const char* path, const char* name) {
    const std::size_t n = std::strlen(path);
    const std::size_t m = std::strlen(name);
    return n >= m && std::strcmp(path + n - m, name) == 0 && (n == m || path[n - m - 1] == '/');
}

// Runs a hook once: its step may save too, and must not meet itself.
void runOnce(std::function<void()>& step) {
    if (!step) return;
    auto taken = std::exchange(step, nullptr);
    taken();
}

} // namespace

namespace scores::testing {

Fault::Fault(FaultKind kind, int error) {
    switch (kind) {
    case FaultKind::FolderSync:
        folderSyncError = error;
        break;
    case FaultKind::Rename:
        renameError = error;
        break;
    case FaultKind::OpenTable:
        openTableError = error;
        break;
    }
}

// Clears all kinds, whichever was set, so the lives of two Faults must not overlap.
Fault::~Fault() {
    folderSyncError = 0;
    renameError = 0;
    openTableError = 0;
}

Hook::Hook(HookPoint point, std::function<void()> step) {
    (point == HookPoint::FileSync ? fileSyncStep : afterTempUnlinkStep) = std::move(step);
}

Hook::~Hook() {
    fileSyncStep = nullptr;
    afterTempUnlinkStep = nullptr;
}

} // namespace scores::testing

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    struct stat info {};
    // A descriptor carries no name, so its file type decides between the folder fault and the file
    // hook.
    if (::fstat(fd, &info) == 0) {
        if (folderSyncError != 0 && S_ISDIR(info.st_mode)) {
            errno = folderSyncError;
            return -1;
        }
        if (S_ISREG(info.st_mode)) runOnce(fileSyncStep);
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (renameError != 0) {
        errno = renameError;
        return -1;
    }
    return real(from, to);
}

extern "C" int unlink(const char* path) noexcept {
    static const auto real = next<int (*)(const char*)>("unlink");
    const int result = real(path);
    // The step may make system calls of its own; the caller must still see unlink's errno.
    const int error = errno;
    if (endsWith(path, "vindle4.$$$")) runOnce(afterTempUnlinkStep);
    errno = error;
    return result;
}

extern "C" int open(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    // Callers pass a mode with O_CREAT; fetching an argument that was not passed would be
    // undefined.
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (openTableError != 0 && endsWith(path, "Vindle4.qwe")) {
        errno = openTableError;
        return -1;
    }
    return real(path, flags, mode);
}

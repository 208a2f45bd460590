#include "tests/highscores/FaultInjection.h"

#include <cerrno>
#include <cstdio>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// Test-program state only: one fault of each kind at a time.
int folderSyncError = 0;
int renameError = 0;

template <class F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

namespace scores::testing {

Fault::Fault(FaultKind kind, int error) {
    (kind == FaultKind::FolderSync ? folderSyncError : renameError) = error;
}

Fault::~Fault() {
    folderSyncError = 0;
    renameError = 0;
}

} // namespace scores::testing

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    struct stat info {};
    if (folderSyncError != 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = folderSyncError;
        return -1;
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

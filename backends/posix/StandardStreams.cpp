#include "engine/platform/StandardStreams.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

StandardStreams makeStandardStreams() noexcept {
    StandardStreams s;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        s.wasClosed[fd] = true;
        // The lowest free number is fd itself, as the lower ones are open by
        // now; dup2 only in case something else holds it meanwhile.
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0) {
            s.ok = false;
            continue;
        }
        if (null != fd) {
            if (::dup2(null, fd) != fd) s.ok = false;
            ::close(null);
        }
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    return s;
}

} // namespace platform

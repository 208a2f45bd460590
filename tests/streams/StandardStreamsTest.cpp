// The standard streams at start: a closed one gets /dev/null before anything
// else can take its number, open ones are left alone, and a reader that has
// gone makes a write fail instead of ending the game.
#include "engine/platform/StandardStreams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a child process, whose descriptors it may close at will, and
// returns what the child reported: empty when all held. The report goes
// through a pipe, as the child's own standard error may be closed.
std::string inChild(const std::function<std::string()>& body) {
    int report[2];
    if (::pipe(report) != 0) return std::string("pipe: ") + std::strerror(errno);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(report[0]);
        const std::string failures = body();
        if (::write(report[1], failures.data(), failures.size()) < 0) std::_Exit(3);
        std::_Exit(0);
    }
    ::close(report[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        got += " (the child ended with status " + std::to_string(status) + ")";
    return got;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class StandardStreams : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vindle-streams-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(StandardStreams, EachClosedOneStandsOnDevNullAndTheOpenOnesAreLeftAlone) {
    // Every choice of closed descriptors among 0, 1 and 2, as bits.
    for (int closed = 0; closed < 8; ++closed) {
        SCOPED_TRACE("closed: " + std::to_string(closed));
        const std::string failures = inChild([&] {
            std::string f;
            // Each stream on a file of its own, to know it again afterwards.
            struct stat before[3];
            for (int fd = 0; fd <= 2; ++fd) {
                const std::string name = (dir_ / ("stream" + std::to_string(fd))).string();
                const int file = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
                if (file < 0 || ::dup2(file, fd) != fd) return std::string("cannot set up ") + name;
                ::close(file);
                ::fstat(fd, &before[fd]);
            }
            for (int fd = 0; fd <= 2; ++fd)
                if (closed & (1 << fd)) ::close(fd);

            const platform::StandardStreams s = platform::makeStandardStreams();

            struct stat null;
            ::stat("/dev/null", &null);
            if (!s.ok) f += " not ok;";
            for (int fd = 0; fd <= 2; ++fd) {
                const bool wasClosed = closed & (1 << fd);
                struct stat now;
                if (::fstat(fd, &now) != 0) {
                    f += " descriptor " + std::to_string(fd) + " is still closed;";
                    continue;
                }
                if (s.wasClosed[fd] != wasClosed)
                    f += " descriptor " + std::to_string(fd) + " reported wrongly;";
                if (wasClosed && !(S_ISCHR(now.st_mode) && now.st_rdev == null.st_rdev))
                    f += " descriptor " + std::to_string(fd) + " is not /dev/null;";
                if (!wasClosed && !sameFile(now, before[fd]))
                    f += " descriptor " + std::to_string(fd) + " was changed;";
                // Reads give the end of the file, writes go nowhere, and both work.
                if (wasClosed) {
                    char c;
                    if (fd == 0 && ::read(fd, &c, 1) != 0) f += " reading 0 gives no end;";
                    if (fd != 0 && ::write(fd, "x", 1) != 1)
                        f += " writing " + std::to_string(fd) + " fails;";
                }
            }
            // What the game opens next lies beyond the standard streams.
            const int next = ::open((dir_ / "Vindle4.qwe").c_str(), O_RDWR | O_CREAT, 0600);
            if (next <= 2) f += " the next file took descriptor " + std::to_string(next) + ";";
            return f;
        });
        EXPECT_EQ(failures, "");
    }
}

TEST_F(StandardStreams, AWriteToAPipeWithoutReaderFailsAndTheProcessGoesOn) {
    const std::string failures = inChild([] {
        int p[2];
        if (::pipe(p) != 0) return std::string("pipe");
        ::close(p[0]);
        // Standard error on a pipe whose reader has gone, as with
        // "vindle4 2>&1 >/dev/null | true".
        if (::dup2(p[1], 2) != 2) return std::string("dup2");
        ::close(p[1]);
        platform::makeStandardStreams();
        std::string f;
        struct sigaction now = {};
        ::sigaction(SIGPIPE, nullptr, &now);
        if (now.sa_handler != SIG_IGN) f += " SIGPIPE is not ignored;";
        errno = 0;
        if (std::fputs("vindle4: a message nobody reads\n", stderr) != EOF || errno != EPIPE)
            f += " the write did not fail with EPIPE;";
        // Still here: the write did not end the process.
        return f;
    });
    EXPECT_EQ(failures, "");
}

} // namespace

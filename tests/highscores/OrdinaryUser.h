// Permission bits stop nothing for root, and the suite runs as root in CI. So a
// test of what an ordinary user meets runs its body in a child process that has
// become one.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vindle_testing {

// The user nobody: no home, no groups, owns nothing.
inline constexpr uid_t kOrdinaryUid = 65534;
inline constexpr gid_t kOrdinaryGid = 65534;

// Runs body as an ordinary user: at once when the tests do not run as root,
// otherwise in a child process that drops root first. The child's failures are
// printed by the child and fail the test here.
inline void asOrdinaryUser(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGid) != 0 ||
            ::setuid(kOrdinaryUid) != 0) {
            std::fprintf(stderr, "cannot become an ordinary user: %s\n", std::strerror(errno));
            std::_Exit(2);
        }
        body();
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the ordinary user's part failed (wait status " << status << ")";
}

// Hands a folder made by root to the ordinary user, so that its part can work in it.
inline void giveToOrdinaryUser(const std::filesystem::path& folder) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), kOrdinaryUid, kOrdinaryGid), 0) << std::strerror(errno);
    }
}

} // namespace vindle_testing

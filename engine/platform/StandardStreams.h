// The three standard streams, made safe before the game opens anything. A
// backend implements makeStandardStreams; a system whose program may start
// without them does what the comment below says with its own null device.
#pragma once

namespace platform {

struct StandardStreams {
    // Which of descriptors 0, 1 and 2 were closed at start and now stand on
    // /dev/null.
    bool wasClosed[3] = {false, false, false};
    // False where a closed one could not be given /dev/null: it stays closed.
    bool ok = true;
};

// Run first thing in main. A descriptor among 0, 1 and 2 that is closed is
// opened on /dev/null: otherwise the next file or connection would take its
// number, and what the game writes to standard error would go into the
// high-score file or the display's connection. SIGPIPE is ignored, so a
// standard error whose reader has gone fails its writes with EPIPE instead of
// ending the game; the game never counts such a failed write as its own.
StandardStreams makeStandardStreams() noexcept;

} // namespace platform

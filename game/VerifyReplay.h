#pragma once
// vindle4 --verify FILE: a replay played back headless, as fast as it goes,
// and the world it ends in held against the recorded one. Plain C++: every
// program's entry calls it and prints what it says.
#include "game/replay/Replay.h"

#include <filesystem>
#include <string>

namespace replay {

struct Verdict {
    // 0: the worlds agree; 1: they differ (error names the first event after
    // which they do); 2: no replay this program plays (error says why).
    int status = 2;
    // For standard output: the played world's score, level and digest, and
    // what was played; empty for a bad file.
    std::string report;
    // For standard error: one line, or nothing.
    std::string error;
};

Verdict verify(const Replay& r);
// The file read (bounded) and decoded, then played; its name heads the error.
Verdict verifyFile(const std::filesystem::path& file);

} // namespace replay

// The sharing module, vindle4-share.so: the HTTP and TLS code, opened only
// when --share-scores is given, so that an ordinary start loads none of
// its libraries. Looked for beside the program (a build, an unpacked
// folder), then where the program's install put it.
#pragma once
#include "apps/share/SharePost.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sharing {

inline constexpr const char* kShareModuleName = "vindle4-share.so";

// Where the module may be, in the order it is looked for.
std::vector<std::filesystem::path> shareModulePlaces();

struct ShareModule {
    // The module's entry, or null and why not in one line.
    Vindle4SharePostFunction* post = nullptr;
    std::filesystem::path file;
    std::string error;
};

// The first of places that is there, opened. A module once opened stays
// till the program ends: the TLS library keeps its own exit handlers.
ShareModule openShareModule(const std::vector<std::filesystem::path>& places);

} // namespace sharing

// Reading a symbolic link on Windows: where it leads, and whether it may be
// followed.
#pragma once

#include <filesystem>
#include <system_error>

namespace platform {

struct LinkRead {
    // Where a symbolic link leads, as written in it (relative to its folder
    // or absolute); empty for a junction or a link of another kind, which
    // leads to a folder or to something that is no file.
    std::filesystem::path target;
    // The link is this user's own (or the administrators' that this user
    // makes files for), or the owner of its folder made it.
    bool ownedHere = false;
    std::error_code error;
};

LinkRead readLink(const std::filesystem::path& link, const std::filesystem::path& folder);

} // namespace platform

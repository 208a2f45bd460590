// Reading a symbolic link on Windows: where it leads, and whether it may be
// followed.
#pragma once

#include <filesystem>
#include <system_error>

#include <windows.h>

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

// Whether the handle is the very name asked for. A link the system does
// not show as one (Wine's host links, which it follows without a word) opens
// what it leads to, under that file's own name.
bool openedAsNamed(HANDLE h, const std::filesystem::path& asked);

LinkRead readLink(const std::filesystem::path& link, const std::filesystem::path& folder);

} // namespace platform

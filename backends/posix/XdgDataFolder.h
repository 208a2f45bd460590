// The user's data folder on a POSIX desktop, after the XDG base directories:
// $XDG_DATA_HOME/<name>, or ~/.local/share/<name> when that is not set.
#pragma once

#include "engine/platform/DataFolder.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform {

// $XDG_DATA_HOME when it is set to an absolute path (a relative one is to be
// ignored), otherwise $HOME/.local/share. Nothing when neither can be had:
// no usable XDG_DATA_HOME and no absolute HOME. A null pointer is an unset
// variable.
std::optional<std::filesystem::path> dataHome(const char* xdgDataHome, const char* home);

// Makes folder and every missing folder above it, each new one with mode 0700
// (only the owner may look in); folders that are there already keep their
// modes. Whatever stands in the way and is not a folder (a link to one is
// fine) fails with ENOTDIR.
std::error_code makeFolders(const std::filesystem::path& folder);

// The program's own folder under dataHome, made if missing.
DataFolder makeDataFolder(const char* xdgDataHome, const char* home, std::string_view name);

} // namespace platform

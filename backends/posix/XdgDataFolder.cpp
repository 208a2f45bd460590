/*
 * Picks a base folder from two environment values, appends the program's name and creates the path
 * one level at a time. A missing base or a failed step comes back as a message beside an empty
 * path.
 */
#include "backends/posix/XdgDataFolder.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

namespace platform {

namespace {

bool absolute(const char* value) {
    // An empty value fails too, as its first character is the terminator.
    return value != nullptr && value[0] == '/';
}

} // namespace

std::optional<std::filesystem::path> dataHome(const char* xdgDataHome, const char* home) {
    if (absolute(xdgDataHome)) return std::filesystem::path(xdgDataHome);
    if (absolute(home)) return std::filesystem::path(home) / ".local" / "share";
    return std::nullopt;
}

std::error_code makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    // For /home/a/x this tries /, /home, /home/a, then /home/a/x. Normalizing first folds "..", so
    // no folder is made just to be stepped out of.
    for (const std::filesystem::path& part : folder.lexically_normal()) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0) continue;
        // Kept before stat can overwrite errno.
        const int why = errno;
        // Already there (mkdir may also say it has no right to make what is
        // there): a folder, or a link to one, will do.
        struct stat st {};
        if (::stat(made.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return {ENOTDIR, std::generic_category()};
        }
        return {why, std::generic_category()};
    }
    return {};
}

DataFolder makeDataFolder(const char* xdgDataHome, const char* home, std::string_view name) {
    const std::optional<std::filesystem::path> base = dataHome(xdgDataHome, home);
    if (!base) {
        return {{}, "there is no data folder: neither XDG_DATA_HOME nor HOME names a folder"};
    }
    // The name must be relative: an absolute one would replace the base.
    std::filesystem::path folder = *base / name;
    if (const std::error_code error = makeFolders(folder)) {
        return {{}, "cannot make the folder " + folder.string() + ": " + error.message()};
    }
    return {std::move(folder), {}};
}

DataFolder userDataFolder(std::string_view name) {
    return makeDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), name);
}

} // namespace platform

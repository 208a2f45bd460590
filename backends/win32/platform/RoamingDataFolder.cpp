#include "engine/platform/DataFolder.h"
#include "engine/platform/PathText.h"
#include "backends/win32/platform/Win32Error.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace platform {

namespace {

// Makes folder and every missing folder above it. The new ones take the
// rights their parent hands down, which under the user's profile are the
// user's alone; folders already there keep theirs. Whatever stands in the
// way and is no folder (a link to one is fine) fails.
std::error_code makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder.lexically_normal()) {
        made /= part;
        // The drive and its root are there, or nothing is.
        if (made == made.root_path()) continue;
        if (::CreateDirectoryW(made.c_str(), nullptr)) continue;
        const DWORD why = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(made.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            return win32Error(ERROR_DIRECTORY);
        }
        return win32Error(why);
    }
    return {};
}

} // namespace

DataFolder userDataFolder(std::string_view name) {
    PWSTR roaming = nullptr;
    const HRESULT got = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr,
                                               &roaming);
    if (FAILED(got)) {
        ::CoTaskMemFree(roaming);
        return {{}, "there is no data folder: Windows names no application data folder (" +
                        win32Error(static_cast<DWORD>(got)).message() + ")"};
    }
    std::filesystem::path folder = std::filesystem::path(roaming) / pathOf(name);
    ::CoTaskMemFree(roaming);
    if (const std::error_code error = makeFolders(folder))
        return {{}, "cannot make the folder " + textOf(folder) + ": " + error.message()};
    return {std::move(folder), {}};
}

} // namespace platform

// One save at a time in a folder: two games that share a high-score folder take
// turns, so neither writes over what the other has just saved. A backend
// implements the constructor and destructor with its system's lock on the
// folder (handle_ holds its descriptor or handle, -1 for none).
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace platform {

class FolderLock {
  public:
    // Waits a few seconds at most for another holder to let go; error() then
    // says why the folder is not held. Where the folder cannot carry a lock (no
    // right to list it, a file system without locks) the save goes on unlocked.
    explicit FolderLock(const std::filesystem::path& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    const std::error_code& error() const { return error_; }

  private:
    std::intptr_t handle_ = -1;
    std::error_code error_;
};

} // namespace platform

#pragma once
// A folder of the browser's in-memory files that outlasts the page: its
// files are kept in the page's own storage (IndexedDB) and come back at the
// next visit.

namespace platform::web {

// Called once the folder holds what was kept before. failed is 0, or 1 when
// the browser keeps nothing for this page: the folder then lasts only as
// long as the page.
using FolderReady = void (*)(void* user, int failed);
// Called when files written since could not be kept; the next keep tries
// again with everything.
using KeepFailed = void (*)(void* user);

// Makes the folder (an absolute path), fills it from the storage and then
// calls ready. keepFailed may be null.
void openLastingFolder(const char* path, FolderReady ready, KeepFailed keepFailed, void* user);

// Writes every lasting folder's files to the storage, as they stand now.
// The files are stored whole, each in one step, so a reader never sees half
// a file; of two pages that keep the same file, the last keep wins.
void keepLastingFolders() noexcept;

} // namespace platform::web

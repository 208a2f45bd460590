#pragma once
// A folder of the browser's in-memory files that outlasts the page: its
// files are kept in the page's own storage (IndexedDB) and come back at the
// next visit. Other tabs of the same page keep the same folder there.

namespace platform::web {

// Called once the folder holds what was kept before. failed is 0, or 1 when
// the browser keeps nothing for this page: the folder then lasts only as
// long as the page.
using FolderReady = void (*)(void* user, int failed);
// Called when files written since could not be kept; the next keep tries
// again with everything.
using KeepFailed = void (*)(void* user);

// Makes the folder (an absolute path), fills it from the storage and then
// calls ready. keepFailed may be null. A stored file that lost its contents
// comes back empty, for the game to find broken.
void openLastingFolder(const char* path, FolderReady ready, KeepFailed keepFailed, void* user);

// Writes every lasting folder's files to the storage, as they stand now.
// The files are stored whole, each in one step, so a reader never sees half
// a file. Inside a turn the writing waits for the turn's end.
void keepLastingFolders() noexcept;

// Why a turn did not make the folder the page's.
enum TurnRefused {
    TurnOurs = 0,   // the folder is the page's: work may read and write it
    TurnBusy = 1,   // another tab held it for seconds and still does
    TurnUnread = 2, // what the other tabs kept could not be read in: see detail
};
// Called once, when the turn comes; detail is "" or the browser's reason.
using TurnWork = void (*)(void* user, int refused, const char* detail);

// Runs work when the folder is this tab's alone among the tabs of the page:
// under the browser's lock named after the folder, once what the others kept
// is read in afresh. What work keeps (keepLastingFolders) is written out
// before the lock is let go, so the next tab reads it in. A folder that was
// never read in from the storage lasts only as long as the page: its work
// runs on what the page holds. Where the browser has no locks, the turn is
// the read-in alone.
void takeFolderTurn(const char* path, TurnWork work, void* user);

} // namespace platform::web

#include "backends/web/LastingFolder.h"
#include "engine/platform/Files.h"

#include <emscripten.h>

#include <memory>

namespace {

// A turn waiting for the folder: what to run and the browser's reason, if any.
struct Turn {
    platform::web::TurnWork work;
    void* user;
    char detail[256];
};

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void vindle_folder_ready(platform::web::FolderReady ready, void* user,
                                              int failed) {
    ready(user, failed);
}
EMSCRIPTEN_KEEPALIVE void vindle_folder_keep_failed(platform::web::KeepFailed failed, void* user) {
    if (failed) failed(user);
}
EMSCRIPTEN_KEEPALIVE void vindle_folder_turn_come(Turn* turn, int refused) {
    const std::unique_ptr<Turn> come(turn);
    come->work(come->user, refused, come->detail);
}
}

// clang-format off
EM_JS(void, vindle_folder_open, (const char* path, void* ready, void* keepFailed, void* user), {
    const folder = UTF8ToString(path);
    Module.vindleKeepFailed = function() {
        _vindle_folder_keep_failed(keepFailed, user);
    };
    Module.vindleFolders = Module.vindleFolders || {};
    if (!IDBFS.vindleEmptyRecords) {
        // A stored file whose record lost its contents would fail the whole
        // read-in; it comes back as an empty file, which the game finds broken
        // and keeps aside at the next save.
        IDBFS.vindleEmptyRecords = true;
        const store = IDBFS.storeLocalEntry;
        IDBFS.storeLocalEntry = function(file, entry, callback) {
            if (entry && !FS.isDir(entry.mode) && !ArrayBuffer.isView(entry.contents))
                entry = {timestamp: entry.timestamp || new Date(0), mode: 0o100644,
                         contents: new Uint8Array(0)};
            store(file, entry, callback);
        };
    }
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        console.error("the high-score folder could not be made:", e);
        _vindle_folder_ready(ready, user, 1);
        return;
    }
    const kept = Module.vindleFolders[folder] = {read: false};
    FS.syncfs(true, function(error) {
        if (error) console.error("the browser's storage could not be read:", error);
        kept.read = !error;
        _vindle_folder_ready(ready, user, error ? 1 : 0);
    });
});

EM_JS(void, vindle_folder_keep, (), {
    // A turn writes out once its work is done, before it lets go of the folder.
    if (Module.vindleTurn) {
        Module.vindleTurn.keep = true;
        return;
    }
    FS.syncfs(false, function(error) {
        if (!error) return;
        console.error("the browser's storage could not be written:", error);
        if (Module.vindleKeepFailed) Module.vindleKeepFailed();
    });
});

EM_JS(void, vindle_folder_turn, (const char* path, void* turn, char* detail, int detailBytes), {
    const folder = UTF8ToString(path);
    const kept = (Module.vindleFolders || {})[folder];
    let came = false;
    // Runs the work once; says whether it asked for its files to be kept.
    function come(refused, why) {
        if (came) return false;
        came = true;
        stringToUTF8(why ? String(why) : "", detail, detailBytes);
        const now = Module.vindleTurn = {keep: false};
        try {
            _vindle_folder_turn_come(turn, refused);
        } finally {
            Module.vindleTurn = null;
        }
        return now.keep;
    }
    function writeOut() {
        return new Promise(function(done) {
            FS.syncfs(false, function(error) {
                if (error) {
                    console.error("the browser's storage could not be written:", error);
                    if (Module.vindleKeepFailed) Module.vindleKeepFailed();
                }
                done();
            });
        });
    }
    // Resolves once what the work kept is in the storage.
    function inTurn() {
        return new Promise(function(done) {
            const work = function(refused, why) {
                if (come(refused, why)) writeOut().then(done); else done();
            };
            if (!kept) { work(0); return; }
            FS.syncfs(true, function(error) {
                if (!error) {
                    kept.read = true;
                    work(0);
                } else if (kept.read) {
                    // The page's copy may be older than what the others kept.
                    console.error("the browser's storage could not be read:", error);
                    work(2, error && error.message ? error.message : error);
                } else {
                    work(0);
                }
            });
        });
    }
    if (!(navigator.locks && navigator.locks.request)) {
        inTurn();
        return;
    }
    // A save holds the folder for a moment; one held for seconds belongs to a
    // tab that is stuck, and waiting longer would freeze this one.
    const giveUp = new AbortController();
    const wait = setTimeout(function() { giveUp.abort(); }, 5000);
    navigator.locks.request("vindle4 folder " + folder, {signal: giveUp.signal}, function() {
        clearTimeout(wait);
        return inTurn();
    }).catch(function(error) {
        clearTimeout(wait);
        if (error && error.name === "AbortError") {
            come(1);
            return;
        }
        console.error("the high-score folder's turn failed:", error);
        come(2, error && error.message ? error.message : error);
    });
});
// clang-format on

namespace platform::web {

void openLastingFolder(const char* path, FolderReady ready, KeepFailed keepFailed, void* user) {
    // The browser's files are in memory: only its storage makes a save last.
    platform::whenSynced(keepLastingFolders);
    vindle_folder_open(path, reinterpret_cast<void*>(ready), reinterpret_cast<void*>(keepFailed),
                       user);
}

void keepLastingFolders() noexcept {
    vindle_folder_keep();
}

void takeFolderTurn(const char* path, TurnWork work, void* user) {
    auto* turn = new Turn{work, user, {}};
    vindle_folder_turn(path, turn, turn->detail, int(sizeof turn->detail));
}

} // namespace platform::web

#include "backends/web/LastingFolder.h"
#include "engine/platform/Files.h"

#include <emscripten.h>

extern "C" {
EMSCRIPTEN_KEEPALIVE void vindle_folder_ready(platform::web::FolderReady ready, void* user,
                                              int failed) {
    ready(user, failed);
}
EMSCRIPTEN_KEEPALIVE void vindle_folder_keep_failed(platform::web::KeepFailed failed, void* user) {
    if (failed) failed(user);
}
}

// clang-format off
EM_JS(void, vindle_folder_open, (const char* path, void* ready, void* keepFailed, void* user), {
    const folder = UTF8ToString(path);
    Module.vindleKeepFailed = function() {
        _vindle_folder_keep_failed(keepFailed, user);
    };
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        console.error("the high-score folder could not be made:", e);
        _vindle_folder_ready(ready, user, 1);
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) console.error("the browser's storage could not be read:", error);
        _vindle_folder_ready(ready, user, error ? 1 : 0);
    });
});

EM_JS(void, vindle_folder_keep, (), {
    FS.syncfs(false, function(error) {
        if (!error) return;
        console.error("the browser's storage could not be written:", error);
        if (Module.vindleKeepFailed) Module.vindleKeepFailed();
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

} // namespace platform::web

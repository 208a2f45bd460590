/*
 * Finds the sharing module on disk, opens it and looks up its entry. The list of places feeds the
 * opener, which settles on the first existing file and returns either the entry or one line saying
 * why there is none.
 */
#include "apps/desktop/ShareModule.h"

#include <dlfcn.h>

#include <system_error>

#ifndef VINDLE_SHARE_MODULE_DIR
#error "VINDLE_SHARE_MODULE_DIR is set by the build: the module's folder, from the program's"
#endif

namespace sharing {

std::vector<std::filesystem::path> shareModulePlaces() {
    std::error_code why;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", why);
    // An empty list is passed on as it is; openShareModule words it as an unknown program folder.
    if (why) return {};
    const std::filesystem::path here = program.parent_path();
    // With the program in /opt/game/bin and a build value of ../lib, the second place becomes
    // /opt/game/lib/vindle4-share.so.
    return {here / kShareModuleName,
            (here / VINDLE_SHARE_MODULE_DIR / kShareModuleName).lexically_normal()};
}

ShareModule openShareModule(const std::vector<std::filesystem::path>& places) {
    ShareModule m;
    for (const std::filesystem::path& place : places) {
        std::error_code why;
        if (!std::filesystem::exists(place, why)) continue;
        // The first one there is the one: a broken module is said, not
        // passed over for another.
        m.file = place;
        // RTLD_NOW makes an unresolved function fail here, not in the middle of a share;
        // RTLD_LOCAL keeps the module's symbols out of later lookups.
        void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Read once and kept, since dlerror clears its message when called.
            const char* said = ::dlerror();
            m.error = said ? said : place.string() + " could not be opened";
            return m;
        }
        void* entry = ::dlsym(handle, VINDLE4_SHARE_POST_ENTRY);
        if (!entry) {
            m.error = place.string() + " is no sharing module of this game (it has no " +
                      VINDLE4_SHARE_POST_ENTRY + ")";
            ::dlclose(handle);
            return m;
        }
        m.post = reinterpret_cast<Vindle4SharePostFunction*>(entry);
        return m;
    }
    m.error = std::string("no ") + kShareModuleName + " in ";
    // Joins the folders as a sentence would: "A or B" for two, "A, B or C" for three.
    for (std::size_t i = 0; i < places.size(); ++i)
        m.error +=
            (i ? i + 1 == places.size() ? " or " : ", " : "") + places[i].parent_path().string();
    if (places.empty()) m.error += "the program's folder, which is not known";
    return m;
}

} // namespace sharing

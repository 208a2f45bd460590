// Failures the disk rarely gives on demand, injected into the save's own system
// calls. This test program's fsync, rename, open and unlink stand in for the
// system's and misbehave while a Fault or hook of their kind lives; otherwise
// they pass every call through.
#pragma once

#include <filesystem>
#include <functional>

namespace scores::testing {

enum class FaultKind {
    FolderSync, // fsync of a folder fails
    Rename,     // every rename fails
    OpenTable,  // opening a file named "Vindle4.qwe" fails
};

class Fault {
  public:
    Fault(FaultKind kind, int error);
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;
    ~Fault();
};

// Runs a step of the test's own at a chosen moment inside a save, to force
// what another process could do there.
enum class HookPoint {
    FileSync,       // before a plain file is flushed to disk (the new table is written)
    AfterTempUnlink, // after a stale "vindle4.$$$" is removed, before it is made anew
};

class Hook {
  public:
    Hook(HookPoint point, std::function<void()> step);
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    ~Hook();
};

} // namespace scores::testing

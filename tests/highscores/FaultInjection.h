// Failures the disk rarely gives on demand, injected into the save's own system
// calls. This test program's fsync and rename stand in for the system's and fail
// while a Fault of their kind lives; otherwise they pass every call through.
#pragma once

namespace scores::testing {

enum class FaultKind { FolderSync, Rename };

class Fault {
  public:
    Fault(FaultKind kind, int error);
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;
    ~Fault();
};

} // namespace scores::testing

#pragma once
// SIGINT and SIGTERM stop the service. They are waited for on a thread of
// their own, so the answering threads never see them, and the stop holds
// however early the signal comes: before the server answers, it is stopped
// as soon as it starts.
#include "apps/scores/Server.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace scores {

class StopOnSignal {
  public:
    // Keeps the stopping signals from the calling thread and every thread
    // it starts after: call it before any.
    static void block();
    // Restores them in the calling thread (for the tests).
    static void unblock();

    explicit StopOnSignal(Server& server);
    // Once the server's run() has returned: the waiting thread ends.
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

    // Whether a stopping signal has come.
    bool signalled() const { return signalled_; }

  private:
    void wait();

    Server& server_;
    std::atomic<bool> signalled_{false};
    std::mutex m_;
    std::condition_variable cv_;
    bool over_ = false;
    std::thread thread_;
};

} // namespace scores

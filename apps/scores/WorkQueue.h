#pragma once
// A few threads that take jobs off the connections' loop: a replay's play
// or a store's answer never holds the loop, so a slow one stalls no other
// connection. The queue is bounded: a job offered while it is full is
// refused, and the caller answers "busy" at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace scores {

class WorkQueue {
  public:
    WorkQueue(int threads, std::size_t most);
    // Jobs not begun are dropped; those begun are finished.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Whether the job was taken.
    bool offer(std::function<void()> job);

  private:
    void work();

    std::size_t most_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool over_ = false;
    std::vector<std::thread> threads_;
};

} // namespace scores

/*
 * Runs offered jobs in order of arrival on threads sharing one locked queue, until the destructor
 * sets over_ and joins them.
 */
#include "apps/scores/WorkQueue.h"

namespace scores {

WorkQueue::WorkQueue(int threads, std::size_t most) : most_(most) {
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
    // Outlives the locked block, so dropped jobs are destroyed with m_ released, after the joins.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard l(m_);
        over_ = true;
        dropped.swap(jobs_);
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool WorkQueue::offer(std::function<void()> job) {
    {
        std::lock_guard l(m_);
        if (over_ || jobs_.size() >= most_) return false;
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
    return true;
}

void WorkQueue::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock l(m_);
            cv_.wait(l, [this] { return over_ || !jobs_.empty(); });
            if (over_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Called unlocked, so other threads can take jobs meanwhile; an exception leaving a job
        // ends the program.
        job();
    }
}

} // namespace scores

#include "apps/scores/StopOnSignal.h"

#include <chrono>
#include <csignal>

#include <pthread.h>

namespace scores {

namespace {

sigset_t stopping() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    return s;
}

} // namespace

void StopOnSignal::block() {
    const sigset_t s = stopping();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void StopOnSignal::unblock() {
    const sigset_t s = stopping();
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

StopOnSignal::StopOnSignal(Server& server) : server_(server), thread_([this] { wait(); }) {}

StopOnSignal::~StopOnSignal() {
    {
        std::lock_guard<std::mutex> l(m_);
        over_ = true;
    }
    cv_.notify_all();
    // Still waiting for a signal: it is sent one.
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
}

void StopOnSignal::wait() {
    const sigset_t s = stopping();
    int sig = 0;
    sigwait(&s, &sig);
    signalled_ = true;
    // stop() does nothing to a server not yet answering, and a signal taken
    // once is not taken again: until the server has started and been
    // stopped, or its run() has returned, it is looked at again.
    std::unique_lock<std::mutex> l(m_);
    while (!over_) {
        if (server_.running()) {
            server_.stop();
            return;
        }
        cv_.wait_for(l, std::chrono::milliseconds(2));
    }
}

} // namespace scores

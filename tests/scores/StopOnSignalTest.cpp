// SIGTERM stops the service whenever it comes: before the server answers
// (the signal taken while it is still starting), while it answers, and
// twice over. A stop that is lost leaves a service only SIGKILL ends.
#include "apps/scores/StopOnSignal.h"
#include "apps/scores/Server.h"
#include "apps/scores/SqliteStore.h"
#include "tests/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <future>
#include <thread>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Port 0 lets the system pick a free port, so a port already in use can't fail the test.
scores::Options loopback() {
    scores::Options o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.threads = 2;
    return o;
}

// Asks ready() before looking at the clock, so it is called at least once even with a limit of
// zero, then again about every 1 ms.
template <class Ready> bool within(std::chrono::milliseconds limit, Ready ready) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

enum class When { BeforeItRuns, TwiceBeforeItRuns, WhileItRuns, TwiceWhileItRuns };

class StopOnSignal : public ::testing::TestWithParam<When> {
  protected:
    // Runs before the test starts any thread: a new thread inherits the signal mask of the one
    // that creates it.
    void SetUp() override { scores::StopOnSignal::block(); }
    void TearDown() override {
        // Signals not taken are taken here, so that none ends the suite.
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGTERM);
        const timespec none{};
        // The zero timeout makes this a poll: it returns the signal's number while a SIGTERM is
        // pending and -1 once none is. It has to come before unblock(), since a signal still
        // pending would be delivered then.
        while (sigtimedwait(&s, nullptr, &none) > 0) {
        }
        scores::StopOnSignal::unblock();
    }

    // Each member is built from the one above it, and destruction runs in reverse, so the server
    // goes first and the folder last.
    testing_game::ScoreFolder folder;
    scores::SqliteStore store{folder.path() / "scores.db"};
    scores::Service service{store};
    scores::Server server{service, loopback()};
};

TEST_P(StopOnSignal, StopsTheServerWheneverTheSignalComes) {
    ASSERT_GT(server.bind(), 0);
    const When when = GetParam();
    // TwiceBeforeItRuns, for example, gives signals = 2 and early = true.
    const int signals = when == When::TwiceBeforeItRuns || when == When::TwiceWhileItRuns ? 2 : 1;
    const bool early = when == When::BeforeItRuns || when == When::TwiceBeforeItRuns;
    bool stopped = false;
    {
        scores::StopOnSignal stopper(server);
        // Declared after stopper, so it is destroyed first: a future from std::async waits for its
        // task, and run() has returned before stopper goes.
        std::future<bool> ran;
        if (!early) {
            ran = std::async(std::launch::async, [this] { return server.run(); });
            ASSERT_TRUE(within(5000ms, [this] { return server.running(); }));
        }
        for (int i = 0; i < signals; ++i) ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        // In the early cases this wait fixes the order: run() is not called until the signal has
        // been taken.
        ASSERT_TRUE(within(5000ms, [&] { return stopper.signalled(); }))
            << "the signal was never taken";
        if (early) {
            // The signal is in before the server has started: it starts now.
            ran = std::async(std::launch::async, [this] { return server.run(); });
        }
        stopped = ran.wait_for(5s) == std::future_status::ready;
        EXPECT_TRUE(stopped) << "the server still answers 5 s after the signal: the stop was lost";
        // ran.get() below blocks until run() returns, so after a lost stop the server is stopped
        // by hand or the test would hang.
        if (!stopped) {
            ASSERT_TRUE(within(5000ms, [this] { return server.running(); }));
            server.stop();
        }
        EXPECT_TRUE(ran.get()) << "a stopped server's run() says it ran";
    }
    EXPECT_FALSE(server.running());
}

// The lambda's text becomes the end of each test's name, so it must differ for every value.
INSTANTIATE_TEST_SUITE_P(Signals, StopOnSignal,
                         ::testing::Values(When::BeforeItRuns, When::TwiceBeforeItRuns,
                                           When::WhileItRuns, When::TwiceWhileItRuns),
                         [](const ::testing::TestParamInfo<When>& i) {
                             switch (i.param) {
                             case When::BeforeItRuns:
                                 return "BeforeItRuns";
                             case When::TwiceBeforeItRuns:
                                 return "TwiceBeforeItRuns";
                             case When::WhileItRuns:
                                 return "WhileItRuns";
                             case When::TwiceWhileItRuns:
                                 return "TwiceWhileItRuns";
                             }
                             return "";
                         });

} // namespace

/*
 * Keeps a timer registered with its application for life and sets its deadline by the
 * application's clock.
 */
#include "engine/toolkit/Timer.h"

#include "engine/toolkit/Application.h"

namespace tk {

Timer::Timer(Application& app, std::string name, int intervalMs, bool enabled)
    : app_(app), name_(std::move(name)), interval_(intervalMs), enabled_(enabled) {
    app_.addTimer(this);
    if (enabled_) restart();
}

Timer::~Timer() {
    app_.removeTimer(this);
}

void Timer::restart() {
    // A negative interval counts as zero: at 5000, -20 gives 5000.
    deadline_ = app_.clock().nowMs() + (interval_ > 0 ? interval_ : 0);
}

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) restart();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Switching off left the old deadline standing.
    if (on) restart();
}

} // namespace tk

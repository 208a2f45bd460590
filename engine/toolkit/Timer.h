#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tk {

class Application;

// An interval timer. Setting Interval or Enabled to the value it already
// has changes nothing; a change of either starts the countdown afresh from
// the full interval. Events never pile up: a late timer fires once.
class Timer {
  public:
    Timer(Application& app, std::string name, int intervalMs, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }
    int interval() const { return interval_; }
    void setInterval(int ms);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }
    std::int64_t deadline() const { return deadline_; }

    std::function<void()> onTimer;

  private:
    friend class Application;
    void restart();
    Application& app_;
    std::string name_;
    int interval_;
    bool enabled_;
    std::int64_t deadline_ = 0;
};

} // namespace tk

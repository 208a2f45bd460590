/*
 * Paces a ReplayPlayer by real time. The watch's clock is a base game time plus the real time
 * since, times the speed; fireDueTimers() steps the player while the next event's time has been
 * reached, and nextDeadline() tells the window how long to sleep. start() must come first, as it
 * sets the bases and next_. A pause or a change of speed moves the bases first, and an end or a
 * failure sets ended_, which stops both the clock and the playing.
 */
#include "game/ReplayWatch.h"

#include "game/replay/ReplayFile.h"
#include "engine/platform/PathText.h"
#include "engine/toolkit/Keys.h"

#include <algorithm>
#include <utility>

namespace replay {

namespace {

// Under the top bar, on the board's edge: the game's own bold window font.
const tk::FontSpec kLineFont{tk::Face::Sans, 11, true, false};

} // namespace

WatchFile readWatchFile(const std::filesystem::path& file) {
    Decoded d = readReplayFile(file);
    WatchFile w;
    w.name = platform::textOf(file);
    if (!d.error.empty()) w.error = w.name + ": " + d.error;
    w.replay = std::move(d.replay);
    return w;
}

ReplayWatch::ReplayWatch(const Replay& r, tk::Application& app, TMainForm& form,
                         tk::ManualClock& gameClock, const tk::Clock& real, std::string name)
    : player_(r, app, form, gameClock), app_(app), form_(form), gameClock_(gameClock),
      real_(real), name_(std::move(name)) {}

// From a base of 5000 game ms, 500 real ms at speed 4 read as 7000. While paused or ended only the
// base counts.
std::int64_t ReplayWatch::watchTime() const {
    if (paused_ || ended_) return baseGame_;
    return baseGame_ + (real_.nowMs() - baseReal_) * speed_;
}

// The game base is set first because watchTime() still needs the old real base. The maximum keeps
// the watch from falling behind the game's clock.
void ReplayWatch::rebase() {
    baseGame_ = std::max(watchTime(), gameClock_.nowMs());
    baseReal_ = real_.nowMs();
}

void ReplayWatch::close() {
    closed_ = true;
    app_.terminate();
}

void ReplayWatch::showLine() {
    // Tested first, because a failure sets ended_ as well.
    if (!why_.empty()) label_.setCaption("Replay: stopped");
    else if (ended_) label_.setCaption("Replay: ended");
    else if (paused_) label_.setCaption("Replay: paused");
    else label_.setCaption("Replay: " + std::to_string(speed_) + "x");
    label_.fitWidth();
}

// The window stays open after this: keyDown() or mouseUp() closes the watch once the message box
// is answered.
void ReplayWatch::fail(int status, const std::string& why) {
    ended_ = true;
    status_ = status;
    why_ = name_.empty() ? why : name_ + ": " + why;
    showLine();
    // The box says it on the platform's channel too, once.
    app_.showMessage(why_);
}

void ReplayWatch::start(const std::function<tk::Size()>& showWindow) {
    app_.start(showWindow);
    // The form's own start-up words (no table here to read) are not the
    // recording's: it set its world from its start.
    while (app_.messageShowing()) app_.dismissMessage();
    label_.setParent(form_.PanelBana);
    label_.setBounds(4, 2, 120, 15);
    label_.transparent = false;
    label_.color = tk::colors::black;
    label_.setFont(kLineFont);
    label_.setFontColor(tk::colors::white);
    label_.autoSize = true;
    std::string why;
    if (!player_.setStart(why)) {
        fail(2, "corrupt: " + why);
        return;
    }
    baseGame_ = gameClock_.nowMs();
    baseReal_ = real_.nowMs();
    next_ = player_.nextTime();
    showLine();
    fireDueTimers();
}

void ReplayWatch::keyDown(int vk, tk::ShiftState) {
    if (app_.messageShowing()) {
        // Only the message box takes keys now; its answer ends the watch.
        app_.keyDown(vk, {});
        if (!app_.messageShowing()) close();
        return;
    }
    switch (vk) {
    case tk::vk::Escape:
        close();
        return;
    case tk::vk::letter('P'):
        if (ended_) return;
        // Comes before the flag turns, so that pausing keeps the time run so far and resuming
        // leaves out the real time spent paused.
        rebase();
        paused_ = !paused_;
        break;
    case tk::vk::Right:
        if (ended_ || speed_ == kTopSpeed) return;
        // Time already passed is settled at the old speed; otherwise the new one would apply to it
        // too and the watch would jump.
        rebase();
        speed_ *= 2;
        break;
    case tk::vk::Left:
        if (ended_ || speed_ == 1) return;
        rebase();
        speed_ /= 2;
        break;
    default:
        return;
    }
    showLine();
}

void ReplayWatch::mouseDown(int x, int y) {
    if (app_.messageShowing()) app_.mouseDown(x, y);
}

void ReplayWatch::mouseUp(int x, int y) {
    if (!app_.messageShowing()) return;
    app_.mouseUp(x, y);
    if (!app_.messageShowing()) close();
}

std::optional<std::int64_t> ReplayWatch::nextDeadline() const {
    if (paused_ || ended_) return std::nullopt;
    // The first real millisecond at which the watch's clock reads next_.
    const std::int64_t ahead = std::max<std::int64_t>(next_ - watchTime(), 0);
    // Rounded up, so the window does not wake too early: 10 game ms ahead at speed 4 gives (10 +
    // 3) / 4 = 3 real ms, where 2 would reach only 8.
    return real_.nowMs() + (ahead + speed_ - 1) / speed_;
}

void ReplayWatch::fireDueTimers() {
    if (paused_ || ended_) return;
    // Read once, so time spent playing events does not lengthen this round. After a late wake the
    // loop plays all that has come due, in the recording's order.
    const std::int64_t now = watchTime();
    std::string why;
    while (next_ <= now) {
        switch (player_.step(why)) {
        case ReplayPlayer::Step::Played:
            next_ = player_.nextTime();
            continue;
        case ReplayPlayer::Step::Done:
            if (!player_.finish(why)) {
                fail(1, why);
                return;
            }
            // The last frame stays until Escape.
            rebase();
            // Set after the rebase, since from here on watchTime() returns the base alone.
            ended_ = true;
            showLine();
            return;
        case ReplayPlayer::Step::Parted:
            fail(1, why);
            return;
        case ReplayPlayer::Step::Bad:
            fail(2, why);
            return;
        }
    }
}

} // namespace replay

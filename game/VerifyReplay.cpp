#include "game/VerifyReplay.h"

#include "game/MainForm.h"
#include "game/ReplayPlayer.h"
#include "game/highscores/QuotedText.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/RuleState.h"
#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/PathText.h"
#include "engine/toolkit/Application.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace replay {

namespace {

// The game with no window, no sound and no folder, on a clock of its own.
struct Headless final : tk::HostWindow {
    Headless()
        : fonts(assets::find), app(clock, fonts),
          form(app, std::make_shared<audio::SilentBackend>([this] { return clock.nowMs(); }),
               std::filesystem::path()) {
        app.title = "Vindle 4";
        app.setMainForm(&form);
        app.setHost(this);
        app.start(800, 600);
        while (app.messageShowing()) app.dismissMessage();
    }
    // The application was given this object as its host, so it is detached before the members are
    // destroyed.
    ~Headless() { app.setHost(nullptr); }
    // Nothing is shown: the frames are never drawn.
    void present() override {}

    // The order of these members counts: app is built on clock and fonts, and form on app, and
    // they are destroyed the other way round.
    tk::ManualClock clock{0};
    tk::FontLibrary fonts;
    tk::Application app;
    TMainForm form;
};

std::string hex(std::uint64_t v) {
    // Sixteen digits and the terminator. Leading zeros are kept, so 255 ends in ff after fourteen
    // zeros.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string played(const ReplayPlayer& p, const TMainForm& form) {
    return "score " + std::to_string(form.W.Score) + ", level " + std::to_string(form.W.Level) +
           ", digest " + hex(p.digest()) + "\n";
}

// Called after each step, so the facts stand wherever play stops. A mode outside the range leaves
// the earlier one in place, while score, level and time are overwritten.
void notePlayed(PlayedGame& p, const ReplayPlayer& player, const TMainForm& form) {
    // One game a recording: the mode seen last in play is the game's.
    if (form.W.GameMode >= world::gmRedWorm && form.W.GameMode <= world::gmTwoPlayer)
        p.mode = form.W.GameMode;
    p.score = form.W.Score;
    p.level = form.W.Level;
    p.gameMs = player.gameTime();
}

// The CPU time this thread has used.
std::int64_t cpuNowMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// The event that starts the file's game played from a new program's title
// screen on the file's generator: the new game's fields, or why there is
// none. The same headless game then takes the file's start, which sets
// every field the rules keep; the clock has not moved (a key or a click
// takes no time), so the timers run alike.
std::string newGameFields(const Replay& r, Headless& h, std::vector<Field>& made) {
    ByteReader seedBytes(r.start);
    const world::RandomGenerator::State seed{seedBytes.fixed(8), seedBytes.fixed(8)};
    // A start too short or a generator that cannot draw: the file's start
    // says so when it is read.
    if (!seedBytes.ok() || (seed[0] == 0 && seed[1] == 0)) return {};
    const bool wasRunning = h.form.context().T.MainTimer.enabled();
    h.form.W.random.setState(seed);
    Replay first = r;
    first.start.clear();
    ByteWriter w{first.start};
    writeStart(w, {h.form.context(), h.form.Recording.pictures()});
    ReplayPlayer player(first, h.app, h.form, h.clock);
    std::string why;
    if (!player.setStart(why) || player.step(why) != ReplayPlayer::Step::Played)
        return "its first event does not start a game: " + why;
    const world::World& W = h.form.W;
    if (wasRunning || !h.form.context().T.MainTimer.enabled() || W.GameMode < world::gmRedWorm ||
        W.GameMode > world::gmTwoPlayer)
        return "its first event (" + describe(player.lastEvent()) +
               ") does not start a game on the title screen";
    made = fields({h.form.context(), h.form.Recording.pictures()});
    return {};
}

// The file's game after the event that starts it, held against the new
// game's. Every field the rules keep must agree but what a start carries
// over: the table, which is the player's own, may only be higher where the
// rules read it (its lowest score, the bar for a name), so it can keep a
// name from being entered, never let one be; and what shows nothing the
// play reads (the title's decoration, what the sprites and labels show).
std::string startDiffers(Headless& h, const std::vector<Field>& made, std::int32_t bar) {
    const std::vector<Field> here = fields({h.form.context(), h.form.Recording.pictures()});
    for (std::size_t i = 0; i < here.size() && i < made.size(); ++i) {
        if (isTableField(here[i].name) || isDecorationField(here[i].name) ||
            here[i].value == made[i].value)
            continue;
        auto said = [](const Field& f) {
            return f.looks.empty() ? f.value : f.looks + ", " + f.value;
        };
        return "its start is not a new game's: " + here[i].name + " is " + said(here[i]) +
               " where a new game has " + said(made[i]);
    }
    const std::int32_t lowest = h.form.HighScores.scores[9];
    if (lowest < bar)
        return "its start's table is lower than a new program's: its tenth score is " +
               std::to_string(lowest) + " where a new program's is " + std::to_string(bar);
    return {};
}

} // namespace

Verdict verify(const Replay& r, std::int64_t budgetMs) {
    Budget b;
    b.gameMs = budgetMs;
    return verify(r, b);
}

Verdict verify(const Replay& r, const Budget& budget) {
    Verdict v;
    const std::int64_t budgetMs = budget.gameMs;
    const std::int64_t cpuStart = cpuNowMs();
    try {
        Headless h;
        std::vector<Field> made;
        const std::int32_t bar = h.form.HighScores.scores[9];
        if (budget.fromNewGame) {
            if (std::string none = newGameFields(r, h, made); !none.empty()) {
                v.status = kRefusedStart;
                v.error = std::move(none);
                return v;
            }
        }
        ReplayPlayer player(r, h.app, h.form, h.clock);
        h.form.onGameRecorded = [&v, inner = h.form.onGameRecorded](const Replay& ended) {
            inner(ended);
            v.played.ended = true;
            v.played.end = ended.end;
            v.played.name = ended.end == End::NameEntered ? ended.name : std::string();
        };
        std::string why;
        if (!player.setStart(why)) {
            v.error = "corrupt: " + why;
            return v;
        }
        const std::int64_t startMs = h.clock.nowMs();
        // The game times of the last presses, a ring.
        std::vector<std::int64_t> presses(std::size_t(std::max(budget.pressesPerSecond, 0)));
        std::size_t pressed = 0;
        for (;;) {
            if (budgetMs != kNoBudget && player.nextTime() - startMs > budgetMs) {
                notePlayed(v.played, player, h.form);
                v.status = 3;
                v.error = "the game goes on past " + gameTimeText(budgetMs) +
                          " of game time, after event " + std::to_string(player.played());
                return v;
            }
            if (player.played() >= budget.events) {
                notePlayed(v.played, player, h.form);
                v.status = 3;
                v.error = "the game goes on past " + std::to_string(budget.events) + " events";
                return v;
            }
            if (budget.cpuMs != kNoBudget && player.played() % 256 == 0 &&
                cpuNowMs() - cpuStart > budget.cpuMs) {
                notePlayed(v.played, player, h.form);
                v.status = 3;
                v.error = "the game takes more than " + std::to_string(budget.cpuMs) +
                          " ms of CPU to play, at event " + std::to_string(player.played());
                return v;
            }
            const ReplayPlayer::Step s = player.step(why);
            notePlayed(v.played, player, h.form);
            if (s == ReplayPlayer::Step::Played) {
                if (budget.fromNewGame && player.played() == 1 && !made.empty()) {
                    if (std::string differs = startDiffers(h, made, bar); !differs.empty()) {
                        v.status = kRefusedStart;
                        v.error = std::move(differs);
                        return v;
                    }
                }
                const EventKind k = player.lastEvent().kind;
                if (!presses.empty() && (k == EventKind::Key || k == EventKind::Click)) {
                    // The press this many before, in the same second of game time.
                    std::int64_t& slot = presses[pressed++ % presses.size()];
                    const std::int64_t now = player.gameTime();
                    if (pressed > presses.size() && now - slot < 1000) {
                        v.status = kRefusedStart;
                        v.error = "more than " + std::to_string(presses.size()) +
                                  " key presses and clicks in one second of game time, at " +
                                  gameTimeText(now) + ": no person plays so";
                        return v;
                    }
                    slot = now;
                }
                continue;
            }
            if (s == ReplayPlayer::Step::Bad) {
                v.error = why;
                return v;
            }
            if (budget.fromNewGame && player.played() == 0) {
                v.status = kRefusedStart;
                v.error = "its first event does not start a game: it has none";
                return v;
            }
            v.report = played(player, h.form);
            if (s == ReplayPlayer::Step::Done && player.finish(why)) {
                v.status = 0;
                v.report += "the recorded world: " + std::to_string(r.events) + " events, " +
                            gameTimeText(player.gameTime()) + " of game time, " +
                            endName(r.end) + "\n";
                return v;
            }
            v.status = 1;
            v.error = why;
            return v;
        }
    } catch (const std::bad_alloc&) {
        v.error = "out of memory";
    } catch (const std::exception& e) {
        v.error = std::string("cannot be played: ") + e.what();
    }
    v.status = 2;
    return v;
}

std::string differingClaim(const Replay& r, const PlayedGame& p) {
    if (r.score != p.score)
        return "its head claims score " + std::to_string(r.score) +
               "; the game here played to score " + std::to_string(p.score);
    if (r.level != p.level)
        return "its head claims level " + std::to_string(r.level) +
               "; the game here played to level " + std::to_string(p.level);
    if (r.name != p.name)
        return (r.name.empty() ? std::string("its head claims no name")
                               : "its head claims the name " + highscores::quoted(r.name)) +
               "; the game here ended with " +
               (p.name.empty() ? std::string("no name entered") : "the name " + highscores::quoted(p.name));
    return {};
}

Verdict verifyFile(const std::filesystem::path& file) {
    const Decoded d = readReplayFile(file);
    Verdict v;
    if (d.error.empty()) v = verify(d.replay);
    else v.error = d.error;
    // The worlds agree: what the head says of the game must be what was played.
    if (v.status == 0) {
        if (std::string claim = differingClaim(d.replay, v.played); !claim.empty()) {
            v.status = 1;
            v.error = std::move(claim);
            // The played world stands; the recorded one is not believed.
            v.report = v.report.substr(0, v.report.find('\n') + 1);
        }
    }
    if (!v.error.empty()) v.error = platform::textOf(file) + ": " + v.error;
    return v;
}

} // namespace replay

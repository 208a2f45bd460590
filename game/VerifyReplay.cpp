#include "game/VerifyReplay.h"

#include "game/MainForm.h"
#include "game/ReplayPlayer.h"
#include "game/highscores/QuotedText.h"
#include "game/replay/ReplayFile.h"
#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/PathText.h"
#include "engine/toolkit/Application.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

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
    ~Headless() { app.setHost(nullptr); }
    // Nothing is shown: the frames are never drawn.
    void present() override {}

    tk::ManualClock clock{0};
    tk::FontLibrary fonts;
    tk::Application app;
    TMainForm form;
};

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string played(const ReplayPlayer& p, const TMainForm& form) {
    return "score " + std::to_string(form.W.Score) + ", level " + std::to_string(form.W.Level) +
           ", digest " + hex(p.digest()) + "\n";
}

void notePlayed(PlayedGame& p, const ReplayPlayer& player, const TMainForm& form) {
    // One game a recording: the mode seen last in play is the game's.
    if (form.W.GameMode >= world::gmRedWorm && form.W.GameMode <= world::gmTwoPlayer)
        p.mode = form.W.GameMode;
    p.score = form.W.Score;
    p.level = form.W.Level;
    p.gameMs = player.gameTime();
}

} // namespace

Verdict verify(const Replay& r, std::int64_t budgetMs) {
    Verdict v;
    try {
        Headless h;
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
        for (;;) {
            if (budgetMs != kNoBudget && player.nextTime() - startMs > budgetMs) {
                notePlayed(v.played, player, h.form);
                v.status = 3;
                v.error = "the game goes on past " + gameTimeText(budgetMs) +
                          " of game time, after event " + std::to_string(player.played());
                return v;
            }
            const ReplayPlayer::Step s = player.step(why);
            notePlayed(v.played, player, h.form);
            if (s == ReplayPlayer::Step::Played) continue;
            if (s == ReplayPlayer::Step::Bad) {
                v.error = why;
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

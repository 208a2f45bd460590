// The entry in the browser: the same window and game on the page's canvas,
// the same table file in a folder the browser keeps.
#include "game/MainForm.h"
#include "game/ReplayWatch.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayFolder.h"
#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"
#include "backends/web/WebAudio.h"
#include "backends/web/LastingFolder.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Keys.h"
#include "backends/web/WebPage.h"
#include "game/state/SaveTurn.h"
#include "engine/platform/Files.h"
#include "engine/platform/StandardStreams.h"
#include "engine/platform/TellUser.h"
#include "apps/web/CrashCue.h"
#include "engine/audio/Wav.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace {

// Where the table lives in the browser's files.
constexpr const char* kScoreFolder = "/vindle4";

// The page's own lines beside the screen: the sound hint and the ended screen.
// clang-format off
EM_JS(void, vindle_show_hint, (const char* text), {
    const hint = document.getElementById("hint");
    if (!hint) return;
    const t = UTF8ToString(text);
    hint.textContent = t;
    hint.hidden = t.length == 0;
});

// The page's address may name how the screen meets the window:
// ?scale=integer for whole scales only, ?scale=none for one pixel for one;
// anything else, or nothing, fills a large window sharp.
EM_JS(int, vindle_asked_scale, (), {
    const asked = new URLSearchParams(location.search).get("scale");
    return asked === "integer" ? 1 : asked === "none" ? 2 : 0;
});

EM_JS(void, vindle_show_ended, (), {
    const ended = document.getElementById("ended");
    if (ended) ended.hidden = false;
    const hint = document.getElementById("hint");
    if (hint) hint.hidden = true;
    const button = document.getElementById("again");
    if (button) button.focus();
});
// clang-format on

// The music comes after the first frame, as a file of its own: FLAC, which
// the browser decodes at the music's own rate, so every sample comes back
// as it was (the CRC-32 the build keeps beside the head says so); where the
// browser cannot, the WAV itself. Module.vindleMusic tells a test how it went.
// clang-format off
EM_JS(void, vindle_music_fetch, (void* game, const char* name, void* samples, int rate, int channels, int bits, int bytes), {
    const file = UTF8ToString(name);
    const music = Module.vindleMusic = {state: "waiting", from: "", arrivedAt: 0, position: -1};
    const frames = bytes / (channels * bits / 8);
    function give(ptrSize, kind) {
        const ok = _vindle_music_arrived(game, samples, ptrSize[0], ptrSize[1], kind === "wav" ? 1 : 0);
        _free(ptrSize[0]);
        if (ok < 0) return false;
        music.state = "arrived";
        music.from = kind;
        music.arrivedAt = performance.now();
        music.position = ok;
        document.dispatchEvent(new Event("vindle-music"));
        return true;
    }
    function fetched(url) {
        return fetch(url).then(function(r) {
            if (!r.ok) throw new Error(url + ": " + r.status + " " + r.statusText);
            return r.arrayBuffer();
        });
    }
    function decoded(data) {
        const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        if (!Offline) throw new Error("no OfflineAudioContext");
        const context = new Offline(channels, frames, rate);
        return context.decodeAudioData(data).then(function(audio) {
            if (audio.sampleRate !== rate || audio.numberOfChannels !== channels || audio.length !== frames)
                throw new Error("decoded as " + audio.numberOfChannels + " x " + audio.length + " at " + audio.sampleRate + " Hz");
            const at = _malloc(bytes);
            const planes = [];
            for (let c = 0; c < channels; c++) planes.push(audio.getChannelData(c));
            let o = at;
            for (let i = 0; i < frames; i++) {
                for (let c = 0; c < channels; c++) {
                    const x = planes[c][i];
                    if (bits === 8) {
                        HEAPU8[o++] = Math.max(0, Math.min(255, Math.round(x * 128) + 128));
                    } else {
                        const v = Math.max(-32768, Math.min(32767, Math.round(x * 32768)));
                        HEAPU8[o++] = v & 255;
                        HEAPU8[o++] = (v >> 8) & 255;
                    }
                }
            }
            return [at, bytes];
        });
    }
    function copied(data) {
        const at = _malloc(data.byteLength);
        HEAPU8.set(new Uint8Array(data), at);
        return [at, data.byteLength];
    }
    function wav(why) {
        console.warn("the music as FLAC did not come whole (" + why + "); loading it as WAV");
        music.state = "loading";
        return fetched(file + ".wav").then(function(data) {
            if (!give(copied(data), "wav")) throw new Error(file + ".wav is not the music built for");
        });
    }
    function load() {
        music.state = "loading";
        fetched(file + ".flac").then(decoded).then(function(got) {
            if (!give(got, "flac")) return wav("its samples differ from the WAV's");
        }, function(e) {
            return wav(e && e.message ? e.message : e);
        }).catch(function(e) {
            music.state = "failed";
            console.warn("the music could not be loaded; the game plays without it:", e);
            document.dispatchEvent(new Event("vindle-music"));
        });
    }
    // After the first frame: the screen does not wait for the music.
    if (performance.getEntriesByName("vindle-first-frame").length) {
        load();
        return;
    }
    const seen = new PerformanceObserver(function(list) {
        if (!list.getEntriesByName("vindle-first-frame").length) return;
        seen.disconnect();
        load();
    });
    seen.observe({type: "mark", buffered: true});
});
// clang-format on

// A replay watched on the page, in front of the page's own game: a game of
// its own on game time, with no table (nothing is read or written), and a
// sound output of its own, as --replay has on the desktop.
struct Watching {
    Watching(tk::FontLibrary& fonts, replay::Replay r)
        : replay(std::move(r)), app(gameClock, fonts) {}
    replay::Replay replay;
    tk::ManualClock gameClock{0};
    tk::Application app;
    audio::WebAudio* sound = nullptr;
    std::optional<TMainForm> form;
    std::optional<replay::ReplayWatch> watch;
};

// Everything the game is made of. It lives as long as the page.
struct WebGame {
    tk::RealClock clock;
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    audio::WebAudio* sound = nullptr;
    std::optional<TMainForm> form;
    tk::web::Page* page = nullptr;
    tk::ScreenFit fit = tk::ScreenFit::Sharp;
    std::unique_ptr<Watching> watching;
    // The game just ended with a name entered, as its replay file, and the
    // mode it was played in: offered to the page for sharing once its save
    // has kept it as the last game.
    std::optional<std::string> entered;
    int enteredMode = 0;
    // Held by the page: hidden, or muted by the player.
    bool quiet = false;
    // The output that sounds now: the replay's while one is watched.
    audio::WebAudio* live() const { return watching ? watching->sound : sound; }
};

// ---- what the page's touch controls read of the game, and tell it ----
// clang-format off
EM_JS(void, vindle_give_game, (void* game), {
    Module.vindleGame = game;
});

EM_JS(void, vindle_felt_crash, (), {
    if (navigator.vibrate) navigator.vibrate(120);
});
// clang-format on

// The game's state as the page's controls need it, in bits.
enum GameState { Playing = 1, TwoPlayers = 2, Paused = 4, WatchingReplay = 8 };

extern "C" {
EMSCRIPTEN_KEEPALIVE int vindle_game_state(WebGame* game) {
    if (!game || !game->form) return 0;
    if (const Watching* w = game->watching.get()) {
        // The watch's own pause: the page's hidden and its Pause button
        // hold the replay as they hold a game.
        int state = WatchingReplay;
        if (!w->watch->ended()) state |= Playing;
        if (w->watch->paused()) state |= Paused;
        if (w->form->W.GameMode == world::gmTwoPlayer) state |= TwoPlayers;
        return state;
    }
    const TMainForm& f = *game->form;
    int state = 0;
    // The high-score panel stands on the title and the game-over screens.
    if (f.HighPanel && !f.HighPanel->visible()) state |= Playing;
    if (f.W.GameMode == world::gmTwoPlayer) state |= TwoPlayers;
    if (f.Paus && f.Paus->visible()) state |= Paused;
    return state;
}

// The page hidden, or the player's mute: the sound holds until both end.
EMSCRIPTEN_KEEPALIVE void vindle_game_quiet(WebGame* game, int quiet) {
    game->quiet = quiet != 0;
    audio::WebAudio* live = game->live();
    if (!live) return;
    if (game->quiet)
        live->suspend();
    else
        live->start();
}

// What a test reads of the replay watched: its events played so far, and
// the line under the status bar; -1 and "" with none.
EMSCRIPTEN_KEEPALIVE int vindle_replay_played(WebGame* game) {
    return game && game->watching ? int(game->watching->watch->played()) : -1;
}
EMSCRIPTEN_KEEPALIVE const char* vindle_replay_line(WebGame* game) {
    return game && game->watching ? game->watching->watch->line().c_str() : "";
}
}

tk::ScreenFit askedFit() {
    switch (vindle_asked_scale()) {
    case 1:
        return tk::ScreenFit::Whole;
    case 2:
        return tk::ScreenFit::Unscaled;
    default:
        return tk::ScreenFit::Sharp;
    }
}

void keepFailed(void* user) {
    auto* game = static_cast<WebGame*>(user);
    game->app.showMessage("The high-score table could not be kept in this browser's storage.\n"
                          "It stays in the game until the page is closed.");
}

// A sound's buffer in the bank, by the sound's name.
audio::SoundBuffer* bufferNamed(WebGame& game, const std::string& name) {
    if (!game.form) return nullptr;
    audio::AudioDevice& device = game.form->Sounds.device();
    for (int n = 0; n < device.bufferCount(); ++n)
        if (device.buffer(n).name() == name) return &device.buffer(n);
    return nullptr;
}

// ---- the last game kept, offered for download ----
// clang-format off
EM_JS(void, vindle_last_kept, (int kept), {
    Module.vindleLastKept = kept !== 0;
    const button = document.getElementById("download");
    if (button) button.disabled = kept === 0;
});

// The bytes as a file the browser saves under the name.
EM_JS(void, vindle_offer_file, (const void* bytes, int size, const char* name), {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: "application/octet-stream"});
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The browser has the blob once the click has been taken.
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
});


// What the page's buttons call: a replay file to watch (a File), and the
// last game's download. A file is read no further than a replay may go.
EM_JS(void, vindle_take_replays, (void* game, int maxBytes), {
    Module.vindleWatchFile = function(file) {
        const name = file && file.name ? file.name : "the replay";
        function utf8(text) {
            const n = lengthBytesUTF8(text) + 1;
            const at = _malloc(n);
            stringToUTF8(text, at, n);
            return at;
        }
        function hand(data, why) {
            const size = data ? data.byteLength : 0;
            const at = _malloc(Math.max(size, 1));
            if (size) HEAPU8.set(new Uint8Array(data), at);
            const nameAt = utf8(name), whyAt = utf8(why || "");
            const taken = _vindle_watch(game, at, size, nameAt, whyAt);
            _free(at);
            _free(nameAt);
            _free(whyAt);
            return taken !== 0;
        }
        return file.slice(0, maxBytes + 1).arrayBuffer().then(function(data) {
            return hand(data, "");
        }, function(e) {
            return hand(null, e && e.message ? e.message : String(e));
        });
    };
    Module.vindleDownloadLast = function() { _vindle_download_last(game); };
});
// clang-format on

std::filesystem::path lastReplayFile() {
    return std::filesystem::path(kScoreFolder) / replay::kReplayFolderName /
           replay::kLastReplayName;
}

// Whether the folder holds a last game now, told to the page's button.
void tellLastKept() {
    std::error_code why;
    vindle_last_kept(std::filesystem::is_regular_file(lastReplayFile(), why) ? 1 : 0);
}

// The folder's turn for the download: read in afresh, so the last game of
// any tab of the page is the one offered.
void offerLastInTurn(void* user, int refused, const char*) {
    auto* game = static_cast<WebGame*>(user);
    tellLastKept();
    std::string whyNot;
    if (refused == platform::web::TurnBusy) {
        whyNot = "Another tab of this page is saving its high scores; try again.";
    } else {
        const platform::BoundedRead read =
            platform::readBounded(lastReplayFile(), replay::kMaxFileBytes);
        if (read.outcome == platform::BoundedRead::Read && !read.bytes.empty())
            vindle_offer_file(read.bytes.data(), int(read.bytes.size()), "vindle4-last.vrp");
        else if (read.outcome == platform::BoundedRead::Missing)
            whyNot = "No game has been played to its end in this browser yet.";
        else
            whyNot = "The last game could not be read from this browser's storage.";
    }
    if (whyNot.empty()) return;
    game->app.showMessage(whyNot);
    game->app.presentNow();
}

// ---- the last game offered for sharing ----
// clang-format off
// The bytes go to the page's share button, which sends them only when
// pressed; a page with no service configured has no such button and
// leaves them.
EM_JS(void, vindle_offer_share, (const void* bytes, int size, int mode), {
    if (Module.vindleShareOffer) Module.vindleShareOffer(HEAPU8.slice(bytes, bytes + size), mode);
});
// clang-format on

// After a save's turn: where the game just entered is now the folder's last
// game, the page may offer it. A turn that did not come leaves it waiting
// for the next one (the game keeps it as the last at the next start).
void offerEnteredGame(WebGame& game) {
    if (!game.entered) return;
    const platform::BoundedRead read =
        platform::readBounded(lastReplayFile(), replay::kMaxFileBytes);
    if (read.outcome != platform::BoundedRead::Read || read.bytes != *game.entered) return;
    vindle_offer_share(read.bytes.data(), int(read.bytes.size()), game.enteredMode);
    game.entered.reset();
}

// A save waiting for the table's folder, which the page's other tabs share.
struct WaitingSave {
    WebGame* game;
    game::TurnedSave save;
};

// The save's turn has come: it runs as one event of the game, so a failure
// shows in the message box, and what it changed is shown at once.
void saveInTurn(void* user, int refused, const char* detail) {
    const std::unique_ptr<WaitingSave> waiting(static_cast<WaitingSave*>(user));
    std::string whyNot;
    if (refused == platform::web::TurnBusy)
        whyNot = "Another tab of this page is saving its high scores; try again.";
    else if (refused == platform::web::TurnUnread)
        whyNot = std::string("Cannot read the high-score table from this browser's storage: ") +
                 detail + "\nTry again.";
    tk::Application& app = waiting->game->app;
    app.dispatch([&] { waiting->save(whyNot); });
    app.presentNow();
    // A game's replay is kept in its save's turn.
    tellLastKept();
    offerEnteredGame(*waiting->game);
}

// ---- a replay watched in front of the page's own game ----

// The page's music, once it has come, is the replay's too.
void giveArrivedMusic(const TMainForm& from, TMainForm& to) {
    for (const sound::AwaitedSamples& mine : to.Sounds.awaited())
        for (const sound::AwaitedSamples& had : from.Sounds.awaited())
            if (had.name == mine.name && !had.samples->awaiting() && mine.samples->awaiting())
                mine.samples->arrive({had.samples->data(), had.samples->size()});
}

// The replay has ended: the page's own game again, where it stood.
void watchEnded(WebGame* game) {
    game->watching.reset();
    if (game->sound && !game->quiet) game->sound->start();
}

// Starts watching the replay in the bytes (of the file named name), or says
// in the page's message box why they are none.
void watchReplay(WebGame& game, std::string_view bytes, const std::string& name,
                 const std::string& unread) {
    tk::Application& app = game.app;
    replay::Decoded file;
    if (!unread.empty())
        file.error = "cannot be read: " + unread;
    else if (bytes.size() > replay::kMaxFileBytes)
        file.error = "too large for a replay: more than " +
                     std::to_string(replay::kMaxFileBytes) + " bytes";
    else
        file = replay::decode(bytes);
    if (!file.error.empty()) {
        app.showMessage(name + ": " + file.error);
        app.presentNow();
        return;
    }
    // The page's own game waits, paused as when the page is hidden.
    if (const int state = vindle_game_state(&game); (state & Playing) && !(state & Paused))
        app.keyDown(tk::vk::letter('P'));
    auto w = std::make_unique<Watching>(game.fonts, std::move(file.replay));
    w->app.title = app.title;
    w->app.programName = app.programName;
    std::string whyNot;
    std::shared_ptr<audio::Backend> out;
    if (std::unique_ptr<audio::WebAudio> web =
            audio::openWebAudio([&game] { return game.clock.nowMs(); }, whyNot)) {
        w->sound = web.get();
        out = std::move(web);
    } else {
        out = std::make_shared<audio::SilentBackend>([&game] { return game.clock.nowMs(); });
    }
    // No folder: watching reads and writes no table, and keeps no replay.
    w->form.emplace(w->app, out, std::filesystem::path());
    w->app.setMainForm(&*w->form);
    w->watch.emplace(w->replay, w->app, *w->form, w->gameClock, game.clock, name);
    if (game.form) giveArrivedMusic(*game.form, *w->form);
    if (game.sound) game.sound->suspend();
    Watching& shown = *w;
    game.watching = std::move(w);
    tk::web::PageOptions options;
    options.fit = game.fit;
    options.events = &*shown.watch;
    options.clock = &game.clock;
    game.page->showInFront(shown.app, options, [g = &game] { watchEnded(g); });
    if (shown.sound && !game.quiet) shown.sound->start();
}

void start(void* user, int storageFailed) {
    auto* game = static_cast<WebGame*>(user);
    try {
        if (::chdir(kScoreFolder) != 0) std::perror("vindle4: the high-score folder");
        tk::Application& app = game->app;
        app.title = "Vindle 4";
        app.programName = "vindle4";
        std::string whyNot;
        std::shared_ptr<audio::Backend> out;
        if (std::unique_ptr<audio::WebAudio> web =
                audio::openWebAudio([game] { return game->clock.nowMs(); }, whyNot)) {
            game->sound = web.get();
            // A browser that lets the page sound at once needs no hint.
            if (!web->running()) {
                vindle_show_hint("The sound starts with your first key or click.");
                web->onRunning = [] { vindle_show_hint(""); };
            }
            out = std::move(web);
        } else {
            platform::tellUser("vindle4: no sound output (" + whyNot + "); the game runs silent");
            out = std::make_shared<audio::SilentBackend>([game] { return game->clock.nowMs(); });
            vindle_show_hint("This browser gives the game no sound.");
        }
        game->form.emplace(app, std::make_shared<webapp::CrashCue>(out, [] { vindle_felt_crash(); }));
        vindle_give_game(game);
        game->form->onGameRecorded = [game](const replay::Replay& r) {
            if (r.end != replay::End::NameEntered) return;
            game->entered = replay::encode(r);
            game->enteredMode = game->form->W.GameMode;
        };
        // Other tabs may save into the same storage: each save reads it in
        // afresh, under the browser's lock.
        game->form->ScoreTurn = [game](game::TurnedSave save) {
            platform::web::takeFolderTurn(kScoreFolder, saveInTurn,
                                          new WaitingSave{game, std::move(save)});
        };
        app.setMainForm(&*game->form);
        if (storageFailed)
            app.showMessage("This browser keeps no files for this page.\n"
                            "The high-score table lasts only until the page is closed.");
        tk::web::PageOptions options;
        options.fit = game->fit = askedFit();
        game->page = &tk::web::showPage(
            app, *game->form, "screen",
            [game] {
                if (audio::WebAudio* live = game->live(); live && !game->quiet) live->start();
            },
            [game] {
                if (game->sound) game->sound->close();
                vindle_show_ended();
            },
            options);
        tellLastKept();
        vindle_take_replays(game, int(replay::kMaxFileBytes));
        for (const sound::AwaitedSamples& a : game->form->Sounds.awaited()) {
            const audio::Sound* s = nullptr;
            for (const audio::Sound& each : game->form->Sounds.library().sounds())
                if (each.name == a.name) s = &each;
            if (!s) continue;
            vindle_music_fetch(game, a.name.c_str(), a.samples.get(), s->format.sampleRate,
                               s->format.channels, s->format.bitsPerSample,
                               int(a.samples->size()));
        }
    } catch (const std::exception& e) {
        platform::tellUser(std::string("vindle4: ") + e.what());
        vindle_show_hint((std::string("The game could not start: ") + e.what()).c_str());
    }
}

} // namespace

extern "C" {
// The awaited samples have come: as samples, or as the whole WAV file. Returns
// where the music stands (in its own frames) when they join it, or -1 when
// they are not the music the build was made with.
EMSCRIPTEN_KEEPALIVE int vindle_music_arrived(void* user, audio::SampleBytes* samples,
                                              const std::uint8_t* bytes, int size, int isWav) {
    auto* game = static_cast<WebGame*>(user);
    std::span<const std::uint8_t> got(bytes, std::size_t(size));
    try {
        audio::Sound whole;
        if (isWav) {
            whole = audio::decodeWav("music", got, 0, 0, audio::Samples::InPlace);
            got = {whole.data->data(), whole.data->size()};
        }
        if (!samples->arrive(got)) return -1;
    } catch (const std::exception& e) {
        platform::tellUser(std::string("vindle4: the music: ") + e.what());
        return -1;
    }
    if (game->form && game->watching) giveArrivedMusic(*game->form, *game->watching->form);
    if (game->form)
        for (const sound::AwaitedSamples& a : game->form->Sounds.awaited())
            if (a.samples.get() == samples)
                if (audio::SoundBuffer* b = bufferNamed(*game, a.name)) return int(b->position());
    return 0;
}

// A replay file the player chose or dropped on the page: size bytes of it
// (at most one more than a replay may have), its name, and the browser's
// reason where it could not be read. Returns 0 when one is watched already
// and this one is not taken.
EMSCRIPTEN_KEEPALIVE int vindle_watch(WebGame* game, const char* bytes, int size, const char* name,
                                      const char* unread) {
    if (!game || !game->form || !game->page || game->watching || game->page->showingInFront())
        return 0;
    try {
        watchReplay(*game, std::string_view(bytes, std::size_t(std::max(size, 0))), name, unread);
    } catch (const std::exception& e) {
        // Made but never shown: it goes; shown, it ends as any replay does.
        if (!game->page->showingInFront()) game->watching.reset();
        game->app.showMessage(std::string(name) + ": " + e.what());
        game->app.presentNow();
    }
    return 1;
}

// The page's Download button: the last game kept, as a file.
EMSCRIPTEN_KEEPALIVE void vindle_download_last(WebGame* game) {
    if (game && game->form) platform::web::takeFolderTurn(kScoreFolder, offerLastInTurn, game);
}
}

int main() {
    // As on the desktop: Emscripten's files give the page its three streams,
    // and this keeps that so before the table's folder is opened.
    platform::makeStandardStreams();
    // The game outlives main: the browser's event loop runs it.
    auto* game = new WebGame;
    platform::web::openLastingFolder(kScoreFolder, start, keepFailed, game);
    return 0;
}

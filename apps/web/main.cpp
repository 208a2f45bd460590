// The entry in the browser: the same window and game on the page's canvas,
// the same table file in a folder the browser keeps.
#include "game/MainForm.h"
#include "assets/Assets.h"
#include "engine/audio/SilentBackend.h"
#include "backends/web/WebAudio.h"
#include "backends/web/LastingFolder.h"
#include "engine/toolkit/Application.h"
#include "backends/web/WebPage.h"
#include "game/state/SaveTurn.h"
#include "engine/platform/StandardStreams.h"
#include "engine/platform/TellUser.h"
#include "apps/web/CrashCue.h"
#include "engine/audio/Wav.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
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

// Everything the game is made of. It lives as long as the page.
struct WebGame {
    tk::RealClock clock;
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    audio::WebAudio* sound = nullptr;
    std::optional<TMainForm> form;
    // Held by the page: hidden, or muted by the player.
    bool quiet = false;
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
enum GameState { Playing = 1, TwoPlayers = 2, Paused = 4 };

extern "C" {
EMSCRIPTEN_KEEPALIVE int vindle_game_state(WebGame* game) {
    if (!game || !game->form) return 0;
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
    if (!game->sound) return;
    if (game->quiet)
        game->sound->suspend();
    else
        game->sound->start();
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
        tk::web::showPage(
            app, *game->form, "screen",
            [game] {
                if (game->sound && !game->quiet) game->sound->start();
            },
            [game] {
                if (game->sound) game->sound->close();
                vindle_show_ended();
            },
            askedFit());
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
    if (game->form)
        for (const sound::AwaitedSamples& a : game->form->Sounds.awaited())
            if (a.samples.get() == samples)
                if (audio::SoundBuffer* b = bufferNamed(*game, a.name)) return int(b->position());
    return 0;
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

#include "backends/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>

// Web Audio asks for sound through a script processor on the page's own
// thread, so the mixer needs no lock and no second thread; a worklet would
// need threads or a copy of the mixer on the audio thread.

namespace {

// 2048 frames (46 ms at 44100 Hz): a steering sound is heard within about a
// tick, and an idle page has time to spare between two requests.
constexpr int kBufferFrames = 2048;

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const std::int16_t* vindle_sound_mix(audio::WebAudio* out, int frames) {
    return out->mixFrames(frames);
}
EMSCRIPTEN_KEEPALIVE void vindle_sound_state(audio::WebAudio* out, int running) {
    out->stateChanged(running != 0);
}
}

// Opens an output on the page; returns its handle (0: no Web Audio) and its
// rate through rate.
// clang-format off
EM_JS(int, vindle_sound_open, (int bufferFrames, int* rate), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try {
        context = new Context({sampleRate: 44100});
    } catch (e) {
        try {
            context = new Context();
        } catch (e2) {
            return 0;
        }
    }
    const outputs = Module.vindleOutputs || (Module.vindleOutputs = [null]);
    // What a test or a curious player can read of the sound: its state, the
    // frames mixed and their loudest sample; of the newest output open.
    const stats = {state: context.state, frames: 0, peak: 0};
    outputs.push({context: context, node: null, stats: stats});
    HEAP32[rate >> 2] = context.sampleRate;
    Module.vindleSound = stats;
    return outputs.length - 1;
});
// clang-format on

// Connects the mixer of owner to the output and starts asking for sound.
// clang-format off
EM_JS(void, vindle_sound_connect, (int handle, void* owner, int bufferFrames), {
    const out = Module.vindleOutputs[handle];
    const context = out.context;
    const stats = out.stats;
    const node = context.createScriptProcessor(bufferFrames, 0, 2);
    node.onaudioprocess = function(event) {
        const buffer = event.outputBuffer;
        const n = buffer.length;
        const at = _vindle_sound_mix(owner, n) >> 1;
        const left = buffer.getChannelData(0);
        const right = buffer.getChannelData(1);
        let peak = stats.peak;
        for (let i = 0; i < n; i++) {
            const l = HEAP16[at + 2 * i], r = HEAP16[at + 2 * i + 1];
            left[i] = l / 32768;
            right[i] = r / 32768;
            const m = Math.max(Math.abs(l), Math.abs(r));
            if (m > peak) peak = m;
        }
        stats.frames += n;
        stats.peak = peak;
    };
    node.connect(context.destination);
    out.node = node;
    context.onstatechange = function() {
        stats.state = context.state;
        _vindle_sound_state(owner, context.state === "running" ? 1 : 0);
    };
    if (context.state === "running") _vindle_sound_state(owner, 1);
});

EM_JS(void, vindle_sound_resume, (int handle), {
    const out = Module.vindleOutputs[handle];
    if (out && out.context.state !== "running" && out.context.state !== "closed")
        out.context.resume().catch(function(e) { console.warn("the sound could not start:", e); });
});

// Held while the page is hidden or the player has muted it: the mixer is
// not asked, so the sound stands held as before its first start.
EM_JS(void, vindle_sound_suspend, (int handle), {
    const out = Module.vindleOutputs[handle];
    if (out && out.context.state === "running")
        out.context.suspend().catch(function(e) { console.warn("the sound could not stop:", e); });
});

EM_JS(void, vindle_sound_close, (int handle), {
    const out = Module.vindleOutputs[handle];
    if (!out) return;
    if (out.node) {
        out.node.onaudioprocess = null;
        out.node.disconnect();
    }
    out.context.onstatechange = null;
    out.context.close().catch(function(){});
    out.stats.state = "closed";
    Module.vindleOutputs[handle] = null;
    // The newest output still open is the one to read again.
    if (Module.vindleSound !== out.stats) return;
    for (let h = Module.vindleOutputs.length - 1; h > 0; h--) {
        if (!Module.vindleOutputs[h]) continue;
        Module.vindleSound = Module.vindleOutputs[h].stats;
        return;
    }
});
// clang-format on

namespace audio {

WebAudio::WebAudio(int handle, int rate, int bufferFrames, MillisecondClock clock)
    : HeldBackend(rate, std::move(clock)), handle_(handle), frames_(std::size_t(2 * bufferFrames)) {
    vindle_sound_connect(handle_, this, bufferFrames);
}

WebAudio::~WebAudio() {
    close();
}

void WebAudio::close() {
    if (closed_) return;
    closed_ = true;
    setRunning(false);
    vindle_sound_close(handle_);
}

void WebAudio::start() {
    if (!closed_ && !running()) vindle_sound_resume(handle_);
}

void WebAudio::suspend() {
    if (!closed_) vindle_sound_suspend(handle_);
}

void WebAudio::stateChanged(bool running) {
    if (closed_) return;
    setRunning(running);
    if (running && !everRan_) {
        everRan_ = true;
        if (onRunning) onRunning();
    }
}

const std::int16_t* WebAudio::mixFrames(int frames) {
    // The browser may ask before it says the output runs.
    if (!running()) stateChanged(true);
    const std::size_t n = std::min(frames_.size(), std::size_t(2 * std::max(frames, 0)));
    mix({frames_.data(), n});
    return frames_.data();
}

std::unique_ptr<WebAudio> openWebAudio(MillisecondClock clock, std::string& whyNot) {
    int rate = 0;
    const int handle = vindle_sound_open(kBufferFrames, &rate);
    if (handle == 0 || rate <= 0) {
        whyNot = "this browser offers no Web Audio";
        return nullptr;
    }
    return std::make_unique<WebAudio>(handle, rate, kBufferFrames, std::move(clock));
}

} // namespace audio

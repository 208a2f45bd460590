#include "backends/sdl/SdlAudio.h"

#include "engine/audio/MixingBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

// Why our own mixer rather than SDL2_mixer: its chunks must be converted to
// the output format when loaded, which would turn the 192-second title music
// (4.2 MB of 8-bit 22050 Hz mono) into 34 MB of 16-bit 44100 Hz stereo. And
// each buffer needs a position that stops and resumes exactly where it was,
// copies included; one small mixer of our own that keeps per-voice positions
// is simpler than bending mixer channels to that.
//
// Threads: SDL calls the callback from its audio thread; the callback and
// the game thread share one lock of ours, which the game thread holds for
// the few assignments of a voice change, as MixingBackend does them.
//
// While every voice is silent the output rests: once a few buffers of
// silence have gone out, the callback waits for a voice to start instead
// of mixing silence 43 times a second, and the game's next sound wakes it
// at once. A device that runs dry plays silence, which is what it would
// have been given; the device's last buffers are silence by then, so a
// device that replays its buffer when it runs dry replays silence. Only
// outputs SDL feeds from its own thread rest: on a recording (the disk
// driver) the rest would cut the silences out of the file.

namespace audio {
namespace {

// ALSA's own complaints (a machine with no sound card makes it print a
// dozen "ALSA lib ..." lines) stay off the terminal: the game says in one
// line of its own that it runs silent. SDL loads libasound itself, and so
// do we, only to set its error hook; the game does not link ALSA, and
// without libasound there is nothing to hush.
class QuietAlsa {
  public:
    QuietAlsa() {
        lib_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (lib_)
            setHandler_ = reinterpret_cast<SetHandler>(::dlsym(lib_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&ignore);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr); // ALSA's own again
        if (lib_) ::dlclose(lib_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    // snd_lib_error_handler_t and snd_lib_error_set_handler, as alsa/error.h has them.
    using Handler = void (*)(const char* file, int line, const char* function, int err,
                             const char* fmt, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    void* lib_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

constexpr int kOutputRate = 44100;
// About 23 ms per callback: well inside one 100 ms tick, so a steering key
// is still heard at once, with half the wake-ups of a 512-frame buffer.
constexpr Uint16 kCallbackFrames = 1024;
// Buffers of silence before the output rests: more than a device holds.
constexpr int kSilentBuffersBeforeRest = 4;

// The drivers whose output SDL feeds from its own thread and that play
// silence, not a gap, while they are given nothing.
bool mayRest(const char* driver) {
    return driver && (std::strcmp(driver, "alsa") == 0 || std::strcmp(driver, "dummy") == 0);
}

class SdlBackend final : public MixingBackend {
  public:
    SdlBackend() : MixingBackend(kOutputRate) {}
    ~SdlBackend() override {
        {
            // A resting callback must come back for SDL to close the device.
            std::lock_guard<std::mutex> hold(mutex_);
            closing_ = true;
        }
        woken_.notify_all();
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialized_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool open(std::string& whyNot) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            whyNot = std::string("SDL audio could not start: ") + SDL_GetError();
            return false;
        }
        initialized_ = true;
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kCallbackFrames;
        want.callback = &SdlBackend::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts if the hardware differs, so the
        // callback always sees 44100 Hz 16-bit stereo.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            whyNot = std::string("no sound output could be opened: ") + SDL_GetError();
            return false;
        }
        {
            std::lock_guard<std::mutex> hold(mutex_);
            mayRest_ = mayRest(SDL_GetCurrentAudioDriver());
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

  protected:
    void lock() override { mutex_.lock(); }
    void unlock() override {
        // A resting output looks again: a voice may have started.
        const bool resting = resting_;
        mutex_.unlock();
        if (resting) woken_.notify_one();
    }

  private:
    static void SDLCALL callback(void* self, Uint8* stream, int length) {
        auto* b = static_cast<SdlBackend*>(self);
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        std::unique_lock<std::mutex> hold(b->mutex_);
        if (b->anyPlaying()) {
            b->silentBuffers_ = 0;
        } else if (b->mayRest_ && b->silentBuffers_ >= kSilentBuffersBeforeRest) {
            b->resting_ = true;
            b->woken_.wait(hold, [b] { return b->closing_ || b->anyPlaying(); });
            b->resting_ = false;
            b->silentBuffers_ = 0;
        } else {
            ++b->silentBuffers_;
        }
        b->mix({samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)});
    }

    // Set before SDL starts its audio, which may already ask ALSA for its
    // devices, and let go of only after SDL has let go of ALSA.
    QuietAlsa quiet_;
    bool initialized_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool mayRest_ = false;  // the driver plays silence while given nothing
    bool resting_ = false;  // the callback waits for a voice
    bool closing_ = false;  // the device is being closed: no more rest
    int silentBuffers_ = 0; // in a row, since a voice last sounded
};

} // namespace

std::unique_ptr<Backend> openSdlAudio(std::string& whyNot) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->open(whyNot)) return nullptr;
    return backend;
}

} // namespace audio

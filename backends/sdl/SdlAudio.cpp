#include "backends/sdl/SdlAudio.h"

#include "engine/audio/MixingBackend.h"

#include <SDL.h>
#include <dlfcn.h>

// Why our own mixer rather than SDL2_mixer: its chunks must be converted to
// the output format when loaded, which would turn the 192-second title music
// (4.2 MB of 8-bit 22050 Hz mono) into 34 MB of 16-bit 44100 Hz stereo. And
// each buffer needs a position that stops and resumes exactly where it was,
// copies included; one small mixer of our own that keeps per-voice positions
// is simpler than bending mixer channels to that.
//
// Threads: SDL calls the callback from its audio thread with the device
// locked; the game thread takes the same lock (SDL_LockAudioDevice) for the
// few assignments of a voice change, as MixingBackend does them.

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

class SdlBackend final : public MixingBackend {
  public:
    SdlBackend() : MixingBackend(kOutputRate) {}
    ~SdlBackend() override {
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
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

  protected:
    void lock() override { SDL_LockAudioDevice(device_); }
    void unlock() override { SDL_UnlockAudioDevice(device_); }

  private:
    static void SDLCALL callback(void* self, Uint8* stream, int length) {
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        static_cast<SdlBackend*>(self)->mix(
            {samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)});
    }

    // Set before SDL starts its audio, which may already ask ALSA for its
    // devices, and let go of only after SDL has let go of ALSA.
    QuietAlsa quiet_;
    bool initialized_ = false;
    SDL_AudioDeviceID device_ = 0;
};

} // namespace

std::unique_ptr<Backend> openSdlAudio(std::string& whyNot) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->open(whyNot)) return nullptr;
    return backend;
}

} // namespace audio

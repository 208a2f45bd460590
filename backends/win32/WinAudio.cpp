#include "backends/win32/WinAudio.h"

#include "backends/win32/DeviceSamples.h"
#include "engine/audio/MixingBackend.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <audioclient.h>
#include <avrt.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Why WASAPI in shared mode, event-driven, rather than waveOut: the device
// asks for frames when it has room, and the output's thread mixes exactly
// that many straight into the device's buffer, which is how our mixer wants
// to be asked (as SDL's callback asks it). waveOut would need a ring of
// buffers of our own, queued ahead and handed back, with more latency for
// the same safety; on Windows 10 and 11 it is built on this very API.
//
// The stream is 44100 Hz 16-bit stereo and Windows converts to the device's
// own format (AUTOCONVERTPCM). A system that refuses that gets the device's
// mix format instead: the mixer then mixes at the device's rate and the
// frames are written as the device's samples (float, mostly).
//
// Threads: every COM object is made, used and let go of on the output's own
// thread, in its own apartment, so the window's thread can be what it
// likes. The output's thread and the game thread share one lock, which
// the game thread holds for the few assignments of a voice change, as
// MixingBackend does them; the output's thread holds it while it mixes.
//
// While every voice is silent the output rests, as the SDL output does:
// once the device holds nothing but silence the stream is stopped and the
// thread waits for a voice to start; the game's next sound wakes it at
// once. A device that goes away (headphones pulled, the default changed)
// is opened again once a second, the voices going on meanwhile as if heard.

namespace audio {
namespace {

constexpr int kOutputRate = 44100;
// 40 ms of buffer, asked for in 100 ns units: well inside one 100 ms tick,
// so a steering key is still heard at once, and room for a late wake-up.
constexpr REFERENCE_TIME kBufferTime = 400000;
// A device that has asked for nothing for this long is taken as gone.
constexpr DWORD kStalledMs = 2000;
// How often a lost device is looked for again.
constexpr DWORD kRetryMs = 1000;

// What a failure means to a player, with the system's number for the rest.
std::string describe(HRESULT hr) {
    switch (hr) {
    case E_NOTFOUND:
        return "no sound device";
    case AUDCLNT_E_SERVICE_NOT_RUNNING:
        return "the Windows audio service is not running";
    case AUDCLNT_E_DEVICE_INVALIDATED:
        return "the sound device went away";
    case AUDCLNT_E_DEVICE_IN_USE:
        return "the sound device is in use by another program";
    case AUDCLNT_E_UNSUPPORTED_FORMAT:
        return "the sound device takes no format we can write";
    case E_OUTOFMEMORY:
        return "out of memory";
    default:
        break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

// One COM interface, let go of with its holder.
template <class T> class Com {
  public:
    Com() = default;
    ~Com() { reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Where a call puts the interface it hands out.
    void** out() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

  private:
    T* p_ = nullptr;
};

// The thread's COM apartment, for as long as the thread runs.
class Apartment {
  public:
    Apartment() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~Apartment() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    HRESULT result() const { return hr_; }

  private:
    HRESULT hr_;
};

// The thread as a game's sound thread to the system's scheduler (MMCSS),
// for as long as it runs; without the service it runs at its own priority.
class SoundThreadPriority {
  public:
    SoundThreadPriority() {
        DWORD task = 0;
        handle_ = AvSetMmThreadCharacteristicsW(L"Games", &task);
    }
    ~SoundThreadPriority() {
        if (handle_) AvRevertMmThreadCharacteristics(handle_);
    }
    SoundThreadPriority(const SoundThreadPriority&) = delete;
    SoundThreadPriority& operator=(const SoundThreadPriority&) = delete;

  private:
    HANDLE handle_ = nullptr;
};

class Event {
  public:
    explicit Event(bool manualReset) : h_(CreateEventW(nullptr, manualReset, FALSE, nullptr)) {}
    ~Event() {
        if (h_) CloseHandle(h_);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

// The float and integer formats as WAVE_FORMAT_EXTENSIBLE names them: the
// old format tag in the first field, the rest one fixed GUID.
bool isSubFormat(const GUID& g, DWORD tag) {
    static constexpr unsigned char kRest[8] = {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    return g.Data1 == tag && g.Data2 == 0x0000 && g.Data3 == 0x0010 &&
           std::memcmp(g.Data4, kRest, sizeof kRest) == 0;
}

std::optional<DeviceLayout> layoutOf(const WAVEFORMATEX& f) {
    DWORD tag = f.wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE && f.cbSize >= 22) {
        const auto& ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(f);
        if (isSubFormat(ext.SubFormat, WAVE_FORMAT_PCM))
            tag = WAVE_FORMAT_PCM;
        else if (isSubFormat(ext.SubFormat, WAVE_FORMAT_IEEE_FLOAT))
            tag = WAVE_FORMAT_IEEE_FLOAT;
        else
            return std::nullopt;
    }
    if (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IEEE_FLOAT) return std::nullopt;
    auto layout = deviceLayoutFor(tag == WAVE_FORMAT_IEEE_FLOAT, f.wBitsPerSample, f.nChannels);
    // A frame laid out otherwise than its samples say is not one we write.
    if (layout && layout->bytesPerFrame() != f.nBlockAlign) return std::nullopt;
    return layout;
}

// The format a device is asked for, kept for as long as the ask.
class MixFormat {
  public:
    MixFormat() = default;
    ~MixFormat() {
        if (f_) CoTaskMemFree(f_);
    }
    MixFormat(const MixFormat&) = delete;
    MixFormat& operator=(const MixFormat&) = delete;
    WAVEFORMATEX** out() { return &f_; }
    const WAVEFORMATEX* get() const { return f_; }

  private:
    WAVEFORMATEX* f_ = nullptr;
};

// The default output's stream in shared mode and the service that takes
// its frames; made and let go of on the output's thread.
struct Endpoint {
    Com<IAudioClient> client;
    Com<IAudioRenderClient> render;
    UINT32 bufferFrames = 0;
    int rate = 0;
    DeviceLayout layout;

    void close() {
        if (client) client->Stop();
        render.reset();
        client.reset();
        bufferFrames = 0;
    }

    // Opens the default output, telling `ready` each time the device has
    // room. Only a stream at `rate` will do, where rate is not 0 (a device
    // opened again must take the rate the mixer already mixes at).
    bool open(HANDLE ready, int wantRate, std::string& why) {
        close();
        Com<IMMDeviceEnumerator> devices;
        HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                      __uuidof(IMMDeviceEnumerator), devices.out());
        if (FAILED(hr)) return fail(why, "the sound system could not start", hr);
        Com<IMMDevice> device;
        hr = devices->GetDefaultAudioEndpoint(eRender, eConsole,
                                              reinterpret_cast<IMMDevice**>(device.out()));
        if (FAILED(hr)) return fail(why, "no default sound output", hr);

        const DWORD eventFlag = AUDCLNT_STREAMFLAGS_EVENTCALLBACK;
        // Ours, converted by Windows.
        if (wantRate == 0 || wantRate == kOutputRate) {
            hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.out());
            if (FAILED(hr)) return fail(why, "the sound output could not be opened", hr);
            WAVEFORMATEX ours{};
            ours.wFormatTag = WAVE_FORMAT_PCM;
            ours.nChannels = 2;
            ours.nSamplesPerSec = kOutputRate;
            ours.wBitsPerSample = 16;
            ours.nBlockAlign = 4;
            ours.nAvgBytesPerSec = kOutputRate * 4;
            hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                    eventFlag | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                                        AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                                    kBufferTime, 0, &ours, nullptr);
            if (SUCCEEDED(hr)) {
                rate = kOutputRate;
                layout = DeviceLayout{};
                return finish(ready, why);
            }
            // A client whose start failed is not started again: a new one.
            client.reset();
        }
        // The device's own.
        hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.out());
        if (FAILED(hr)) return fail(why, "the sound output could not be opened", hr);
        MixFormat mix;
        hr = client->GetMixFormat(mix.out());
        if (FAILED(hr)) return fail(why, "the sound output has no format", hr);
        const auto theirs = layoutOf(*mix.get());
        if (!theirs) return fail(why, "the sound output", AUDCLNT_E_UNSUPPORTED_FORMAT);
        const int theirRate = static_cast<int>(mix.get()->nSamplesPerSec);
        if (theirRate <= 0 || (wantRate != 0 && theirRate != wantRate))
            return fail(why, "the sound output", AUDCLNT_E_UNSUPPORTED_FORMAT);
        hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED, eventFlag, kBufferTime, 0, mix.get(),
                                nullptr);
        if (FAILED(hr)) return fail(why, "the sound output could not be started", hr);
        rate = theirRate;
        layout = *theirs;
        return finish(ready, why);
    }

  private:
    bool finish(HANDLE ready, std::string& why) {
        HRESULT hr = client->SetEventHandle(ready);
        if (SUCCEEDED(hr)) hr = client->GetBufferSize(&bufferFrames);
        if (SUCCEEDED(hr)) hr = client->GetService(__uuidof(IAudioRenderClient), render.out());
        if (SUCCEEDED(hr) && bufferFrames == 0) hr = E_UNEXPECTED;
        if (FAILED(hr)) return fail(why, "the sound output could not be started", hr);
        return true;
    }
    bool fail(std::string& why, const char* what, HRESULT hr) {
        why = std::string(what) + ": " + describe(hr);
        close();
        return false;
    }
};

// What the output's thread tells the opener: the rate it mixes at, or why
// there is no output.
struct Opened {
    int rate = 0;
    std::string why;
};

class WinBackend final : public MixingBackend {
  public:
    explicit WinBackend(int rate) : MixingBackend(rate), rate_(rate) {
        if (!stop_.get()) throw std::runtime_error("the sound output could not make its event");
    }
    ~WinBackend() override {
        {
            // A resting output must come back to see that it is closing.
            std::lock_guard<std::mutex> hold(mutex_);
            closing_ = true;
        }
        woken_.notify_all();
        SetEvent(stop_.get());
        if (thread_.joinable()) thread_.join();
    }
    WinBackend(const WinBackend&) = delete;
    WinBackend& operator=(const WinBackend&) = delete;

    // The output's thread: opens the device, says so to the opener, then
    // mixes for the backend the opener hands it (none: the thread ends).
    static void serve(std::promise<Opened> opened, std::future<WinBackend*> owner) {
        Apartment apartment;
        if (FAILED(apartment.result())) {
            opened.set_value({0, "the sound system could not start: " + describe(apartment.result())});
            return;
        }
        Event ready(false);
        Endpoint device;
        std::string why;
        if (!ready.get()) {
            opened.set_value({0, "the sound output could not make its event"});
            return;
        }
        if (!device.open(ready.get(), 0, why)) {
            opened.set_value({0, why});
            return;
        }
        opened.set_value({device.rate, ""});
        WinBackend* self = owner.get();
        if (self) self->render(device, ready.get());
        device.close();
    }

    void adopt(std::thread thread) { thread_ = std::move(thread); }

  protected:
    void lock() override { mutex_.lock(); }
    void unlock() override {
        // A resting output looks again: a voice may have started.
        const bool resting = resting_;
        mutex_.unlock();
        if (resting) woken_.notify_one();
    }

  private:
    void render(Endpoint& device, HANDLE ready) {
        SoundThreadPriority priority;
        if (!prepare(device) || !start(device)) device.close();
        const HANDLE waits[2] = {stop_.get(), ready};
        for (;;) {
            if (!device.client) {
                if (!findAgain(device, ready)) return;
                continue;
            }
            const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kStalledMs);
            if (woke == WAIT_OBJECT_0) return;
            if (woke != WAIT_OBJECT_0 + 1 || !fill(device)) {
                device.close();
                continue;
            }
            if (!restWhileSilent(device)) return;
        }
    }

    // The scratch frames for a device that takes another form than ours.
    bool prepare(const Endpoint& device) {
        try {
            scratch_.assign(device.layout.isMixers() ? 0 : std::size_t(2) * device.bufferFrames, 0);
        } catch (const std::exception&) {
            return false;
        }
        silentFrames_ = 0;
        return true;
    }

    // Fills what the device has room for and starts the stream.
    bool start(Endpoint& device) { return fill(device) && SUCCEEDED(device.client->Start()); }

    // Mixes as many frames as the device has room for into its buffer.
    bool fill(Endpoint& device) {
        UINT32 padding = 0;
        if (FAILED(device.client->GetCurrentPadding(&padding))) return false;
        const UINT32 frames = device.bufferFrames - padding;
        if (frames == 0) return true;
        BYTE* data = nullptr;
        if (FAILED(device.render->GetBuffer(frames, &data))) return false;
        const std::size_t samples = std::size_t(2) * frames;
        std::span<std::int16_t> out = device.layout.isMixers()
                                          ? std::span(reinterpret_cast<std::int16_t*>(data), samples)
                                          : std::span(scratch_.data(), samples);
        {
            std::lock_guard<std::mutex> hold(mutex_);
            silentFrames_ = anyPlaying() ? 0 : silentFrames_ + frames;
            mix(out);
        }
        if (!device.layout.isMixers()) writeDeviceFrames(out, device.layout, data);
        return SUCCEEDED(device.render->ReleaseBuffer(frames, 0));
    }

    // Once the device holds nothing but silence, stops the stream until a
    // voice starts; false when the output is closing.
    bool restWhileSilent(Endpoint& device) {
        std::unique_lock<std::mutex> hold(mutex_);
        if (silentFrames_ < 2 * device.bufferFrames || anyPlaying()) return !closing_;
        hold.unlock();
        device.client->Stop();
        device.client->Reset();
        hold.lock();
        resting_ = true;
        woken_.wait(hold, [this] { return closing_ || anyPlaying(); });
        resting_ = false;
        silentFrames_ = 0;
        if (closing_) return false;
        hold.unlock();
        if (!start(device)) device.close();
        return true;
    }

    // Without a device: waits a while, moves the voices on by the time that
    // passed, and tries the default output again at the mixer's rate.
    // false when the output is closing.
    bool findAgain(Endpoint& device, HANDLE ready) {
        const ULONGLONG from = GetTickCount64();
        if (WaitForSingleObject(stop_.get(), kRetryMs) == WAIT_OBJECT_0) return false;
        skip(static_cast<std::int64_t>((GetTickCount64() - from) * rate_ / 1000));
        std::string why;
        if (device.open(ready, rate_, why) && (!prepare(device) || !start(device))) device.close();
        return true;
    }

    const int rate_;
    Event stop_{true};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool resting_ = false; // the thread waits for a voice
    bool closing_ = false; // the backend is going: no more rest
    UINT32 silentFrames_ = 0;
    // Only the output's thread touches these.
    std::vector<std::int16_t> scratch_;
};

} // namespace

std::unique_ptr<Backend> openWinAudio(std::string& whyNot) {
    std::promise<Opened> opened;
    std::future<Opened> said = opened.get_future();
    std::promise<WinBackend*> owner;
    std::thread thread;
    try {
        thread = std::thread(&WinBackend::serve, std::move(opened), owner.get_future());
    } catch (const std::exception& e) {
        whyNot = std::string("the sound output's thread could not start: ") + e.what();
        return nullptr;
    }
    const Opened o = said.get();
    if (o.rate == 0) {
        thread.join();
        whyNot = o.why;
        return nullptr;
    }
    std::unique_ptr<WinBackend> backend;
    try {
        backend = std::make_unique<WinBackend>(o.rate);
    } catch (const std::exception& e) {
        owner.set_value(nullptr);
        thread.join();
        whyNot = e.what();
        return nullptr;
    }
    backend->adopt(std::move(thread));
    owner.set_value(backend.get());
    return backend;
}

} // namespace audio

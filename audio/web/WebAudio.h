#pragma once
// The browser's sound output: our own mixer feeding Web Audio. A browser
// lets a page sound only after the player's first key or click, so the
// output starts suspended; until it runs, the voices move on with the clock
// as if heard, and the sound joins where the game has it.
#include "audio/MixingBackend.h"
#include "audio/SilentBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class WebAudio final : public MixingBackend {
  public:
    // Use openWebAudio.
    WebAudio(int handle, int rate, int bufferFrames, MillisecondClock clock);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Asks the browser to let the sound run. Only a key or click handler
    // may: the browser refuses it elsewhere.
    void start();
    bool running() const { return running_; }
    // Runs once, when the sound first runs.
    std::function<void()> onRunning;
    // Ends the output for good.
    void close();

    std::vector<VoiceId> loadBank(std::span<const Sound> sounds) override;
    VoiceId duplicate(VoiceId source) override;
    void release(VoiceId voice) override;
    void replay(VoiceId voice) override;
    void play(VoiceId voice) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) override;
    std::int64_t position(VoiceId voice) override;

    // From the page: the browser wants frames of sound; and the output's
    // state changed.
    const std::int16_t* mixFrames(int frames);
    void stateChanged(bool running);

  protected:
    // One thread: the browser asks for sound on the page's own thread,
    // between the game's events.
    void lock() override {}
    void unlock() override {}

  private:
    // While nothing is heard, moves the voices on to where the clock has them.
    void catchUp();

    int handle_;
    int rate_;
    MillisecondClock clock_;
    std::vector<std::int16_t> frames_;
    bool running_ = false;
    bool everRan_ = false;
    bool closed_ = false;
    std::int64_t silentSince_ = 0;
    std::int64_t skipped_ = 0;
};

// Opens the page's sound output, suspended until start(). Returns nullptr and
// says why in whyNot when the browser has no Web Audio.
std::unique_ptr<WebAudio> openWebAudio(MillisecondClock clock, std::string& whyNot);

} // namespace audio

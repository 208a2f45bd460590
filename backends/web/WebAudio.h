#pragma once
// The browser's sound output: our own mixer feeding Web Audio. A browser
// lets a page sound only after the player's first key or click, so the
// output starts held (see HeldBackend) until it runs.
#include "engine/audio/HeldBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class WebAudio final : public HeldBackend {
  public:
    // Use openWebAudio.
    WebAudio(int handle, int rate, int bufferFrames, MillisecondClock clock);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Asks the browser to let the sound run. Only a key or click handler
    // may: the browser refuses it elsewhere.
    void start();
    // Holds the sound until the next start().
    void suspend();
    // Runs once, when the sound first runs.
    std::function<void()> onRunning;
    // Ends the output for good.
    void close();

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
    int handle_;
    std::vector<std::int16_t> frames_;
    bool everRan_ = false;
    bool closed_ = false;
};

// Opens the page's sound output, suspended until start(). Returns nullptr and
// says why in whyNot when the browser has no Web Audio.
std::unique_ptr<WebAudio> openWebAudio(MillisecondClock clock, std::string& whyNot);

} // namespace audio

#pragma once
// The audio device: plays the bank through one backend, one buffer per sound.
#include "engine/audio/Backend.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/SoundLibrary.h"

#include <functional>
#include <memory>
#include <vector>

namespace audio {

class AudioDevice {
  public:
    explicit AudioDevice(std::shared_ptr<Backend> backend);

    // Fired once, the first time the device has made its buffers.
    std::function<void()> onInitialize;

    // Frees every buffer and makes one per sound in index order, each at the
    // sound's volume and pan. Copies made earlier keep working.
    void setSoundLibrary(const SoundLibrary& library);

    // The buffer of sound n. Throws std::out_of_range for a bad index.
    SoundBuffer& buffer(int n);
    int bufferCount() const { return static_cast<int>(buffers_.size()); }

  private:
    std::shared_ptr<Backend> backend_;
    std::vector<SoundBuffer> buffers_;
    bool initialized_ = false;
};

} // namespace audio

/*
 * Turns a sound library into numbered buffers, each tied to a voice of the shared backend; setting
 * another library replaces them all.
 */
#include "engine/audio/AudioDevice.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace audio {

AudioDevice::AudioDevice(std::shared_ptr<Backend> backend) : backend_(std::move(backend)) {
    if (!backend_) throw std::invalid_argument("an audio device needs a backend");
}

void AudioDevice::setSoundLibrary(const SoundLibrary& library) {
    const std::span<const Sound> sounds = library.sounds();
    std::vector<SoundBuffer> made;
    made.reserve(sounds.size());
    // The old buffers stay in place if loading throws, as the new list is moved in only once
    // complete.
    const std::vector<VoiceId> voices = backend_->loadBank(sounds);
    for (std::size_t i = 0; i < voices.size(); ++i)
        made.push_back(
            SoundBuffer(backend_, voices[i], SoundBuffer::Owner::Device, sounds[i].name));
    buffers_ = std::move(made);
    if (!initialized_) {
        // Set before the call, so a handler that sets a library again does not start itself anew.
        initialized_ = true;
        if (onInitialize) onInitialize();
    }
}

SoundBuffer& AudioDevice::buffer(int n) {
    if (n < 0 || n >= bufferCount())
        throw std::out_of_range("no sound buffer " + std::to_string(n) + " (the device has " +
                                std::to_string(bufferCount()) + ")");
    return buffers_[static_cast<std::size_t>(n)];
}

} // namespace audio

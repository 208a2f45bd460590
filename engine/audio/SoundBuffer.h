#pragma once
// One playable sound with a play position of its own: a buffer of the audio
// device's bank, or a copy of one made with duplicate().
#include "engine/audio/Backend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace audio {

class SoundBuffer {
  public:
    // An empty buffer: what a copy slot holds before a copy is made.
    SoundBuffer() = default;
    SoundBuffer(SoundBuffer&& other) noexcept;
    SoundBuffer& operator=(SoundBuffer&& other) noexcept;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;
    ~SoundBuffer();

    explicit operator bool() const { return backend_ != nullptr; }
    // The name of the sound it plays.
    const std::string& name() const { return name_; }

    // Stop, rewind to the start, play once.
    void replay();
    // Play once from where it stands. A playing buffer goes on undisturbed; one
    // that has played to its end stands at its start again.
    void play();
    // Stop where it is; a later play goes on from there.
    void stop();
    bool playing() const;
    // In frames of the sound's own format.
    std::int64_t position() const;

    // A new stopped buffer at its start that shares this one's samples and
    // has a position of its own. It stays usable, and keeps its samples
    // alive, when the device rebuilds its bank or goes away.
    SoundBuffer duplicate() const;

    // Every operation above except operator bool and name() throws
    // std::logic_error on an empty buffer.

  private:
    friend class AudioDevice;
    enum class Owner { Device, Self };
    SoundBuffer(std::shared_ptr<Backend> backend, VoiceId voice, Owner owner, std::string name);
    Backend& backend() const;
    void reset() noexcept;

    std::shared_ptr<Backend> backend_;
    VoiceId voice_ = -1;
    // Bank buffers are freed by the device's next bank; copies by themselves.
    Owner owner_ = Owner::Self;
    std::string name_;
};

} // namespace audio

/*
 * Ties one backend voice to a movable handle and forwards playback calls to it by voice id. Those
 * calls go through backend(), which throws while the handle holds no backend. duplicate() makes
 * handles that free their own voice, and reset() is the one place where a voice is given back.
 */
#include "engine/audio/SoundBuffer.h"

#include <stdexcept>
#include <utility>

namespace audio {

SoundBuffer::SoundBuffer(std::shared_ptr<Backend> backend, VoiceId voice, Owner owner,
                         std::string name)
    : backend_(std::move(backend)), voice_(voice), owner_(owner), name_(std::move(name)) {}

// The source is left with a null backend and voice -1, so its destructor releases nothing and the
// voice is freed once.
SoundBuffer::SoundBuffer(SoundBuffer&& other) noexcept
    : backend_(std::move(other.backend_)), voice_(std::exchange(other.voice_, -1)),
      owner_(other.owner_), name_(std::move(other.name_)) {}

SoundBuffer& SoundBuffer::operator=(SoundBuffer&& other) noexcept {
    if (this != &other) {
        // The voice held so far goes back first: once backend_ and voice_ are overwritten, nothing
        // is left to release it with.
        reset();
        backend_ = std::move(other.backend_);
        voice_ = std::exchange(other.voice_, -1);
        owner_ = other.owner_;
        name_ = std::move(other.name_);
    }
    return *this;
}

SoundBuffer::~SoundBuffer() {
    reset();
}

void SoundBuffer::reset() noexcept {
    if (backend_ && owner_ == Owner::Self) {
        try {
            backend_->release(voice_);
        } catch (...) {
            // A voice that cannot be freed is the backend's to reclaim when it closes.
        }
    }
    backend_.reset();
    voice_ = -1;
}

Backend& SoundBuffer::backend() const {
    if (!backend_) throw std::logic_error("empty sound buffer: no copy was made");
    return *backend_;
}

void SoundBuffer::replay() {
    backend().replay(voice_);
}
void SoundBuffer::play() {
    backend().play(voice_);
}
void SoundBuffer::stop() {
    backend().stop(voice_);
}
bool SoundBuffer::playing() const {
    return backend().playing(voice_);
}
std::int64_t SoundBuffer::position() const {
    return backend().position(voice_);
}

SoundBuffer SoundBuffer::duplicate() const {
    const VoiceId copy = backend().duplicate(voice_);
    return SoundBuffer(backend_, copy, Owner::Self, name_);
}

} // namespace audio

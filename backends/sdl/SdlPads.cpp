#include "backends/sdl/SdlPads.h"

#include "engine/toolkit/Keys.h"

#include <SDL.h>

namespace tk::sdl {

int StickTurns::along(Direction d) const {
    switch (d) {
    case Up:
        return -y_;
    case Down:
        return y_;
    case Left:
        return -x_;
    case Right:
        return x_;
    default:
        return 0;
    }
}

StickTurns::Direction StickTurns::moved(SDL_GameControllerAxis axis, int value) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        x_ = value;
    else if (axis == SDL_CONTROLLER_AXIS_LEFTY)
        y_ = value;
    else
        return None;
    if (dir_ != None && along(dir_) >= kRelease) return None;
    // Let go of the old direction; the strongest one past the press is the new.
    dir_ = None;
    Direction best = None;
    for (Direction d : {Up, Down, Left, Right})
        if (along(d) >= kPress && (best == None || along(d) > along(best))) best = d;
    dir_ = best;
    return best;
}

int steeringKey(int place, StickTurns::Direction d) {
    struct Keys {
        int up, down, left, right;
    };
    // Worm 1 on the arrows, worm 2 on S, X, Z, C.
    constexpr Keys kPlaces[] = {
        {vk::Up, vk::Down, vk::Left, vk::Right},
        {'S', 'X', 'Z', 'C'},
    };
    if (place < 0 || place >= int(std::size(kPlaces))) return 0;
    const Keys& k = kPlaces[place];
    switch (d) {
    case StickTurns::Up:
        return k.up;
    case StickTurns::Down:
        return k.down;
    case StickTurns::Left:
        return k.left;
    case StickTurns::Right:
        return k.right;
    default:
        return 0;
    }
}

PadKeys::Pad* PadKeys::find(SDL_JoystickID id) {
    for (Pad& p : pads_)
        if (p.used && p.id == id) return &p;
    return nullptr;
}

int PadKeys::plugged(SDL_JoystickID id) {
    if (int known = placeOf(id); known >= 0) return known;
    for (int i = 0; i < kMaxPads; ++i)
        if (!pads_[i].used) {
            pads_[i] = Pad{};
            pads_[i].used = true;
            pads_[i].id = id;
            return i;
        }
    return -1;
}

void PadKeys::unplugged(SDL_JoystickID id) {
    if (Pad* p = find(id)) *p = Pad{};
}

int PadKeys::placeOf(SDL_JoystickID id) const {
    for (int i = 0; i < kMaxPads; ++i)
        if (pads_[i].used && pads_[i].id == id) return i;
    return -1;
}

bool PadKeys::any() const {
    for (const Pad& p : pads_)
        if (p.used) return true;
    return false;
}

int PadKeys::count() const {
    int n = 0;
    for (const Pad& p : pads_) n += p.used ? 1 : 0;
    return n;
}

int PadKeys::buttonDown(SDL_JoystickID id, int button) {
    Pad* p = find(id);
    if (!p || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return 0;
    const unsigned bit = 1u << button;
    const unsigned before = p->held;
    p->held |= bit;
    if (before & bit) return 0; // already down: no repeat
    const int place = int(p - pads_.data());
    constexpr unsigned kBack = 1u << SDL_CONTROLLER_BUTTON_BACK;
    constexpr unsigned kStart = 1u << SDL_CONTROLLER_BUTTON_START;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return vk::F1;
    case SDL_CONTROLLER_BUTTON_B:
        return vk::F2;
    case SDL_CONTROLLER_BUTTON_X:
        return vk::F3;
    case SDL_CONTROLLER_BUTTON_Y:
        return vk::F4;
    case SDL_CONTROLLER_BUTTON_BACK:
        // The help waits for Back's release: opened at once it would take
        // the keys, and the quit of a Back and Start chord with them.
        p->backAlone = !(before & kStart);
        return (before & kStart) ? vk::F6 : 0;
    case SDL_CONTROLLER_BUTTON_START:
        if (!(before & kBack)) return 'P';
        p->backAlone = false;
        return vk::F6;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return vk::Return;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return steeringKey(place, StickTurns::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return steeringKey(place, StickTurns::Down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return steeringKey(place, StickTurns::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return steeringKey(place, StickTurns::Right);
    default:
        return 0;
    }
}

int PadKeys::buttonUp(SDL_JoystickID id, int button) {
    Pad* p = find(id);
    if (!p || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return 0;
    const unsigned bit = 1u << button;
    const bool wasDown = (p->held & bit) != 0;
    p->held &= ~bit;
    if (button != SDL_CONTROLLER_BUTTON_BACK || !wasDown || !p->backAlone) return 0;
    p->backAlone = false;
    return vk::F5;
}

int PadKeys::axisMoved(SDL_JoystickID id, int axis, int value) {
    Pad* p = find(id);
    if (!p) return 0;
    const StickTurns::Direction d = p->stick.moved(SDL_GameControllerAxis(axis), value);
    return d == StickTurns::None ? 0 : steeringKey(int(p - pads_.data()), d);
}

Pads::Pads() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Pads::~Pads() {
    for (SDL_GameController*& c : open_)
        if (c) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Pads::open(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // A pad already open (told of twice) keeps its one handle and its place.
    const int known = keys_.placeOf(id);
    const int place = known >= 0 ? known : keys_.plugged(id);
    if (place < 0 || open_[place]) {
        SDL_GameControllerClose(c);
        return;
    }
    open_[place] = c;
}

void Pads::close(SDL_JoystickID id) {
    const int place = keys_.placeOf(id);
    if (place < 0) return;
    if (open_[place]) SDL_GameControllerClose(open_[place]);
    open_[place] = nullptr;
    keys_.unplugged(id);
}

int Pads::keyFor(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open(e.cdevice.which);
        return 0;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(e.cdevice.which);
        return 0;
    case SDL_CONTROLLERBUTTONDOWN:
        return keys_.buttonDown(e.cbutton.which, e.cbutton.button);
    case SDL_CONTROLLERBUTTONUP:
        return keys_.buttonUp(e.cbutton.which, e.cbutton.button);
    case SDL_CONTROLLERAXISMOTION:
        return keys_.axisMoved(e.caxis.which, e.caxis.axis, e.caxis.value);
    default:
        return 0;
    }
}

} // namespace tk::sdl

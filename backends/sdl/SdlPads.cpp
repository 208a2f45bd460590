/*
 * Keeps a fixed table of open controllers and turns SDL's controller events into calls on
 * WindowEvents. A device-added event fills a slot and a removed one frees it; button and axis
 * events pass only when their instance id is found in a slot. A slot with a null controller is
 * free.
 */
#include "backends/sdl/SdlPads.h"

#include <SDL.h>

namespace tk::sdl {

std::optional<PadButton> padButtonOf(int sdlButton) {
    // SDL's buttons up to the D-pad's right are ours, in our order.
    static_assert(int(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
    static_assert(int(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
    static_assert(int(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // With both ends of the range pinned by the asserts, this check keeps the cast within the
    // enumerators below Count.
    if (sdlButton < 0 || sdlButton >= int(PadButton::Count)) return std::nullopt;
    return PadButton(sdlButton);
}

std::optional<PadAxis> padAxisOf(int sdlAxis) {
    static_assert(int(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
    static_assert(int(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    if (sdlAxis < 0 || sdlAxis >= int(PadAxis::Count)) return std::nullopt;
    return PadAxis(sdlAxis);
}

Pads::Pads() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Pads::~Pads() {
    // Handles are closed while the subsystem still runs, so this loop comes before the quit.
    for (Open& o : open_)
        if (o.controller) {
            SDL_GameControllerClose(o.controller);
            o = Open{};
        }
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Pads::count() const {
    int n = 0;
    for (const Open& o : open_) n += o.controller ? 1 : 0;
    return n;
}

Pads::Open* Pads::find(SDL_JoystickID id) {
    for (Open& o : open_)
        if (o.controller && o.id == id) return &o;
    return nullptr;
}

// The instance id is known only once the device is open, so a duplicate shows up after a second
// open. SDL counts opens per device, and the extra close leaves the first handle valid.
bool Pads::open(int deviceIndex, WindowEvents& to) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return false;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // A pad already open (told of twice) keeps its one handle; one more than
    // the places there are stays closed.
    Open* slot = find(id);
    if (!slot)
        for (Open& o : open_)
            if (!o.controller) {
                slot = &o;
                break;
            }
    // No slot means all kMaxPads places are taken; a slot with a controller means the pad was
    // already open.
    if (!slot || slot->controller) {
        SDL_GameControllerClose(c);
        return false;
    }
    *slot = Open{c, id};
    to.padPlugged(id);
    return true;
}

// The slot is emptied before padUnplugged, so count() is already lower when the application hears
// of it.
void Pads::close(SDL_JoystickID id, WindowEvents& to) {
    Open* o = find(id);
    if (!o) return;
    SDL_GameControllerClose(o->controller);
    *o = Open{};
    to.padUnplugged(id);
}

bool Pads::deliver(const SDL_Event& e, WindowEvents& to) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index; in the other controller events it is the instance id.
        open(e.cdevice.which, to);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(e.cdevice.which, to);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Only the pads that are open: one past the places is not played.
        if (!find(e.cbutton.which)) return true;
        // A button without a counterpart is dropped, yet still counts as handled.
        if (auto b = padButtonOf(e.cbutton.button))
            to.padButton(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (!find(e.caxis.which)) return true;
        if (auto a = padAxisOf(e.caxis.axis)) to.padAxis(e.caxis.which, *a, e.caxis.value);
        return true;
    default:
        return false;
    }
}

} // namespace tk::sdl

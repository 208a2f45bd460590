/*
 * Pad events become virtual-key codes here, with 0 meaning no key. Each event carries a pad id,
 * which is looked up in a fixed array; the index found there is the pad's place and decides which
 * worm its directions steer. Button presses go through a per-pad bit mask that drops repeats and
 * spots the Back and Start chord, while axis values go through the pad's own StickTurns. An id
 * must be plugged in first, or its events give 0.
 */
#include "game/controls/PadScheme.h"

#include "engine/toolkit/Keys.h"

namespace controls {

using tk::PadAxis;
using tk::PadButton;
namespace vk = tk::vk;

// Signed distance towards d: y grows downwards, so y_ = -20000 gives 20000 for Up and -20000 for
// Down.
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

StickTurns::Direction StickTurns::moved(PadAxis axis, int value) {
    if (axis == PadAxis::LeftX)
        x_ = value;
    else if (axis == PadAxis::LeftY)
        y_ = value;
    else
        return None;
    // With Right held at x = 20000, a y of 30000 gives nothing while x stays at 8000 or more. Once
    // x drops to 7000, that x event itself reports Down.
    if (dir_ != None && along(dir_) >= kRelease) return None;
    // Let go of the old direction; the strongest one past the press is the new.
    dir_ = None;
    Direction best = None;
    // The comparison is strict, so on a tie the earlier in this list wins: x = y = 16000 gives
    // Down, not Right.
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

PadKeys::Pad* PadKeys::find(tk::PadId id) {
    for (Pad& p : pads_)
        if (p.used && p.id == id) return &p;
    return nullptr;
}

int PadKeys::plugged(tk::PadId id) {
    // Plugging in a known id again keeps its place, held buttons and stick state.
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

void PadKeys::unplugged(tk::PadId id) {
    if (Pad* p = find(id)) *p = Pad{};
}

int PadKeys::placeOf(tk::PadId id) const {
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

int PadKeys::buttonDown(tk::PadId id, PadButton button) {
    Pad* p = find(id);
    if (!p || int(button) < 0 || button >= PadButton::Count) return 0;
    const unsigned bit = 1u << int(button);
    const unsigned before = p->held;
    // Recorded before the switch, so every return leaves the mask current; the chord tests use the
    // earlier state in before.
    p->held |= bit;
    if (before & bit) return 0; // already down: no repeat
    const int place = int(p - pads_.data());
    constexpr unsigned kBack = 1u << int(PadButton::Back);
    constexpr unsigned kStart = 1u << int(PadButton::Start);
    switch (button) {
    case PadButton::A:
        return vk::F1;
    case PadButton::B:
        return vk::F2;
    case PadButton::X:
        return vk::F3;
    case PadButton::Y:
        return vk::F4;
    case PadButton::Back:
        // The help waits for Back's release: opened at once it would take
        // the keys, and the quit of a Back and Start chord with them.
        p->backAlone = !(before & kStart);
        return (before & kStart) ? vk::F6 : 0;
    case PadButton::Start:
        // Back then Start gives 0, then F6, and clearing backAlone makes Back's later release give
        // 0 instead of F5.
        if (!(before & kBack)) return 'P';
        p->backAlone = false;
        return vk::F6;
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
        return vk::Return;
    case PadButton::DpadUp:
        return steeringKey(place, StickTurns::Up);
    case PadButton::DpadDown:
        return steeringKey(place, StickTurns::Down);
    case PadButton::DpadLeft:
        return steeringKey(place, StickTurns::Left);
    case PadButton::DpadRight:
        return steeringKey(place, StickTurns::Right);
    default:
        return 0;
    }
}

int PadKeys::buttonUp(tk::PadId id, PadButton button) {
    Pad* p = find(id);
    if (!p || int(button) < 0 || button >= PadButton::Count) return 0;
    const unsigned bit = 1u << int(button);
    const bool wasDown = (p->held & bit) != 0;
    p->held &= ~bit;
    // Other releases only clear their bit, which lets the next press count as new.
    if (button != PadButton::Back || !wasDown || !p->backAlone) return 0;
    p->backAlone = false;
    return vk::F5;
}

int PadKeys::axisMoved(tk::PadId id, PadAxis axis, int value) {
    Pad* p = find(id);
    if (!p) return 0;
    const StickTurns::Direction d = p->stick.moved(axis, value);
    // The pad's offset in the array is its place, so the stick steers the same worm as the d-pad.
    return d == StickTurns::None ? 0 : steeringKey(int(p - pads_.data()), d);
}

} // namespace controls

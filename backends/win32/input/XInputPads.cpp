/*
 * Turns successive readings of the slots into pad events. For each slot that is due, poll takes a
 * reading, has deliverChanges compare it with the stored one, and then stores it, so that a change
 * is told once. A new pad is announced before its first buttons and axes, and the number of pads
 * comes last, when the whole round is done.
 */
#include "backends/win32/input/XInputPads.h"

#include <algorithm>

namespace tk::win32 {

namespace {

struct BitButton {
    std::uint16_t bit;
    PadButton button;
};
// In the toolkit's order of buttons, the order SDL tells them in.
constexpr BitButton kButtons[] = {
    {xinput::A, PadButton::A},
    {xinput::B, PadButton::B},
    {xinput::X, PadButton::X},
    {xinput::Y, PadButton::Y},
    {xinput::Back, PadButton::Back},
    {xinput::Start, PadButton::Start},
    {xinput::LeftThumb, PadButton::LeftStick},
    {xinput::RightThumb, PadButton::RightStick},
    {xinput::LeftShoulder, PadButton::LeftShoulder},
    {xinput::RightShoulder, PadButton::RightShoulder},
    {xinput::DpadUp, PadButton::DpadUp},
    {xinput::DpadDown, PadButton::DpadDown},
    {xinput::DpadLeft, PadButton::DpadLeft},
    {xinput::DpadRight, PadButton::DpadRight},
};

} // namespace

std::optional<PadButton> padButtonOfBit(std::uint16_t bit) {
    for (const BitButton& b : kButtons)
        if (b.bit == bit) return b.button;
    return std::nullopt;
}

int stickX(std::int16_t v) {
    return v;
}

int stickY(std::int16_t v) {
    // The clamp comes before the sign change: -32768 would otherwise turn into 32768, one past the
    // scale.
    return -std::max(-32767, int(v));
}

int trigger(std::uint8_t v) {
    // Multiplying first keeps the precision: 128 gives 16447, where dividing first would give 0.
    return int(v) * 32767 / 255;
}

void deliverChanges(PadId pad, const XInputState& before, const XInputState& now,
                    WindowEvents& to) {
    struct Axis {
        PadAxis axis;
        int was, is;
    };
    const Axis axes[] = {
        {PadAxis::LeftX, stickX(before.thumbLX), stickX(now.thumbLX)},
        {PadAxis::LeftY, stickY(before.thumbLY), stickY(now.thumbLY)},
        {PadAxis::RightX, stickX(before.thumbRX), stickX(now.thumbRX)},
        {PadAxis::RightY, stickY(before.thumbRY), stickY(now.thumbRY)},
        {PadAxis::LeftTrigger, trigger(before.leftTrigger), trigger(now.leftTrigger)},
        {PadAxis::RightTrigger, trigger(before.rightTrigger), trigger(now.rightTrigger)},
    };
    // Compared after scaling, so a stick going from -32767 to -32768 on its y axis tells nothing:
    // both are 32767.
    for (const Axis& a : axes)
        if (a.was != a.is) to.padAxis(pad, a.axis, a.is);
    // The differing bits: 0x1000 before and 0x3000 now leave 0x2000, so B alone is told, as down.
    const std::uint16_t changed = before.buttons ^ now.buttons;
    for (const BitButton& b : kButtons)
        if (changed & b.bit) to.padButton(pad, b.button, (now.buttons & b.bit) != 0);
}

void XInputPads::poll(std::int64_t now, WindowEvents& to) {
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots_[std::size_t(i)];
        if (now < s.due) continue;
        const std::optional<XInputState> reading = read_(i);
        if (!reading) {
            if (s.plugged) {
                // Gone: the game forgets what it held, so nothing is let go
                // of first (a Back let go of would open the help).
                s.plugged = false;
                to.padUnplugged(s.id);
            }
            s.due = now + kLookForPadsMs;
            continue;
        }
        if (!s.plugged) {
            // The whole slot is replaced, since the state of the pad that left is still in it and
            // would hide a button held on both.
            s = Slot{true, nextId_++, XInputState{}, 0};
            to.padPlugged(s.id);
        }
        deliverChanges(s.id, s.state, *reading, to);
        s.state = *reading;
        s.due = now + kPollMs;
    }
    // One pad leaving and another arriving in the same round keep the number, and nothing is told.
    if (const int n = count(); n != told_) {
        told_ = n;
        to.padsChanged(n);
    }
}

std::int64_t XInputPads::nextPoll() const {
    // May already be past: it is 0 until every slot has been read once.
    std::int64_t next = slots_[0].due;
    for (const Slot& s : slots_) next = std::min(next, s.due);
    return next;
}

int XInputPads::count() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.plugged ? 1 : 0;
    return n;
}

} // namespace tk::win32

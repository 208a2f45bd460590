#pragma once
// Gamepads as the window backend delivers them: a pad's buttons and axes,
// with no meaning yet. The names and order are those of the common game
// controller layout (Xbox style), which SDL's game controllers, the browser's
// standard gamepad and XInput all offer.
#include <cstdint>

namespace tk {

// A plugged pad, as long as it stays plugged in; the backend's own number.
using PadId = std::int32_t;

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// Sticks from -32768 to 32767, y down; triggers from 0 to 32767.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

} // namespace tk

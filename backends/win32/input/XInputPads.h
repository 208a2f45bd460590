#pragma once
// Gamepads as XInput has them: four slots, each read whole (its buttons as
// bits, its sticks and triggers) rather than told as events. This turns the
// readings into the device events SDL's game controllers give the desktop:
// plugged, unplugged, each button that went down or up, each axis that moved,
// on the same scales. Plain C++: the window hands in a reader of the slots,
// and the tests hand in their own.
#include "engine/toolkit/HostWindow.h"
#include "engine/toolkit/Pads.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tk::win32 {

// XINPUT_GAMEPAD's fields.
struct XInputState {
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0, rightTrigger = 0; // 0 to 255
    std::int16_t thumbLX = 0, thumbLY = 0;          // y up
    std::int16_t thumbRX = 0, thumbRY = 0;
    friend bool operator==(const XInputState&, const XInputState&) = default;
};

// XInput's button bits (XINPUT_GAMEPAD_DPAD_UP ...). It reports no Guide.
namespace xinput {
inline constexpr std::uint16_t DpadUp = 0x0001;
inline constexpr std::uint16_t DpadDown = 0x0002;
inline constexpr std::uint16_t DpadLeft = 0x0004;
inline constexpr std::uint16_t DpadRight = 0x0008;
inline constexpr std::uint16_t Start = 0x0010;
inline constexpr std::uint16_t Back = 0x0020;
inline constexpr std::uint16_t LeftThumb = 0x0040;
inline constexpr std::uint16_t RightThumb = 0x0080;
inline constexpr std::uint16_t LeftShoulder = 0x0100;
inline constexpr std::uint16_t RightShoulder = 0x0200;
inline constexpr std::uint16_t A = 0x1000;
inline constexpr std::uint16_t B = 0x2000;
inline constexpr std::uint16_t X = 0x4000;
inline constexpr std::uint16_t Y = 0x8000;
} // namespace xinput

// The toolkit's button for one of XInput's bits; none for bits it has not.
std::optional<PadButton> padButtonOfBit(std::uint16_t bit);

// An axis on the toolkit's scale, as SDL gives it: sticks as they are but
// with y down (XInput's up at full, 32767, is -32767; its down at full,
// -32768, is 32767), triggers from 0 to 32767. No dead zone here, as SDL has
// none: the game's stick turns only past its own threshold.
int stickX(std::int16_t v);
int stickY(std::int16_t v);
int trigger(std::uint8_t v);

// The events between two readings of one pad: the axes that moved, then the
// buttons that went down or up.
void deliverChanges(PadId pad, const XInputState& before, const XInputState& now, WindowEvents& to);

// The four slots, read from the window's loop. A plugged pad is read every
// kPollMs; an empty slot, whose reading takes XInput long, only every
// kLookForPadsMs. A pad plugged in is a new pad with an id of its own, as
// with SDL; its held buttons and pushed sticks are told at once, from rest.
class XInputPads {
  public:
    static constexpr int kSlots = 4;
    static constexpr std::int64_t kPollMs = 10;
    static constexpr std::int64_t kLookForPadsMs = 1500;

    // The reading of a slot, or none when no pad is in it.
    using Reader = std::function<std::optional<XInputState>(int slot)>;
    explicit XInputPads(Reader read) : read_(std::move(read)) {}

    // Reads the slots that are due at now and hands on what changed, then
    // how many pads are plugged where that changed.
    void poll(std::int64_t now, WindowEvents& to);
    // When poll next has a slot to read.
    std::int64_t nextPoll() const;
    int count() const;

  private:
    struct Slot {
        bool plugged = false;
        PadId id = -1;
        XInputState state;
        std::int64_t due = 0;
    };
    Reader read_;
    std::array<Slot, kSlots> slots_{};
    PadId nextId_ = 0;
    int told_ = 0;
};

} // namespace tk::win32

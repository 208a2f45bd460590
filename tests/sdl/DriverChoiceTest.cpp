#include "backends/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Drivers = std::vector<std::string>;

// Left to choose, SDL would fall back on a driver that shows nothing and the
// game would run where nobody sees it; those serve only who names them.
TEST(DriverChoice, OnlyDriversThatShowAWindowAreTriedInSdlsOrder) {
    struct Case {
        Drivers available;
        bool waylandReachable;
        Drivers tried;
    };
    const Case cases[] = {
        {{"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"},
         true,
         {"x11", "wayland", "KMSDRM", "evdev"}},
        // Unreachable, Wayland's library only prints an error of its own.
        {{"x11", "wayland", "KMSDRM", "offscreen", "dummy"}, false, {"x11", "KMSDRM"}},
        {{"wayland", "x11"}, true, {"wayland", "x11"}},
        {{"offscreen", "dummy"}, true, {}},
        {{"wayland", "offscreen"}, false, {}},
        {{}, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tk::sdl::driversThatShow(c.available, c.waylandReachable), c.tried)
            << "wayland reachable: " << c.waylandReachable;
}

} // namespace

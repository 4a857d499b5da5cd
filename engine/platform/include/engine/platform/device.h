#pragma once
// What the game asks of the device: its memory, the screen's sleep timeout and the application's
// identity. The graphics quality presets are the renderer's (engine/render/quality_settings.h).

#include <string>
#include <string_view>

class Device {
public:
    // System memory in MB (1 MB = 2^20 bytes): the override when one is set, else the machine's.
    static int systemMemorySize();
    // The machine's physical memory in MB, read once; 0 (with a warning) when it cannot be read.
    static int machineMemoryMb();
    // --memory-mb N: plays as a device with N MB. N must be at least 1; anything else is refused with a
    // warning and the previous setting stays.
    static bool setMemoryOverrideMb(int mb);
    static void clearMemoryOverride();
};

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
public:
    // Seconds of idleness before the screen may dim, or one of the SleepTimeout values. The platform
    // layer applies it each frame.
    static inline int sleepTimeout = SleepTimeout::SystemSetting;
    // Nothing on screen needs a smooth picture: the menu waiting for the player, a paused match, a result
    // screen whose counters have ended. While it is set and no input arrives, the window draws a few
    // frames a second; input is answered at once and keeps frames smooth for a moment after.
    static inline bool calm = false;
};

// The application's identity, from the build settings.
namespace Application {
std::string_view productName();
std::string_view identifier();
std::string_view companyName();
std::string_view version();
}  // namespace Application

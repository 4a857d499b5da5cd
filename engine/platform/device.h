#pragma once
// What the game asks of the device: its memory, the graphics quality presets, the screen's sleep
// timeout and the application's identity.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// What one graphics quality preset turns on; the renderer reads the current one.
struct QualityPreset {
    std::string name;
    bool shadows = false;
    int shadowMapSize = 0;     // texels per side
    float shadowDistance = 0;  // metres from the camera that still cast shadows
    int msaaSamples = 0;       // 0 = no multisampling
    // The 3D pass may drop to this share of the window's resolution to hold the frame rate.
    float minRenderScale = 1.0f;
    // Share of the scene's detail distance within which meshes keep their full detail.
    float lodScale = 1.0f;
};

// The preset switch, fastest first. The match picks 0 on small devices and 2 on the others.
class QualitySettings {
public:
    // "Low", "Medium", "High".
    static const std::vector<std::string>& names();
    static int presetCount();
    static const QualityPreset& preset(int index);  // index clamped into range
    static const QualityPreset& current() { return preset(GetQualityLevel()); }

    static int GetQualityLevel();
    // An index out of range is clamped to the nearest preset, with a warning. Listeners hear of a change
    // only when the level really changes.
    static void SetQualityLevel(int index);

    using Listener = std::function<void(int previous, int current)>;
    // Returns an id for removeListener. Listeners may add or remove listeners while being told.
    static int addListener(Listener listener);
    static void removeListener(int id);

    // The top preset again and no listeners (tests).
    static void reset();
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
};

// The application's identity, from the build settings.
namespace Application {
std::string_view productName();
std::string_view identifier();
std::string_view companyName();
std::string_view version();
}  // namespace Application

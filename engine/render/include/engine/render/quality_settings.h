#pragma once
// The graphics quality presets and the switch between them: the game picks a level, the renderer reads it.

#include <functional>
#include <string>
#include <vector>

// What one graphics quality preset turns on; the renderer reads the current one.
struct QualityPreset {
    std::string name;
    bool shadows = false;
    int shadowMapSize = 0;     // texels per side
    float shadowDistance = 0;  // metres from the camera that still cast shadows
    int msaaSamples = 0;       // 0 = no multisampling
    // The 3D pass may drop to this share of the window's resolution to hold the frame rate (see
    // renderScaleFloor for wider windows).
    float minRenderScale = 1.0f;
    // Share of the scene's detail distance within which meshes keep their full detail.
    float lodScale = 1.0f;
    // Drifting clouds in the sky (a few noise lookups for each pixel of sky).
    bool skyClouds = true;
    // Standing crops sway a little (a few more instructions for each of their vertices).
    bool swayingPlants = true;

    // The lowest share for a window `width` pixels wide. The floor is set for a window 1280 wide; a wider
    // one may go lower, down to as many pixels across as that one keeps: a full HD window on a slow
    // machine then costs what a 720p one does, rather than missing its frames at a sharper picture.
    float renderScaleFloor(int width) const;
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

    // Auto quality: the renderer may move the level between Low and `ceiling` to hold the frame rate (see
    // QualityGovernor). Off, the level stays where it was set.
    static void SetAutomatic(bool on, int ceiling);
    static bool IsAutomatic();
    static int AutomaticCeiling();

    using Listener = std::function<void(int previous, int current)>;
    // Returns an id for removeListener. Listeners may add or remove listeners while being told.
    static int addListener(Listener listener);
    static void removeListener(int id);

    // The top preset again, not automatic, and no listeners (tests).
    static void reset();
};

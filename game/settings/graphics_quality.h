#pragma once
// The player's graphics quality: Auto (the default), Low, Medium or High, remembered in the save as
// "Graphics_Quality" (0 Auto, 1 Low, 2 Medium, 3 High; a missing key is Auto). Auto starts at the preset the
// device's memory allows and lets the renderer go down (and back up to there) to hold the frame rate; a
// preset picked by hand stays as picked.

#include <optional>
#include <string>
#include <string_view>

class GameObject;

namespace graphics_quality {

inline constexpr std::string_view kKey = "Graphics_Quality";

enum class Choice { Auto = 0, Low = 1, Medium = 2, High = 3 };

// Devices with at most this much memory get the cheap preset and the light without shadows.
inline constexpr int kLowMemoryMb = 2048;

// The stored choice; anything out of range reads as Auto, with a line in the log. A choice for this run
// only (`croptrain play --quality`) reads instead until the player stores one.
Choice Stored();
void Store(Choice choice);
void SetRunChoice(Choice choice);
// "auto", "low", "medium" or "high"; nullopt for anything else.
std::optional<Choice> Parse(std::string_view name);

// Preset index (0 Low, 1 Medium, 2 High) the memory rule picks for a device with `memoryMb`.
int AutomaticLevel(int memoryMb);
// The preset index a choice stands for on this device (for Auto, where it starts).
int LevelOf(Choice choice);

// Selects the stored choice's preset (and Auto's governing) and returns the preset's index.
int Apply();
// Shows the lighting set-up that fits a preset: the shadowless `light` for Low, `shadowLight` above; the
// two follow the preset from then on, as Auto moves it.
void ShowLighting(int level, GameObject* light, GameObject* shadowLight);

// What the settings row shows: "AUTO (HIGH)", "LOW", ...
std::string Label(Choice choice);
// The row's next value: Auto, Low, Medium, High, then Auto again.
Choice Next(Choice choice);

}  // namespace graphics_quality

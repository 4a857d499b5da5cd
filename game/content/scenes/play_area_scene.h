#pragma once
// The play scene "PlayArea": one match of the chosen level, as a scene editor would have authored it.
// The field and its surroundings, the ten level sceneries, weather, both lighting set-ups, the camera,
// the crop placer, the HUD, and the match controller with every scene field set.

#include <string>
#include <string_view>
#include <vector>

#include "game/data/level_manager.h"

namespace content {

inline constexpr std::string_view kPlayAreaScene = "PlayArea";

// Registers the scene and every template a match instantiates.
void RegisterPlayArea();
void RegisterPlayAreaTemplates();
// The names RegisterPlayAreaTemplates registers.
std::vector<std::string> playAreaTemplateNames();

// Pickups that complete each level: its total target in loads, each completed by the 51st crop of its
// kind. Empty without a catalogue.
std::vector<float> levelTargetValues(const Level_Manager* catalogue);

}  // namespace content

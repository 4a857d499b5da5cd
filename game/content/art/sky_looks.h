#pragma once
// Each level's light and air: its sky, the ambient from sky and ground, and how far the view reaches before
// the haze takes it. Seasons and weather follow the level's scenery (spring, first snow, rain, high summer,
// a dry spell, the orchard, deep winter, autumn rain, the harvest moon, drought).

#include "engine/render/render_world.h"

namespace content {

// The sky of a level (0 to 9; others take the first).
SkyLook levelSky(int level);

// Sets the renderer's environment for the level: sky, ambient, fog. `menu`: the menu's view reaches
// farther, over the whole farm.
void ApplyLevelLight(int level, bool menu);

}  // namespace content

#pragma once
// Registers the game's scenes with the engine: "Splash" (the menu) and, as it grows, "PlayArea".

namespace content {
void RegisterScenes();
}

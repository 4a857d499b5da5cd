#pragma once
// The decorations of both scenes, placed where a scene editor would put them. Each scene builder makes one
// call. Decorations are for the eye only: they draw nothing from the match's random generator and have no
// colliders, so a seeded match plays the same with or without them.

class Transform;

namespace content {

// Off for benchmarks that measure a match without its decorations.
inline bool decorationsEnabled = true;

// The play scene: bystanders along the road and in the farmyard, the farm car on the road, chimney smoke,
// name bars over the opponents and the steering hint, which goes under `hudPanel` (the match's HUD panel).
void BuildPlayAreaDecor(Transform* hudPanel);

// The menu scene: farmers and the farm car in the farm the menu looks at, chimney smoke, a spinning coin on
// the balance and beside the loading bar, a blinking ring at the free coins and a blinking call to play. It
// finds the menu's own objects under `menuCanvas` by name, so it goes after the menu's screens are built.
void BuildMenuDecor(Transform* menuCanvas);

}  // namespace content

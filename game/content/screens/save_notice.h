#pragma once
// The "progress is not being saved" notice, on a canvas of its own above every screen of the scene.

#include "engine/core/math.h"

namespace content {
// `anchor` (also the notice's pivot) and `at` place it on the 1920 x 1080 layout, where the scene keeps
// nothing the player needs to see; by default the top left corner.
void BuildSaveNotice(Vector2 anchor = {0, 1}, Vector2 at = {24, -24});
}  // namespace content

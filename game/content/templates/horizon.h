#pragma once
// What closes the world past the farm: open ground out to the haze, a patchwork of other farms' fields with
// hedgerows between them, a neighbour's barn and silo, and a ring of low hills. One mesh per season, drawn
// by one renderer; nothing in it is solid.

#include "game/data/level_manager.h"

class GameObject;
class Transform;

namespace content {

// Around `largest` (the union of every level's field), dressed for the level's season (0 to 9).
GameObject* BuildHorizon(Transform* parent, const FieldRect& largest, int level);

}  // namespace content

#pragma once
// The play scene's surroundings: the ground every level stands on, the road, the fences and the farmyard
// that all levels share, and one themed scenery per level (its field's soil, tree lines, seasonal patches).

#include <vector>

#include "engine/core/math.h"

#include "game/data/level_manager.h"

class GameObject;
class Transform;

namespace content {

// Where the shared scenery puts things, for what is placed around it. Each level's fences stand
// kFenceOffset outside its own field, so opponents, who steer by them, stay among the crops; the near one
// runs behind the spawn points, past the tail of the longest train (eight carts) as it starts facing the
// field; the near turn marker keeps vehicles from idling in the strip before it.
inline constexpr float kFenceOffset = 4.0f;
inline constexpr float kNearFenceZ = 23.0f;
inline constexpr float kRoadZ = 32.0f;
inline constexpr float kRoadWidth = 6.0f;
// The menu's view of the farm.
inline constexpr Vector3 kMenuFarmEye{506.0f, 5.5f, 8.0f};
inline constexpr Vector3 kMenuFarmTarget{498.0f, 4.5f, 46.0f};

// Ground, road, the near fence's gate and farmyard around `largest` (the union of every level's field). The
// ground is one flat solid on the layer "Ground" whose top is y = 0.
void BuildSharedScenery(Transform* parent, const FieldRect& largest);

// One inactive scenery per level, in level order; the match controller shows the one of its level. Each
// has fences around its own field, solids that opponents steer away from.
std::vector<GameObject*> BuildEnvironments(Transform* parent, const Level_Manager* catalogue);

}  // namespace content

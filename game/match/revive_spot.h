#pragma once
// Where a revived train starts again. It stopped touching what it hit: set down there, its crash sensor
// would meet the obstacle again the moment the safe zone ends. So the head goes back along the way it came
// to the nearest spot clear of obstacles, the other trains' heads and the field's edge markers, turned
// toward the most standing crops it can drive at without meeting anything.

#include "engine/core/math.h"

class TractorMovement;

namespace revive_spot {

struct Pose {
    Vector3 position;
    float heading = 0;   // degrees about the vertical, 0 along +Z
    bool moved = false;  // false: nowhere better was found, the train stays where it stopped
};

Pose Find(const TractorMovement& train);
// Puts the train's head at `pose` and its carts straight behind it.
void Apply(TractorMovement& train, const Pose& pose);

}  // namespace revive_spot

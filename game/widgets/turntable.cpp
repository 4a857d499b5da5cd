/*
 * Multiplies each frame's small yaw onto the local rotation, turning about the object's own Y
 * axis.
 */
#include "game/widgets/turntable.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

void Turntable::Update() {
    Transform* t = transform();
    t->setLocalRotation(t->localRotation() *
                        Quaternion::Euler({0, degreesPerSecond * Time::unscaledDeltaTime(), 0}));
}

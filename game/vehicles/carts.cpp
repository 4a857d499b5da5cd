#include "game/vehicles/carts.h"

#include "engine/core/time.h"
#include "game/vehicles/tractor_movement.h"

namespace {

// The same measure as the train's follow step: a cart trails once it would close a real share of its gap.
constexpr float kTrailingThreshold = 0.03f;

}  // namespace

void Carts::Start() {
    if (root) {
        minDistance = root->minDistance;
        speed = root->speed;
    }
}

void Carts::Update() {
    if (!previous) {
        return;
    }
    Transform* ahead = previous->transform();
    transform()->LookAt(ahead->position());
    if (isNew) {
        dis = Vector3::Distance(ahead->position(), transform()->position());
        if (Time::deltaTime() * dis / minDistance * speed > kTrailingThreshold) {
            gameObject()->setTag("BodyPart");
            isNew = false;
        }
    }
}

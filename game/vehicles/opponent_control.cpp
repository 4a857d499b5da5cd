#include "game/vehicles/opponent_control.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/vehicles/tractor_movement.h"

namespace {

constexpr float kDiagonalAngle = 30.0f;
constexpr float kSwerveMin = 30.0f;
constexpr float kSwerveMax = 90.0f;
// Still hitting something this long after the watch started: swerve whatever it is.
constexpr float kBlockedTime = 3.0f;
// After a swerve the opponent holds its new heading until the way ahead has been clear this long.
constexpr float kClearAheadTime = 0.5f;

bool isDroppedCart(const Collider& c) {
    return c.isTrigger() && c.gameObject()->CompareTag("Node");
}

}  // namespace

void OpponentControl::Awake() {
    if (!root) {
        root = GetComponentInParent<TractorMovement>();
    }
}

void OpponentControl::Update() {
    // Also while the match is frozen: a standing opponent still turns away and still picks targets.
    Sensors();
}

void OpponentControl::Sensors() {
    Transform* head = transform();
    const Vector3 origin = head->position();
    const Vector3 ahead = head->forward();
    const Vector3 up = head->up();

    const float now = Time::time();
    if (Physics::Raycast(origin, ahead, hit, forwardDistance)) {
        clearSince_ = -1;
        CheckCollision(kSwerveMin, kSwerveMax);
        return;
    }
    // Avoiding ends when the forward ray next meets something harmless, usually a crop. Our crops stand
    // below the rays, so a way ahead that stays clear for a moment ends it instead; without this an
    // opponent that swerved once would never chase a dropped cart again.
    if (!changeDirection) {
        clearSince_ = -1;
    } else if (clearSince_ < 0) {
        clearSince_ = now;
    } else if (now - clearSince_ >= kClearAheadTime) {
        changeDirection = false;
        clearSince_ = -1;
    }

    const Vector3 right = Quaternion::AngleAxis(kDiagonalAngle, up) * ahead;
    if (Physics::Raycast(origin, right, hit, angledDistance)) {
        // Only a free opponent takes a cart seen on the right; the left one may replace a target.
        if (isDroppedCart(*hit.collider) && !changeDirection && root && !root->target) {
            root->target = hit.collider->gameObject();
        }
        return;
    }

    const Vector3 left = Quaternion::AngleAxis(-kDiagonalAngle, up) * ahead;
    if (Physics::Raycast(origin, left, hit, angledDistance)) {
        if (isDroppedCart(*hit.collider) && !changeDirection && root) {
            root->target = hit.collider->gameObject();
        }
    }
}

void OpponentControl::CheckCollision(float startRange, float endRange) {
    if (!hit.collider) {
        return;
    }
    changeDirection = IsAvoided(*hit.collider);

    const float now = Time::time();
    if (startTime == 0) {
        // Crops never start the watch: an opponent cutting through a field is not blocked.
        if (hit.collider->gameObject()->layer() != Layers::Food) {
            startTime = now;
        }
    } else if (now - startTime >= kBlockedTime) {
        changeDirection = true;
        startTime = 0;
    }

    if (changeDirection) {
        if (root) {
            root->target = nullptr;
        }
        transform()->Rotate(Vector3::up(), Random::Range(startRange, endRange), Space::Self);
    }
}

bool OpponentControl::IsAvoided(const Collider& collider) {
    const GameObject* g = collider.gameObject();
    if (collider.isTrigger()) {
        return g->CompareTag("BodyPart") || g->CompareTag("ObstacleRange") || g->CompareTag("Obstacle");
    }
    const int layer = g->layer();
    const bool passable = layer == Layers::Food || layer == Layers::Ground ||
                          layer == Layers::IgnoreRaycast || layer == Layers::IgnoreCollision;
    return !passable && !g->CompareTag("FrontPoint");
}

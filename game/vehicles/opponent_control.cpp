#include "game/vehicles/opponent_control.h"
#include "game/data/game_layers.h"

#include <algorithm>
#include <cmath>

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
// A face met at more than this slant (sine of the angle off square) turns the swerve its way.
constexpr float kSlant = 0.2f;
// Spacing of the rays a swerve looks along before it swings.
constexpr float kSwingStep = 15.0f;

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
    bool blocked = Physics::Raycast(origin, ahead, hit, forwardDistance);
    hitSide_ = 0;
    if (sideReach > 0 && !(blocked && IsAvoided(*hit.collider))) {
        // Along the body's sides only what is to be avoided counts; the middle ray keeps the rest.
        const Vector3 across = head->right() * sideReach;
        for (const float side : {-1.0f, 1.0f}) {
            RaycastHit seen;
            if (Physics::Raycast(origin + across * side, ahead, seen, forwardDistance) &&
                IsAvoided(*seen.collider) && (hitSide_ == 0 || seen.distance < hit.distance)) {
                hit = seen;
                hitSide_ = side;
                blocked = true;
            }
        }
    }
    if (blocked) {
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
        if (hit.collider->gameObject()->layer() != GameLayers::Food) {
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
        float angle = Random::Range(startRange, endRange);
        // Right as ever, unless the left swing is safer, or as safe and the way off what it avoids: that
        // lies on the right, or its face looks left (a fence met at a slant would otherwise be followed).
        const bool leftIsAway =
            hitSide_ > 0 || (swingReach > 0 && Vector3::Dot(hit.normal, transform()->right()) < -kSlant);
        const int right = swingRisk(angle);
        const int left = right > 0 || leftIsAway ? swingRisk(-angle) : right;
        if (left < right || (leftIsAway && left == right)) {
            angle = -angle;
        }
        transform()->Rotate(Vector3::up(), angle, Space::Self);
    }
}

int OpponentControl::swingRisk(float angle) const {
    if (swingReach <= 0) {
        return 0;
    }
    const Transform* head = transform();
    const Vector3 origin = head->position();
    const Vector3 ahead = head->forward();
    const Vector3 up = head->up();
    // Rays fanned over the arc the nose sweeps, on to where its leading corner ends up.
    const float corner = std::asin(std::min(1.0f, sideReach / swingReach)) * Mathf::Rad2Deg;
    const float sweep = std::fabs(angle) + corner;
    const float side = angle < 0 ? -1.0f : 1.0f;
    int risk = 0;
    for (float a = kSwingStep; a < sweep + kSwingStep; a += kSwingStep) {
        const Vector3 dir = Quaternion::AngleAxis(side * std::min(a, sweep), up) * ahead;
        RaycastHit seen;
        if (!Physics::Raycast(origin, dir, seen, swingReach) || !IsAvoided(*seen.collider)) {
            continue;
        }
        // A vehicle's body or an obstacle crashes whatever sensor it touches; a fence or a cart does not.
        const GameObject* g = seen.collider->gameObject();
        if (g->CompareTag("Head") || g->CompareTag("Obstacle")) {
            return 2;
        }
        risk = 1;
    }
    return risk;
}

bool OpponentControl::IsAvoided(const Collider& collider) {
    const GameObject* g = collider.gameObject();
    if (collider.isTrigger()) {
        return g->CompareTag("BodyPart") || g->CompareTag("ObstacleRange") || g->CompareTag("Obstacle");
    }
    const int layer = g->layer();
    const bool passable = layer == GameLayers::Food || layer == GameLayers::Ground ||
                          layer == Layers::IgnoreRaycast || layer == GameLayers::IgnoreCollision;
    return !passable && !g->CompareTag("FrontPoint");
}

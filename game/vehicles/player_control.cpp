/*
 * Reads the sticks each frame into world angles and tilts, which the physics step then uses to
 * turn and move the head. The input fields carry the last frame's reading between the two, so a
 * physics step may reuse it. Within a step the heading is settled first, then the train is driven,
 * then this object's own velocity, gravity and ground height give its final pose. The static
 * helpers below convert directions and stick values to angles, with 0 along the plane's second
 * axis and positive toward its first.
 */
#include "game/vehicles/player_control.h"
#include "game/data/game_layers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/input.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/vehicles/tractor_movement.h"

namespace {

// Compared with a squared length, so the cut-off itself is 0.001.
constexpr float kDeadZoneSq = 0.000001f;
constexpr float kMinProjected = 0.0001f;
constexpr float kMinTilt = 0.01f;
constexpr float kDegPerRad = 57.29578f;
// Where the ground probe starts above the head, so a head that dipped into the ground still finds it.
constexpr float kGroundProbeLift = 10.0f;
// Measured from the lifted start, so the probe reaches 990 units below the head.
constexpr float kGroundProbeLength = 1000.0f;

Vector2 planeComponents(Vector3 v, PlayerControl::WorldPlane plane) {
    switch (plane) {
        case PlayerControl::WorldPlane::XY:
            return {v.x, v.y};
        case PlayerControl::WorldPlane::ZY:
            return {v.z, v.y};
        case PlayerControl::WorldPlane::XZ:
        default:
            return {v.x, v.z};
    }
}

// A vector too short to have a direction becomes exactly zero, which GetWorldVecFromCamera tests
// for.
Vector2 normalized(Vector2 v) {
    float m = v.magnitude();
    return m > 1e-5f ? v / m : Vector2::zero();
}

// The height the head's pivot keeps above the ground it rests on: its collider's bottom touches the ground.
float pivotAboveBottom(const GameObject& head) {
    const float scaleY = head.transform()->lossyScale().y;
    if (auto* box = head.GetComponent<BoxCollider>()) {
        // With size 2, centre 0.5 and scale 1 the bottom lies 0.5 below the pivot, so 0.5 is
        // returned.
        return (box->size().y * 0.5f - box->center().y) * scaleY;
    }
    if (auto* sphere = head.GetComponent<SphereCollider>()) {
        return (sphere->radius() - sphere->center().y) * scaleY;
    }
    // With neither collider the pivot itself rests on the ground.
    return 0.0f;
}

}  // namespace

void PlayerControl::Awake() {
    if (!instance) {
        instance = this;
    }
}

void PlayerControl::OnEnable() {
    worldOrientAngle = GetAngleFromDir(transform()->forward(), WorldPlane::XZ, 0);
    worldMoveAngle = worldOrientAngle;
    // Fetched before MoveOrientation, which would otherwise turn the transform instead of the
    // body.
    rb = GetComponent<Rigidbody>();
    MoveOrientation(worldOrientAngle);
}

void PlayerControl::Update() {
    if (isTouchWithBorder) {
        // A turn marker steers; the move stick keeps its last values.
        inputAimAngle = angel;
        inputAimTilt = tilt;
        return;
    }
    SetCameraRelativeInput(cameraTransform.get(), Input::GetAxis(moveHorzAxis), Input::GetAxis(moveVertAxis),
                           Input::GetAxis(aimHorzAxis), Input::GetAxis(aimVertAxis));
}

void PlayerControl::FixedUpdate() {
    const float dt = Time::deltaTime();

    bool steering = false;
    float aimAngle = 0;
    float aimTilt = 0;
    // The aim input wins over the move stick for facing; a turn marker steers through it too.
    if (inputAimTilt > kMinTilt) {
        steering = true;
        aimAngle = inputAimAngle;
        aimTilt = inputAimTilt;
    } else if (inputMoveTilt > kMinTilt) {
        steering = true;
        aimAngle = inputMoveAngle;
        aimTilt = inputMoveTilt;
    }

    SimpleFollowCam* view =
        cameraTransform ? cameraTransform->gameObject()->GetComponent<SimpleFollowCam>() : nullptr;
    if (steering) {
        // At the default speed and full tilt this is 288 degrees a second, or 5.76 in a step of
        // 0.02 s.
        const float maxTurn = dt * aimTilt * turnSpeed * kTurnRateScale;
        // The shorter way round: from 170 to -170 is +20, so the heading climbs past 180 and then
        // snaps to -170.
        const float diff = Mathf::DeltaAngle(worldOrientAngle, aimAngle);
        if (std::fabs(diff) < maxTurn) {
            worldOrientAngle = aimAngle;
        } else {
            worldOrientAngle += diff > 0 ? maxTurn : -maxTurn;
        }
        // The vehicle drives only while it is steered.
        Transform* parent = transform()->parent();
        if (TractorMovement* train =
                parent ? parent->gameObject()->GetComponent<TractorMovement>() : nullptr) {
            train->Move();
        }
        if (SimpleFollowCam::instance && view) {
            view->IS_ZOOM = SimpleFollowCam::instance->IS_STONE_MINE;
        }
    } else if (view) {
        view->IS_ZOOM = false;
    }

    // On release the last move angle stays and only the tilt drops to zero, which stops the
    // motion.
    if (inputMoveTilt > kMinTilt) {
        worldMoveAngle = inputMoveAngle;
        moveTilt = inputMoveTilt;
    } else {
        moveTilt = 0;
    }
    // The move direction is taken relative to the heading so that strafing and reversing get their
    // own speeds, then turned back to world axes. Heading 0 and moving toward 90 at full tilt
    // gives a local x of 1, so 6 units a second along world x by default.
    const float relative = worldMoveAngle - worldOrientAngle;
    localDir = Quaternion::AngleAxis(relative, Vector3::up()) * Vector3::forward() * moveTilt;
    const Vector3 localVel{localDir.x * strafeSpeed, localDir.y,
                           localDir.z * (localDir.z < 0 ? backwardSpeed : forwardSpeed)};
    worldVel = Quaternion::AngleAxis(worldMoveAngle - relative, Vector3::up()) * localVel;

    // Read after the train's Move, so whatever that did to this object's position is built upon.
    const Vector3 from = transform()->position();
    // Gravity acts as a constant velocity and does not build up: the default sinks the head 2
    // units a second.
    Vector3 to = from + worldVel * dt + gravity * dt;
    // Our bodies get no collision response, so the ground has to hold the head up against gravity.
    RaycastHit ground;
    if (Physics::Raycast(from + Vector3::up() * kGroundProbeLift, Vector3::down(), ground, kGroundProbeLength,
                         1u << GameLayers::Ground)) {
        // Only lifts the head, never pulls it down; when the probe finds no ground, it goes on
        // sinking.
        to.y = std::max(to.y, ground.point.y + pivotAboveBottom(*gameObject()));
    }
    MovePosition(to);
    MoveOrientation(worldOrientAngle);
}

void PlayerControl::MoveOrientation(float angle) {
    const Quaternion q = Quaternion::AngleAxis(orientationOffset + angle, Vector3::up());
    if (rb) {
        rb->MoveRotation(q);
    } else {
        transform()->setRotation(q);
    }
}

void PlayerControl::MovePosition(Vector3 worldPos) {
    if (rb) {
        rb->MovePosition(worldPos);
    } else {
        transform()->setPosition(worldPos);
    }
}

void PlayerControl::SetCameraRelativeInput(const Transform* camTr, float moveX, float moveY, float aimX,
                                           float aimY) {
    inputMoveAngle = GetJoyAngleAndTilt(camTr, moveX, moveY, WorldPlane::XZ, inputMoveTilt);
    inputAimAngle = GetJoyAngleAndTilt(camTr, aimX, aimY, WorldPlane::XZ, inputAimTilt);
}

float PlayerControl::GetAngleFromDir(Vector3 dir, WorldPlane plane, float fallbackAngle) {
    Vector2 v = planeComponents(dir, plane);
    // A direction with almost no part in the plane, such as straight up for XZ, has no angle.
    if (v.x * v.x + v.y * v.y < kDeadZoneSq) {
        return fallbackAngle;
    }
    v = normalized(v);
    return std::atan2(v.x, v.y) * kDegPerRad;
}

float PlayerControl::GetJoyAngleAndTilt(const Transform* camTr, float x, float y, WorldPlane plane,
                                        float& tilt) {
    // Set before any early return, so a zero angle from an idle stick comes with zero tilt and is
    // ignored.
    tilt = 0;
    if (!std::isfinite(x) || !std::isfinite(y) || x * x + y * y < kDeadZoneSq) {
        return 0;
    }
    const Vector2 v = GetWorldVecFromCamera(camTr, x, y, plane);
    const float m = v.magnitude();
    // Written as a negated test so that a NaN length is rejected as well.
    if (!(m >= kMinProjected)) {
        return 0;
    }
    // A diagonal of (1, 1) has length 1.41 and would otherwise turn and move faster than full
    // tilt.
    tilt = std::min(m, 1.0f);
    return std::atan2(v.x / m, v.y / m) * kDegPerRad;
}

Vector2 PlayerControl::GetWorldVecFromCamera(const Transform* camTr, float x, float y, WorldPlane plane) {
    // Without a camera the stick reads in world axes.
    const Vector3 right = camTr ? camTr->right() : Vector3::right();
    const Vector3 fwd = camTr ? camTr->forward() : Vector3::forward();
    // Both axes are flattened and brought back to unit length, so a steeply pitched camera does
    // not weaken the stick. With a camera facing world +x, stick up becomes (1, 0), an angle of
    // 90.
    const Vector2 r = normalized(planeComponents(right, plane));
    Vector2 f = normalized(planeComponents(fwd, plane));
    if (f == Vector2::zero() && camTr) {
        // A camera looking straight down the plane's normal: the top of the screen is its up direction.
        f = normalized(planeComponents(camTr->up(), plane));
    }
    return r * x + f * y;
}

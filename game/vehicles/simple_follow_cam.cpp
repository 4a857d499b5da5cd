#include "game/vehicles/simple_follow_cam.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "game/vehicles/player_control.h"

namespace {

constexpr float kNoSmoothing = 0.001f;
constexpr float kCloseFov = 55.0f;
constexpr float kBodyFov = 56.0f;
constexpr float kFovRate = 8.0f;
// The first placement, before any smoothing, uses the standard offset whatever the scene set.
constexpr float kPlaceX = 10.0f;
constexpr float kPlaceZ = -10.0f;

}  // namespace

void SimpleFollowCam::Awake() {
    if (!instance) {
        instance = this;
    }
    IS_STONE_MINE = false;
    IS_LVL = true;
}

void SimpleFollowCam::OnEnable() {
    cam = GetComponent<Camera>();
    if (cam && cam->orthographic) {
        camZoomFactor = 0.5f;
    }
}

void SimpleFollowCam::Start() {
    if (!targetTransform) {
        return;
    }
    const Vector3 r = targetTransform->root()->position();
    transform()->setPosition({r.x + kPlaceX, yOffset, r.z + kPlaceZ});
}

void SimpleFollowCam::Update() {
    if (!camZoomDeltaAxis.empty()) {
        camZoomFactor += Input::GetAxis(camZoomDeltaAxis);
    }
    camZoomFactor = Mathf::Clamp01(camZoomFactor);
}

void SimpleFollowCam::LateUpdate() {
    if (!targetTransform) {
        return;
    }
    if (OneTime) {
        BodyTarget = targetTransform;
        PlayerControl* steering = targetTransform->gameObject()->GetComponent<PlayerControl>();
        ArrowTarget = steering && steering->Arrow ? steering->Arrow->transform() : nullptr;
        OneTime = false;
    }

    const float dt = Time::deltaTime();
    Camera* c = cam.get();
    Vector3 goal = targetTransform->position() + Vector3{xOffset, yOffset, zOffset};
    if (c && c->orthographic) {
        const float size = Mathf::Lerp(orthoZoomInSize, orthoZoomOutSize, camZoomFactor);
        c->orthographicSize =
            Input::SmoothTowards(c->orthographicSize, size, smoothingTime, dt, 0.0001f, 0.75f);
    } else {
        goal -= transform()->forward() * (camZoomFactor * perspZoomOutOffset);
    }
    if (smoothingTime > kNoSmoothing) {
        goal = Vector3::SmoothDamp(transform()->position(), goal, smoothPosVel, smoothingTime,
                                   Mathf::Infinity, dt);
    }
    transform()->setPosition(goal);

    if (IS_LVL) {
        // A vehicle without a close-view point keeps the body view rather than losing its camera.
        const Ref<Transform> close = ArrowTarget ? ArrowTarget : BodyTarget;
        targetTransform = IS_ZOOM ? close : BodyTarget;
        if (c) {
            c->fieldOfView =
                Mathf::Lerp(c->fieldOfView, IS_ZOOM ? kCloseFov : kBodyFov, std::min(dt * kFovRate, 1.0f));
        }
    }
}

void SimpleFollowCam::WhenGameOver() {
    yOffset = 15;
    zOffset = -25;
}

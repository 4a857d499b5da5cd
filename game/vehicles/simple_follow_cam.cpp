#include "game/vehicles/simple_follow_cam.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/pose_interpolation.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "game/vehicles/player_control.h"

namespace {

constexpr float kNoSmoothing = 0.001f;
constexpr float kCloseFov = 55.0f;
constexpr float kBodyFov = 56.0f;
constexpr float kFovRate = 8.0f;
// The close view leans over to its point ahead in this long, and back, rather than in one frame.
constexpr float kViewSwitchTime = 0.6f;

float easeInOut(float t) {
    return t * t * (3.0f - 2.0f * t);
}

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
    // At the scene's own offset: placed at another, the camera would sweep across the field at the start.
    const Vector3 r = targetTransform->root()->position();
    transform()->setPosition({r.x + xOffset, yOffset, r.z + zOffset});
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
    Vector3 goal = followPoint(dt) + Vector3{xOffset, yOffset, zOffset};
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

Vector3 SimpleFollowCam::followPoint(float dt) {
    Transform* body = BodyTarget.get();
    Transform* close = ArrowTarget.get();
    Transform* target = targetTransform.get();
    // Both views' points where they are drawn this frame, so the camera moves with what it shows.
    PoseInterpolation::applyDrawPoses();
    Vector3 point = target->position();
    if (IS_LVL && body && close && (target == body || target == close)) {
        viewBlend_ = Mathf::MoveTowards(viewBlend_, target == close ? 1.0f : 0.0f, dt / kViewSwitchTime);
        point = Vector3::LerpUnclamped(body->position(), close->position(), easeInOut(viewBlend_));
    }
    PoseInterpolation::restorePoses();
    return point;
}

void SimpleFollowCam::WhenGameOver() {
    yOffset = 15;
    zOffset = -25;
}

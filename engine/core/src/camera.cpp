/*
 * Keeps the list of enabled cameras and converts between world positions and screen pixels. A
 * world point goes through the view matrix, the projection and the divide by w to reach pixels;
 * the way back rebuilds the view-space point from the lens settings and a given depth. Rays start
 * from that reverse path, taken at the near plane.
 */
#include "engine/core/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace {

std::vector<Camera*>& registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

float aspectOf(Vector2 screenSize) {
    return screenSize.x > 0.0f && screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
}

}  // namespace

Camera* Camera::main() {
    for (Camera* c : registry()) {
        // A camera queued for destruction stays registered until OnDisable runs at the frame's
        // end, so it is skipped here. Among several tagged cameras the one enabled first wins.
        if (!c->destroyQueued() && c->CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return registry();
}

void Camera::OnEnable() {
    registry().push_back(this);
}

void Camera::OnDisable() {
    std::erase(registry(), this);
}

// At 180 degrees the tangent of the half angle has no finite value.
float Camera::clampedFov() const {
    return std::clamp(fieldOfView, 1e-5f, 179.0f);
}

float Camera::clampedNear() const {
    return std::max(nearClipPlane, 1e-5f);
}

// Keeps the far plane beyond the near one: near 0.3 and far 0.1 give 0.301.
float Camera::clampedFar() const {
    return std::max(farClipPlane, clampedNear() + 1e-3f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The camera looks along its own +z but view space looks down -z, so a point 5 units ahead has
    // view z -5.
    return Matrix4x4::Scale({1, 1, -1}) * cameraToWorldMatrix().inverse();
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Unscaled, so that distances in view space are world distances.
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    if (!(aspect > 0.0f)) {
        aspect = 1.0f;
    }
    if (orthographic) {
        // The size is half the view's height: 5 at aspect 2 spans 20 by 10 units. Zero would leave
        // no volume to project.
        const float h = orthographicSize != 0.0f ? orthographicSize : 1e-5f;
        return Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, clampedNear(), clampedFar());
    }
    return Matrix4x4::Perspective(clampedFov(), aspect, clampedNear(), clampedFar());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix(aspectOf(screenSize)) * Vector4(view, 1.0f);
    float w = clip.w;
    if (w == 0.0f) {
        w = 1e-20f;  // a point in the camera's own plane: far off screen, never a division by zero
    }
    // The returned z is the distance ahead of the camera, negative behind it; check it before
    // using x and y.
    return {(clip.x / w * 0.5f + 0.5f) * screenSize.x, (clip.y / w * 0.5f + 0.5f) * screenSize.y, -view.z};
}

// screen.z is the distance along the view direction, as WorldToScreenPoint returns it. Pixel 600
// of 800 gives nx 0.5.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
    const float aspect = aspectOf(screenSize);
    const float nx = screenSize.x > 0.0f ? screen.x / screenSize.x * 2.0f - 1.0f : 0.0f;
    const float ny = screenSize.y > 0.0f ? screen.y / screenSize.y * 2.0f - 1.0f : 0.0f;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect, ny * orthographicSize, -screen.z};
    } else {
        const float halfHeight = std::tan(clampedFov() * Mathf::Deg2Rad * 0.5f) * screen.z;
        view = {nx * halfHeight * aspect, ny * halfHeight, -screen.z};
    }
    return worldToCameraMatrix().inverse().MultiplyPoint3x4(view);
}

Ray Camera::ScreenPointToRay(Vector2 screen, Vector2 screenSize) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, clampedNear()}, screenSize);
    if (orthographic) {
        return {nearPoint, transform()->forward()};
    }
    // The near distance is kept above zero, so this difference has a direction.
    return {nearPoint, (nearPoint - transform()->position()).normalized()};
}

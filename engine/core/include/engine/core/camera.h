#pragma once
// A camera: what part of the world the renderer draws, and the conversions between world points and the
// screen. Screen points are in pixels from the lower-left corner, y up; the caller gives the screen size,
// since the window belongs to the platform layer.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/matrix.h"

enum class CameraClearFlags : std::uint8_t { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    // Vertical, in degrees. Projections clamp it into (0, 179].
    float fieldOfView = 60.0f;
    bool orthographic = false;
    // Half the view's height in world units.
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color::hex(0x314D79);
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    std::uint32_t cullingMask = LayerMask::everything;
    // Cameras draw in rising depth order.
    float depth = 0.0f;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // World to view space (GL convention: the camera looks down -Z). Scale of the camera's object is ignored.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;

    // x, y in pixels; z is the distance in front of the camera in world units (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    // The inverse: z gives the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(Vector2 screen, Vector2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float clampedFov() const;
    float clampedNear() const;
    float clampedFar() const;
};

#pragma once
// The volume a camera (or the shadow map's light) sees, as six planes, for culling boxes and spheres.

#include <array>

#include "engine/core/matrix.h"
#include "engine/render/mesh.h"

struct Plane {
    Vector3 normal;  // points inwards
    float distance = 0.0f;
    float signedDistance(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

class Frustum {
public:
    // From a world-to-clip matrix (GL clip space, -w … w on every axis).
    static Frustum FromMatrix(const Matrix4x4& viewProjection);

    // Conservative: true for everything inside or crossing, and for a few boxes just outside a corner.
    bool intersects(const Bounds& box) const;
    bool intersectsSphere(Vector3 center, float radius) const;

    const std::array<Plane, 6>& planes() const { return planes_; }

private:
    std::array<Plane, 6> planes_{};
};

/*
 * Turns a clip-space matrix into six planes facing inwards and tests boxes and spheres against
 * them. A shape is rejected once it lies wholly behind one plane, so a shape just off a corner can
 * still pass.
 */
#include "engine/render/frustum.h"

#include <cmath>

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    auto row = [&m](int r) { return Vector4(m(r, 0), m(r, 1), m(r, 2), m(r, 3)); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // The clip bound x >= -w becomes row 3 plus row 0. Dividing d along with the normal keeps
    // distances in world units, as the radius test needs.
    auto plane = [](Vector4 a, Vector4 b, float sign) {
        Vector3 n{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z};
        float d = a.w + sign * b.w;
        const float len = n.magnitude();
        if (len > 0.0f) {
            n = n / len;
            d /= len;
        }
        return Plane{n, d};
    };
    Frustum f;
    f.planes_ = {plane(r3, r0, 1),  plane(r3, r0, -1), plane(r3, r1, 1),
                 plane(r3, r1, -1), plane(r3, r2, 1),  plane(r3, r2, -1)};
    return f;
}

bool Frustum::intersects(const Bounds& box) const {
    if (box.empty()) {
        return false;
    }
    const Vector3 c = box.center();
    const Vector3 e = box.extents();
    for (const Plane& p : planes_) {
        // The box's reach along the normal; for normal (1, 0, 0) it is e.x.
        const float r =
            e.x * std::fabs(p.normal.x) + e.y * std::fabs(p.normal.y) + e.z * std::fabs(p.normal.z);
        if (p.signedDistance(c) < -r) {
            return false;
        }
    }
    return true;
}

bool Frustum::intersectsSphere(Vector3 center, float radius) const {
    for (const Plane& p : planes_) {
        if (p.signedDistance(center) < -radius) {
            return false;
        }
    }
    return true;
}

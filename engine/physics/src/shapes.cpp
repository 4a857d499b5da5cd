#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace physics {

namespace {

// Added to |R| in the separating-axis test: edges that are almost parallel give a near-zero cross product,
// and without it rounding could report a false separation.
constexpr float kParallelEpsilon = 1e-6f;

float component(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Plain comparisons: std::fmax is a library call unless NaNs are ruled out, and callers have done so.
float maxAbs(Vector3 v) {
    const float x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
    const float m = x > y ? x : y;
    return m > z ? m : z;
}

Aabb padded(Vector3 center, Vector3 extent) {
    // Relative to the magnitudes involved: a crop at x = 500 has coordinates with an ulp near 6e-5.
    float pad = 1e-5f * (maxAbs(center) + maxAbs(extent)) + 1e-6f;
    Vector3 e = extent + Vector3(pad, pad, pad);
    return {center - e, center + e};
}

}  // namespace

Obb Obb::fromRotation(Vector3 center, Quaternion q, Vector3 halfExtents) {
    Obb box;
    box.center = center;
    box.halfExtents = halfExtents;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    box.axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    box.axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    box.axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    return box;
}

Aabb boundsOf(const Obb& b) {
    const Vector3 h = b.halfExtents;
    Vector3 extent{
        std::fabs(b.axis[0].x) * h.x + std::fabs(b.axis[1].x) * h.y + std::fabs(b.axis[2].x) * h.z,
        std::fabs(b.axis[0].y) * h.x + std::fabs(b.axis[1].y) * h.y + std::fabs(b.axis[2].y) * h.z,
        std::fabs(b.axis[0].z) * h.x + std::fabs(b.axis[1].z) * h.y + std::fabs(b.axis[2].z) * h.z,
    };
    return padded(b.center, extent);
}

Aabb boundsOf(const Sphere& s) {
    return padded(s.center, Vector3(s.radius, s.radius, s.radius));
}

Aabb boundsOfAxisAligned(Vector3 center, Vector3 halfExtents) {
    return padded(center, halfExtents);
}

bool overlaps(const Obb& a, const Obb& b) {
    // Separating axes: the 3 face normals of each box and the 9 edge cross products.
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + kParallelEpsilon;
        }
    }
    const Vector3 d = b.center - a.center;
    const float t[3] = {Vector3::Dot(d, a.axis[0]), Vector3::Dot(d, a.axis[1]), Vector3::Dot(d, a.axis[2])};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + eb[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

bool overlaps(const Obb& box, const Sphere& s) {
    // Distance from the sphere's centre to the box, measured in the box's own frame.
    const Vector3 d = s.center - box.center;
    float dist2 = 0;
    for (int i = 0; i < 3; ++i) {
        float excess = std::fabs(Vector3::Dot(d, box.axis[i])) - component(box.halfExtents, i);
        if (excess > 0) {
            dist2 += excess * excess;
        }
    }
    return dist2 <= s.radius * s.radius;
}

bool overlaps(const Sphere& a, const Sphere& b) {
    float reach = a.radius + b.radius;
    return (b.center - a.center).sqrMagnitude() <= reach * reach;
}

namespace {

// The slab test in the box's own frame: `o` and `v` are the ray's origin (relative to the centre) and
// direction along the box's three axes. Returns the entry distance and axis, or nothing.
std::optional<std::pair<float, int>> slabs(const float o[3], const float v[3], const float e[3],
                                           float maxDistance, float& entrySign) {
    float enter = -Mathf::Infinity;
    float exit = Mathf::Infinity;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(v[i]) < 1e-12f) {
            if (std::fabs(o[i]) > e[i]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (-e[i] - o[i]) / v[i];
        float t1 = (e[i] - o[i]) / v[i];
        float sign = -1;  // entering through the face whose normal points against +axis
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
            entrySign = sign;
        }
        exit = std::min(exit, t1);
        if (enter > exit) {
            return std::nullopt;
        }
    }
    // enter < 0 <= exit: the origin is inside, which by rule is not a hit.
    if (enterAxis < 0 || enter < 0 || enter > maxDistance) {
        return std::nullopt;
    }
    return std::pair{enter, enterAxis};
}

}  // namespace

std::optional<RayIntersection> intersectRay(Vector3 origin, Vector3 direction, float maxDistance,
                                            const Obb& box) {
    const Vector3 d = origin - box.center;
    const float o[3] = {Vector3::Dot(d, box.axis[0]), Vector3::Dot(d, box.axis[1]),
                        Vector3::Dot(d, box.axis[2])};
    const float v[3] = {Vector3::Dot(direction, box.axis[0]), Vector3::Dot(direction, box.axis[1]),
                        Vector3::Dot(direction, box.axis[2])};
    const float e[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float sign = 0;
    auto hit = slabs(o, v, e, maxDistance, sign);
    if (!hit) {
        return std::nullopt;
    }
    return RayIntersection{hit->first, box.axis[hit->second] * sign};
}

std::optional<RayIntersection> intersectRayAxisAligned(Vector3 origin, Vector3 direction, float maxDistance,
                                                       Vector3 center, Vector3 halfExtents) {
    const float o[3] = {origin.x - center.x, origin.y - center.y, origin.z - center.z};
    const float v[3] = {direction.x, direction.y, direction.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float sign = 0;
    auto hit = slabs(o, v, e, maxDistance, sign);
    if (!hit) {
        return std::nullopt;
    }
    Vector3 normal;
    (hit->second == 0 ? normal.x : (hit->second == 1 ? normal.y : normal.z)) = sign;
    return RayIntersection{hit->first, normal};
}

std::optional<RayIntersection> intersectRay(Vector3 origin, Vector3 direction, float maxDistance,
                                            const Sphere& s) {
    const Vector3 m = origin - s.center;
    const float b = Vector3::Dot(m, direction);
    const float c = m.sqrMagnitude() - s.radius * s.radius;
    if (c < 0 || (c > 0 && b > 0)) {
        return std::nullopt;  // inside, or outside and pointing away
    }
    const float disc = b * b - c;
    if (disc < 0) {
        return std::nullopt;
    }
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) {
        return std::nullopt;
    }
    Vector3 normal = m + direction * t;
    float len = normal.magnitude();
    return RayIntersection{t, len > 0 ? normal / len : -direction};
}

}  // namespace physics

#pragma once
// World-space collision shapes and the exact tests between them. The world's broadphase decides which pairs
// to ask about; these functions give the answer. Touching counts as overlapping, so that two crops placed
// edge to edge behave the same on every machine.

#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace physics {

enum class ShapeType : std::uint8_t { Box, Sphere };

struct Aabb {
    Vector3 min;
    Vector3 max;
};

inline bool overlaps(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// A box in world space: centre, its three unit axes, and half its size along each of them.
struct Obb {
    Vector3 center;
    Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 halfExtents;

    static Obb fromRotation(Vector3 center, Quaternion rotation, Vector3 halfExtents);
};

struct Sphere {
    Vector3 center;
    float radius = 0;
};

// Bounds slightly larger than the shape, so that a broadphase built on them never drops a pair (or a ray
// hit) that the exact test would report despite rounding.
Aabb boundsOf(const Obb& box);
Aabb boundsOf(const Sphere& sphere);
// The same for a box that is not turned (its axes are the world's).
Aabb boundsOfAxisAligned(Vector3 center, Vector3 halfExtents);

bool overlaps(const Obb& a, const Obb& b);
bool overlaps(const Obb& box, const Sphere& sphere);
inline bool overlaps(const Sphere& sphere, const Obb& box) {
    return overlaps(box, sphere);
}
bool overlaps(const Sphere& a, const Sphere& b);

struct RayIntersection {
    float distance = 0;
    Vector3 normal;
};

// `direction` must be of unit length. A ray whose origin lies inside the shape does not hit it; one that
// starts on the surface and points in hits at distance 0.
std::optional<RayIntersection> intersectRay(Vector3 origin, Vector3 direction, float maxDistance,
                                            const Obb& box);
std::optional<RayIntersection> intersectRay(Vector3 origin, Vector3 direction, float maxDistance,
                                            const Sphere& sphere);
// A box that is not turned; the same answer as the oriented test with the world's axes.
std::optional<RayIntersection> intersectRayAxisAligned(Vector3 origin, Vector3 direction, float maxDistance,
                                                       Vector3 center, Vector3 halfExtents);

}  // namespace physics

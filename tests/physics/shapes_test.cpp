/*
 * Checks the box and sphere overlap tests, the box bounds and the ray tests of the physics shapes.
 * Hand-made tables pin the edge cases: touching counts as overlap, a ray that starts inside hits
 * nothing, and a hit exactly at the maximum distance still counts. A second route covers what
 * tables cannot: thousands of random box pairs are compared with a slower reference that clips the
 * edges of one box against the other. The overlap tables run with both argument orders, so a
 * one-sided answer fails.
 */
#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace physics {
namespace {

// Takes the half extents before the rotation so that the rotation can default to none;
// fromRotation wants them the other way round.
Obb box(Vector3 center, Vector3 half, Quaternion rotation = Quaternion::identity()) {
    return Obb::fromRotation(center, rotation, half);
}

// The expected values follow from half extents and distances along an axis. Unit boxes end at 0.5,
// so one at 1.01 starts at 0.51 and is apart, while one at 1 starts at 0.5 and touches. The turned
// box at 1.2 reaches back to 1.2 - 0.707 = 0.493, inside the other, but at 1.25 only to 0.543.
TEST(Shapes, OverlapCases) {
    const Quaternion yaw45 = Quaternion::Euler(0, 45, 0);
    const Vector3 unit{0.5f, 0.5f, 0.5f};
    struct Case {
        const char* name;
        Obb a, b;
        bool overlap;
    };
    const Case boxes[] = {
        {"apart", box({0, 0, 0}, unit), box({1.01f, 0, 0}, unit), false},
        {"faces touching", box({0, 0, 0}, unit), box({1, 0, 0}, unit), true},
        {"overlapping", box({0, 0, 0}, unit), box({0.5f, 0.5f, 0}, unit), true},
        {"inside", box({0, 0, 0}, {2, 2, 2}), box({0.3f, 0, 0}, unit), true},
        // The turned box's corner pokes 0.707 towards the other.
        {"turned corner reaches", box({0, 0, 0}, unit), box({1.2f, 0, 0}, unit, yaw45), true},
        {"turned corner short", box({0, 0, 0}, unit), box({1.25f, 0, 0}, unit, yaw45), false},
        // Bounds overlap, boxes do not: two diamonds side by side on the diagonal.
        {"bounds only", box({0, 0, 0}, unit, yaw45), box({1.2f, 0, 1.2f}, unit, yaw45), false},
        {"long thin crossing", box({0, 0, 0}, {5, 0.1f, 0.1f}), box({0, 0, 0}, {0.1f, 0.1f, 5}, yaw45), true},
    };
    for (const Case& c : boxes) {
        EXPECT_EQ(overlaps(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }

    struct SphereCase {
        const char* name;
        Obb a;
        Sphere s;
        bool overlap;
    };
    // The distance from the sphere's centre to the nearest point of the box decides. At (1.3, 0,
    // 1.3) that point is (1, 0, 1), 0.424 away and within the radius of 0.5; at (1.4, 0, 1.4) it
    // is 0.566 away. The turned box's corner reaches 1.414 along x, past the sphere's near side at
    // 1.3.
    const SphereCase boxSpheres[] = {
        {"face", box({0, 0, 0}, {1, 1, 1}), {{1.4f, 0, 0}, 0.5f}, true},
        {"face touching", box({0, 0, 0}, {1, 1, 1}), {{1.5f, 0, 0}, 0.5f}, true},
        {"face apart", box({0, 0, 0}, {1, 1, 1}), {{1.6f, 0, 0}, 0.5f}, false},
        {"near corner", box({0, 0, 0}, {1, 1, 1}), {{1.3f, 0, 1.3f}, 0.5f}, true},
        // Within reach on each axis, but past the rounded corner.
        {"past corner", box({0, 0, 0}, {1, 1, 1}), {{1.4f, 0, 1.4f}, 0.5f}, false},
        {"turned box", box({0, 0, 0}, {1, 1, 1}, yaw45), {{1.8f, 0, 0}, 0.5f}, true},
        {"centre inside", box({0, 0, 0}, {1, 1, 1}), {{0.2f, 0, 0}, 0.1f}, true},
    };
    for (const SphereCase& c : boxSpheres) {
        EXPECT_EQ(overlaps(c.a, c.s), c.overlap) << c.name;
        EXPECT_EQ(overlaps(c.s, c.a), c.overlap) << c.name << " (swapped)";
    }

    // The distance equals the sum of the radii here, and touching counts; 2.001 is just past it.
    EXPECT_TRUE(overlaps(Sphere{{0, 0, 0}, 1}, Sphere{{2, 0, 0}, 1})) << "touching spheres";
    EXPECT_FALSE(overlaps(Sphere{{0, 0, 0}, 1}, Sphere{{2.001f, 0, 0}, 1}));
    EXPECT_TRUE(overlaps(Sphere{{0, 0, 0}, 3}, Sphere{{1, 1, 0}, 0.5f})) << "one inside the other";
}

// Reference for two boxes: convex solids meet exactly when an edge of one meets the other.
bool segmentMeetsBox(Vector3 p, Vector3 q, const Obb& b) {
    // The part of the segment still inside the box, as fractions of the way from p to q. Each box
    // axis narrows it. A segment wholly inside keeps 0 to 1, so the box counts as solid and
    // containment is found too.
    float t0 = 0, t1 = 1;
    const Vector3 d = q - p;
    for (int i = 0; i < 3; ++i) {
        const float e = i == 0 ? b.halfExtents.x : (i == 1 ? b.halfExtents.y : b.halfExtents.z);
        // In the box's own frame, o is where the segment starts along this axis and v is how far
        // it travels along it from p to q.
        const float o = Vector3::Dot(p - b.center, b.axis[i]);
        const float v = Vector3::Dot(d, b.axis[i]);
        // A segment parallel to the two faces never crosses them, and dividing by v would blow up.
        // It either lies between them for its whole length or misses the box.
        if (std::fabs(v) < 1e-9f) {
            if (std::fabs(o) > e) {
                return false;
            }
            continue;
        }
        // Solves o + t * v = -e and = e for t. With o = -3, v = 4 and e = 1 the segment enters at
        // 0.5 and leaves at 1. A negative v gives the two in reverse order, hence the swap.
        float a = (-e - o) / v, c = (e - o) / v;
        if (a > c) {
            std::swap(a, c);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        // Strictly greater, so a segment that meets the box in a single point still counts, in
        // line with touching boxes.
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// True when an edge of a meets the solid box b. The answer is one-sided: a small b inside a, or
// one poking through the middle of a face, meets no edge of a, so callers ask both ways round.
bool edgesMeet(const Obb& a, const Obb& b) {
    const Vector3 h[3] = {a.axis[0] * a.halfExtents.x, a.axis[1] * a.halfExtents.y,
                          a.axis[2] * a.halfExtents.z};
    for (int axis = 0; axis < 3; ++axis) {
        // The edges along one axis sit at the four sign combinations of the other two axes, which
        // makes 3 * 4 = 12 edges. Each runs from its midpoint minus h[axis] to its midpoint plus
        // h[axis].
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float su : {-1.0f, 1.0f}) {
            for (float sv : {-1.0f, 1.0f}) {
                Vector3 mid = a.center + h[u] * su + h[v] * sv;
                if (segmentMeetsBox(mid - h[axis], mid + h[axis], b)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Compares the overlap test with the edge reference on 4000 pairs. The fixed seed repeats the same
// pairs from run to run with the same build; the standard does not fix how the distributions turn
// the generator's output into floats.
TEST(Shapes, BoxTestAgreesWithEdgeReferenceOnRandomPairs) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-2, 2), size(0.1f, 1.5f), angle(0, 360);
    int overlapping = 0, disagreements = 0;
    for (int i = 0; i < 4000; ++i) {
        Obb a = box({pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)},
                    Quaternion::Euler(angle(rng), angle(rng), angle(rng)));
        Obb b = box({pos(rng), pos(rng), pos(rng)}, {size(rng), size(rng), size(rng)},
                    Quaternion::Euler(angle(rng), angle(rng), angle(rng)));
        bool reference = edgesMeet(a, b) || edgesMeet(b, a);
        overlapping += reference;
        if (overlaps(a, b) != reference) {
            ++disagreements;
        }
        // Bounds hold every corner.
        Aabb bounds = boundsOf(a);
        // The three low bits of c choose the sign on each axis, so c = 5 (binary 101) is the
        // corner at +x, -y, +z.
        for (int c = 0; c < 8; ++c) {
            Vector3 corner = a.center + a.axis[0] * (c & 1 ? a.halfExtents.x : -a.halfExtents.x) +
                             a.axis[1] * (c & 2 ? a.halfExtents.y : -a.halfExtents.y) +
                             a.axis[2] * (c & 4 ? a.halfExtents.z : -a.halfExtents.z);
            // A box with equal corners is a single point, which turns the overlap test into a
            // containment test.
            ASSERT_TRUE(overlaps(bounds, Aabb{corner, corner}));
        }
    }
    // Between 20 and 80 percent of the pairs must overlap. Otherwise a test that gave one constant
    // answer could agree with the reference almost everywhere.
    EXPECT_GT(overlapping, 800);
    EXPECT_LT(overlapping, 3200);
    EXPECT_EQ(disagreements, 0);
}

// Rows with no expected distance must miss. For the sphere passed at height 0.6 the hit is at x =
// -sqrt(1 - 0.36) = -0.8, so the distance is 5 - 0.8 = 4.2 and the normal is the hit point itself.
// The turned box is hit exactly on an edge shared by two faces, and the table pins which face's
// normal is reported.
TEST(Shapes, RayCases) {
    const Obb unitBox = box({0, 0, 0}, {1, 1, 1});
    const Obb turned = box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0));
    const Sphere ball{{0, 0, 0}, 1};
    const float inf = Mathf::Infinity;
    struct Case {
        const char* name;
        Vector3 origin, direction;
        float maxDistance;
        bool sphere;
        // Null in the sphere rows, where the flag above sends the ray to the ball and this is not
        // dereferenced.
        const Obb* target;
        std::optional<float> distance;
        Vector3 normal;
    };
    const Case cases[] = {
        {"box from -x", {-5, 0, 0}, {1, 0, 0}, inf, false, &unitBox, 4.0f, {-1, 0, 0}},
        {"box from +z", {0.5f, 0.5f, 3}, {0, 0, -1}, inf, false, &unitBox, 2.0f, {0, 0, 1}},
        {"box from below", {0, -3, 0}, {0, 1, 0}, inf, false, &unitBox, 2.0f, {0, -1, 0}},
        {"turned box corner",
         {-5, 0, 0},
         {1, 0, 0},
         inf,
         false,
         &turned,
         5 - std::sqrt(2.0f),
         {-0.7071f, 0, -0.7071f}},
        {"box starts inside", {0.2f, 0, 0}, {1, 0, 0}, inf, false, &unitBox, std::nullopt, {}},
        {"box starts on face, points in", {-1, 0, 0}, {1, 0, 0}, inf, false, &unitBox, 0.0f, {-1, 0, 0}},
        {"box behind", {5, 0, 0}, {1, 0, 0}, inf, false, &unitBox, std::nullopt, {}},
        {"box past max distance", {-5, 0, 0}, {1, 0, 0}, 3.9f, false, &unitBox, std::nullopt, {}},
        {"box at max distance", {-5, 0, 0}, {1, 0, 0}, 4.0f, false, &unitBox, 4.0f, {-1, 0, 0}},
        {"box beside", {-5, 1.1f, 0}, {1, 0, 0}, inf, false, &unitBox, std::nullopt, {}},
        {"sphere from -x", {-5, 0, 0}, {1, 0, 0}, inf, true, nullptr, 4.0f, {-1, 0, 0}},
        {"sphere off centre", {-5, 0.6f, 0}, {1, 0, 0}, inf, true, nullptr, 5 - 0.8f, {-0.8f, 0.6f, 0}},
        {"sphere starts inside", {0.5f, 0, 0}, {1, 0, 0}, inf, true, nullptr, std::nullopt, {}},
        {"sphere behind", {3, 0, 0}, {1, 0, 0}, inf, true, nullptr, std::nullopt, {}},
        {"sphere beside", {-5, 1.01f, 0}, {1, 0, 0}, inf, true, nullptr, std::nullopt, {}},
        {"sphere past max distance", {-5, 0, 0}, {1, 0, 0}, 2, true, nullptr, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        auto hit = c.sphere ? intersectRay(c.origin, c.direction, c.maxDistance, ball)
                            : intersectRay(c.origin, c.direction, c.maxDistance, *c.target);
        // Must stop the test on a mismatch, because the lines below dereference both optionals
        // once there is a hit.
        ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.name;
        if (hit) {
            EXPECT_NEAR(hit->distance, *c.distance, 1e-4f) << c.name;
            EXPECT_TRUE(Vector3::Approximately(hit->normal, c.normal, 1e-3f)) << c.name;
        }
        if (c.target == &unitBox) {
            // The unturned box's own test gives the same answer, to the bit.
            auto plain = intersectRayAxisAligned(c.origin, c.direction, c.maxDistance, unitBox.center,
                                                 unitBox.halfExtents);
            ASSERT_EQ(plain.has_value(), hit.has_value()) << c.name;
            if (plain) {
                EXPECT_EQ(plain->distance, hit->distance) << c.name;
                EXPECT_EQ(plain->normal, hit->normal) << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace physics

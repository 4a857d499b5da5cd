/*
 * Fixes the conventions of the vector, quaternion and scalar helpers: rotation order and
 * direction, clamping, angle wrapping and smoothing. Most checks turn a known axis or use numbers
 * that can be worked out by hand. Rotations are compared by what they do or by the angle between
 * them, not by their components, since different numbers can describe the same turn.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace {

void expectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerOrderIsRollThenPitchThenYaw) {
    // Yaw 90 turns forward to +X; pitch 90 turns forward down.
    expectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    expectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    expectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Roll first, then pitch, then yaw: the composed rotation equals the product in that order.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) *
                          Quaternion::AngleAxis(20, Vector3::right()) *
                          Quaternion::AngleAxis(10, Vector3::forward());
    expectNear(Quaternion::Euler(20, 30, 10) * Vector3(1, 2, 3), composed * Vector3(1, 2, 3));
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 180, 5}, {0, 270, 0}, {45, 0, 300}, {89, 45, 0}};
    for (Vector3 e : cases) {
        // The angles may come back as another triple for the same rotation, so both are turned
        // into quaternions and the angle between those is measured.
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        Quaternion a = Quaternion::Euler(e);
        Quaternion b = Quaternion::Euler(back);
        EXPECT_LT(Quaternion::Angle(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
}

TEST(Math, LookRotationFacesTarget) {
    // The direction is level, (0.6, 0, -0.8), so up can stay exactly up. A sloping direction would
    // have to tilt it.
    Vector3 dir = Vector3(3, 0, -4).normalized();
    expectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    expectNear(Quaternion::LookRotation(dir) * Vector3::up(), Vector3::up());
}

TEST(Math, VectorSlerpTurnsDirectionAndBlendsLength) {
    // Halfway, the lengths 2 and 4 blend to 3 and the right angle is split to 45 degrees. A
    // straight blend would give (1, 0, 2), with length of about 2.24.
    Vector3 mid = Vector3::Slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 0.5f);
    EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3(1, 0, 0)), 45.0f, 1e-2f);
    // A factor of 2 is clamped to 1 and yields the end vector.
    expectNear(Vector3::Slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 2.0f), Vector3(0, 0, 4));
}

TEST(Math, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // A full step would reach 12, so it stops at the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    // The short way from 350 to 10 is 20 degrees upwards through 360, so a step of 5 gives 355.
    // Comparing the plain numbers would go down to 345.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
}

TEST(Math, SmoothDampSettlesWithoutOvershoot) {
    Vector3 pos{0, 0, 0};
    // The velocity is carried from call to call, so it must outlive the loop body.
    Vector3 vel{};
    float prev = 0;
    // 300 steps of 1/60 s make 5 s, fifty smoothing times, ample for settling. Infinity leaves the
    // speed unlimited.
    for (int i = 0; i < 300; ++i) {
        pos = Vector3::SmoothDamp(pos, Vector3(10, 0, 0), vel, 0.1f, Mathf::Infinity, 1.0f / 60.0f);
        EXPECT_LE(pos.x, 10.0f);
        EXPECT_GE(pos.x, prev);
        prev = pos.x;
    }
    EXPECT_NEAR(pos.x, 10.0f, 1e-3f);
    float v = 0;
    float x = 0;
    for (int i = 0; i < 6; ++i) {  // 0.1 s of 0.6 s: roughly within two smoothing times
        x = Mathf::SmoothDamp(x, 1.0f, v, 0.1f, 1.0f / 60.0f);
    }
    EXPECT_GT(x, 0.2f);
    EXPECT_LT(x, 0.9f);
}

}  // namespace

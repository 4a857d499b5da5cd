/*
 * Checks the matrix type against quaternion arithmetic, then drives a camera built on a GameObject
 * through its selection rules and its conversions between world and screen. Each conversion is
 * checked by a round trip or a geometric property instead of stored pixel values: a point goes to
 * the screen and back, and the ray through its pixel must meet it again. The camera tests create a
 * HeadlessRunner before any object. One camera is reused for every projection, so its fields must
 * be set again before each measurement.
 */
#include "engine/core/camera.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/matrix.h"
#include "tests/support/headless_runner.h"

namespace {

TEST(Matrix4x4, InverseUndoesAPoseAndRotationAgreesWithQuaternions) {
    const Quaternion q = Quaternion::Euler(30, -50, 10);
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, q, {2, 3, 4});
    // The uneven scale (2, 3, 4) matters here: a transposed rotation alone would not undo it.
    const Matrix4x4 round = m * m.inverse();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(round.m[i], Matrix4x4::identity().m[i], 1e-5f);
    }
    const Vector3 v{0.3f, -1.2f, 2.0f};
    EXPECT_TRUE(Vector3::Approximately(Matrix4x4::Rotate(q).MultiplyVector(v), q * v));
    // Order matters: the point is scaled first, then rotated, and the translation is added last.
    EXPECT_TRUE(
        Vector3::Approximately(m.MultiplyPoint(v), q * Vector3::Scale({2, 3, 4}, v) + Vector3{1, 2, 3}));
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    HeadlessRunner runner;
    EXPECT_EQ(Camera::main(), nullptr);
    // Created first but left untagged, so creation order alone would pick the wrong camera.
    Camera* minimap = GameObject::Create("minimap")->AddComponent<Camera>();
    GameObject* a = GameObject::Create("a");
    a->setTag("MainCamera");
    Camera* first = a->AddComponent<Camera>();
    GameObject* b = GameObject::Create("b");
    b->setTag("MainCamera");
    Camera* second = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Switching off the whole object excludes its camera just as disabling the component did for
    // the first one.
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{minimap}));
    EXPECT_FLOAT_EQ(minimap->fieldOfView, 60.0f);
}

TEST(Camera, ScreenPointsRoundTripAndRaysPassThroughThem) {
    HeadlessRunner runner;
    Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->transform()->setPosition({10, 15, -10});
    cam->transform()->setEulerAngles({45, -20, 0});
    const Vector2 screen{1280, 720};
    const struct {
        bool orthographic;
        float fov;
        float size;
    } cases[] = {{false, 60, 0}, {false, 70, 0}, {false, 55, 0}, {true, 60, 2}, {true, 60, 5}};
    const Vector3 points[] = {{0, 0, 0}, {3, 1, -2}, {-4, 0.5f, 6}};
    for (const auto& c : cases) {
        cam->orthographic = c.orthographic;
        cam->fieldOfView = c.fov;
        cam->orthographicSize = c.size;
        // Straight ahead is the middle of the screen, at its distance.
        const Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 7.0f;
        const Vector3 mid = cam->WorldToScreenPoint(ahead, screen);
        EXPECT_NEAR(mid.x, 640.0f, 1e-2f);
        EXPECT_NEAR(mid.y, 360.0f, 1e-2f);
        EXPECT_NEAR(mid.z, 7.0f, 1e-4f);
        for (const Vector3& p : points) {
            const Vector3 s = cam->WorldToScreenPoint(p, screen);
            // The z of the screen point carries the depth, without which a pixel would stand for a
            // whole line of world points.
            EXPECT_TRUE(Vector3::Approximately(cam->ScreenToWorldPoint(s, screen), p, 1e-3f));
            const Ray ray = cam->ScreenPointToRay({s.x, s.y}, screen);
            // Projecting p onto the ray gives the nearest point of its line, so a match means the
            // ray passes through p. This needs a direction of unit length.
            const Vector3 along = ray.origin + ray.direction * Vector3::Dot(p - ray.origin, ray.direction);
            EXPECT_TRUE(Vector3::Approximately(along, p, 1e-3f)) << "the ray misses the point it came from";
        }
    }
    // A narrower view spreads the same point further from the middle.
    cam->orthographic = false;
    cam->fieldOfView = 60;
    // Subtracting 640, half the width, leaves a signed offset from the middle. Halving the angle
    // from 60 to 30 multiplies it by tan 30 / tan 15, about 2.15.
    const float wide = cam->WorldToScreenPoint({3, 1, -2}, screen).x - 640.0f;
    cam->fieldOfView = 30;
    const float narrow = cam->WorldToScreenPoint({3, 1, -2}, screen).x - 640.0f;
    EXPECT_GT(std::fabs(narrow), std::fabs(wide));
    // Behind the camera: negative depth, and no division by zero in the camera's own plane.
    EXPECT_LT(cam->WorldToScreenPoint(cam->transform()->position() - cam->transform()->forward(), screen).z,
              0.0f);
    // One unit to the right has depth zero, where a perspective divide has no finite answer. The
    // test asks just that x is not NaN.
    const Vector3 flat =
        cam->WorldToScreenPoint(cam->transform()->position() + cam->transform()->right(), screen);
    EXPECT_FALSE(std::isnan(flat.x));
}

}  // namespace

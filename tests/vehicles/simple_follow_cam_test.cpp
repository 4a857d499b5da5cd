/*
 * Checks where the follow camera comes to rest and how it gets there, with a head that stands
 * still because the fixture takes its gravity away. The smoothing time steers the outcome: a tiny
 * one puts the camera on its goal in a single frame, a huge one holds it at its first placement,
 * and the default shows the easing. Settings that must count from the start go in between
 * makeCamera and the first runner step, which is when the camera places itself and looks up its
 * two view targets.
 */
#include "game/vehicles/simple_follow_cam.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "game/vehicles/player_control.h"
#include "tests/support/headless_runner.h"

namespace {

class SimpleFollowCamTest : public ::testing::Test {
protected:
    // A camera looking along +Z, following a vehicle head that carries the steering and its close-view point.
    void SetUp() override {
        GameObject* train = GameObject::Create("train");
        head = GameObject::Create("head", train->transform());
        PlayerControl* pc = head->AddComponent<PlayerControl>();
        pc->gravity = Vector3::zero();
        arrow = GameObject::Create("arrow", head->transform());
        arrow->transform()->setLocalPosition({0, 0, 3});
        pc->Arrow = arrow;
    }
    SimpleFollowCam* makeCamera(bool orthographic = false) {
        GameObject* g = GameObject::Create("camera");
        cam = g->AddComponent<Camera>();
        cam->orthographic = orthographic;
        SimpleFollowCam* f = g->AddComponent<SimpleFollowCam>();
        f->targetTransform = head->transform();
        return f;
    }
    Vector3 cameraAt() const { return cam->transform()->position(); }

    HeadlessRunner runner;
    GameObject* head = nullptr;
    GameObject* arrow = nullptr;
    Camera* cam = nullptr;
};

TEST_F(SimpleFollowCamTest, WithoutSmoothingItSitsAtTheOffsetAndZoomPullsItBack) {
    SimpleFollowCam* f = makeCamera();
    f->smoothingTime = 0.001f;
    struct Case {
        float zoomDelta;
        float factor;
    };
    // The zoom factor stays within 0 to 1 whatever the axis gives.
    const Case cases[] = {{0, 0}, {0.25f, 0.25f}, {3, 1}, {-0.5f, 0.5f}, {-7, 0}};
    // The deltas add up from row to row, one per frame, so the order matters: 0.25 + 3 is held at
    // 1, then 1 - 0.5 gives 0.5. A full factor moves the camera 10 further back, to z = -20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoomDelta);
        runner.setAxis("Cam-Zoom-Delta", c.zoomDelta);
        runner.step();
        EXPECT_FLOAT_EQ(f->camZoomFactor, c.factor);
        EXPECT_TRUE(Vector3::Approximately(cameraAt(), Vector3{10, 15, -10 - 10 * c.factor}, 1e-5f));
    }
}

TEST_F(SimpleFollowCamTest, FirstFramePlacesItAtItsOffsetFromTheTrainAndSmoothingCatchesUp) {
    head->transform()->parent()->setPosition({5, 0, 7});
    head->transform()->setLocalPosition({1, 1, 2});
    SimpleFollowCam* f = makeCamera();
    f->xOffset = 3;
    f->smoothingTime = 100;  // so slow that the first frame shows the placement
    runner.step();
    // The train's root plus the camera's own offset, so nothing sweeps across the field at the start.
    EXPECT_TRUE(Vector3::Approximately(cameraAt(), {8, 15, -3}, 1e-2f));

    f->smoothingTime = 0.1f;
    // The velocity gathered under the slow setting is dropped, so the catch-up starts from rest.
    // The goal is now the head at (6, 1, 9) plus the offset (3, 15, -10).
    f->smoothPosVel = Vector3::zero();
    runner.stepSeconds(2);
    EXPECT_TRUE(Vector3::Approximately(cameraAt(), {9, 16, -1}, 1e-2f));
}

TEST_F(SimpleFollowCamTest, SwitchingViewsEasesInAndOut) {
    SimpleFollowCam* f = makeCamera();
    // Settling first keeps the start-up movement out of the largest step measured below. A plain
    // switch of target would show up there as a jump of 3.
    runner.stepSeconds(1);
    // The close view's point is 3 ahead: the camera gets there, and back, without a jolt in any frame.
    for (const bool zoom : {true, false}) {
        SCOPED_TRACE(zoom ? "into the close view" : "back to the body view");
        f->IS_ZOOM = zoom;
        float largest = 0;
        Vector3 last = cameraAt();
        for (int frame = 0; frame < 120; ++frame) {
            runner.step();
            largest = std::max(largest, Vector3::Distance(cameraAt(), last));
            last = cameraAt();
        }
        EXPECT_LT(largest, 0.15f);
        const Vector3 point = zoom ? arrow->transform()->position() : head->transform()->position();
        EXPECT_TRUE(Vector3::Approximately(cameraAt(), point + Vector3{10, 15, -10}, 1e-2f));
    }
}

TEST_F(SimpleFollowCamTest, CloseViewFollowsTheArrowWithANarrowerView) {
    SimpleFollowCam* f = makeCamera();
    cam->fieldOfView = 60;
    runner.step();
    EXPECT_EQ(f->BodyTarget.get(), head->transform());
    EXPECT_EQ(f->ArrowTarget.get(), arrow->transform());

    f->IS_ZOOM = true;
    runner.stepSeconds(1.5f);
    EXPECT_EQ(f->targetTransform.get(), arrow->transform());
    EXPECT_NEAR(cam->fieldOfView, 55.0f, 1e-3f);
    EXPECT_TRUE(Vector3::Approximately(cameraAt(), {10, 15, -7}, 1e-2f));

    f->IS_ZOOM = false;
    runner.stepSeconds(1.5f);
    EXPECT_EQ(f->targetTransform.get(), head->transform());
    // Leaving the close view eases to 56, not back to the 60 set at the start.
    EXPECT_NEAR(cam->fieldOfView, 56.0f, 1e-3f);

    // With view switching off, whatever the match points it at stays, and so does the view.
    GameObject* shop = GameObject::Create("shop");
    // IS_LVL goes off before the new target is set: while it is on, IS_ZOOM picks head or arrow
    // and the shop would be replaced.
    f->IS_LVL = false;
    f->targetTransform = shop->transform();
    f->IS_ZOOM = true;
    runner.stepSeconds(0.5f);
    EXPECT_EQ(f->targetTransform.get(), shop->transform());
    EXPECT_FLOAT_EQ(cam->fieldOfView, 56.0f);
}

TEST_F(SimpleFollowCamTest, VehicleWithoutACloseViewPointKeepsTheBodyView) {
    head->GetComponent<PlayerControl>()->Arrow = nullptr;
    SimpleFollowCam* f = makeCamera();
    f->IS_ZOOM = true;
    runner.step(3);
    EXPECT_EQ(f->targetTransform.get(), head->transform());
}

TEST_F(SimpleFollowCamTest, OrthographicCameraZoomsBySize) {
    SimpleFollowCam* f = makeCamera(/*orthographic=*/true);
    // The half-way factor is there before any frame has run and corresponds to a size of 3.5. A
    // perspective camera at the same factor would stand 5 further back, at z = -15.
    EXPECT_FLOAT_EQ(f->camZoomFactor, 0.5f);
    f->smoothingTime = 0.001f;
    runner.stepSeconds(1);
    EXPECT_NEAR(cam->orthographicSize, 3.5f, 1e-3f);
    EXPECT_TRUE(Vector3::Approximately(cameraAt(), {10, 15, -10}, 1e-5f)) << "no pull-back for ortho";
}

TEST_F(SimpleFollowCamTest, NoTargetLeavesTheCameraWhereItIs) {
    SimpleFollowCam* f = makeCamera();
    // makeCamera has set a target, so it is taken away before the first frame; even the initial
    // placement must then not happen.
    f->targetTransform = nullptr;
    cam->transform()->setPosition({1, 2, 3});
    runner.step(5);
    EXPECT_EQ(cameraAt(), (Vector3{1, 2, 3}));
}

TEST_F(SimpleFollowCamTest, WhenGameOverChangesOnlyHeightAndDepth) {
    SimpleFollowCam* f = makeCamera();
    // Values unlike the expected ones make the writes visible: y goes from 1 to 15 and z from 2 to
    // -25 at once, without a frame.
    f->xOffset = 4;
    f->yOffset = 1;
    f->zOffset = 2;
    f->WhenGameOver();
    EXPECT_FLOAT_EQ(f->xOffset, 4);
    EXPECT_FLOAT_EQ(f->yOffset, 15);
    EXPECT_FLOAT_EQ(f->zOffset, -25);
    EXPECT_TRUE(f->IS_LVL);
    EXPECT_FALSE(f->IS_ZOOM);
}

}  // namespace

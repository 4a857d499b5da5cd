/*
 * Tests how the player's vehicle answers its sticks: how fast and which way round it turns, what
 * it adds to the train's own movement, and which input sets the heading. The fixture puts
 * PlayerControl on the head of a one-cart train and gives it a camera facing +Z, so stick headings
 * equal world headings. A step runs physics before the frame step that reads the stick, so input
 * shows only in the next step. Expected distances and turns are rates times the 0.02 second step.
 */
#include "game/vehicles/player_control.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/platform/save_store.h"
#include "game/vehicles/simple_follow_cam.h"
#include "tests/support/headless_runner.h"
#include "tests/vehicles/train_builder.h"

using vehicle_test::makeTrain;
using vehicle_test::Train;

namespace {

constexpr float kStep = 0.02f;

float sinDeg(float a) {
    return std::sin(a * Mathf::Deg2Rad);
}
float cosDeg(float a) {
    return std::cos(a * Mathf::Deg2Rad);
}

class PlayerControlTest : public ::testing::Test {
protected:
    // The speed is saved before build() so that the train finds 1.0 in the store.
    void SetUp() override {
        SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 1.0f);
        camera = GameObject::Create("camera");
        camera->transform()->setPosition({0, 10, -10});  // looking along +Z
        view = camera->AddComponent<SimpleFollowCam>();
        build();
    }
    // Tests also call this to replace a destroyed train; it renews both train and pc, which still
    // point to the old one.
    void build() {
        train = makeTrain("Player", 1);
        pc = train.head->AddComponent<PlayerControl>();
        pc->cameraTransform = camera->transform();
    }
    // The stick pointing at a heading, seen from the camera.
    void stick(float heading, float tilt = 1.0f) {
        // Sine drives the horizontal axis and cosine the vertical, so 0 is stick up, 90 right and
        // -90 left.
        runner.setAxis("Horizontal", sinDeg(heading) * tilt);
        runner.setAxis("Vertical", cosDeg(heading) * tilt);
    }
    Vector3 headAt() const { return train.head->transform()->position(); }

    HeadlessRunner runner{kStep};  // one physics step per frame
    GameObject* camera = nullptr;
    SimpleFollowCam* view = nullptr;
    Train train;
    PlayerControl* pc = nullptr;
};

TEST_F(PlayerControlTest, TurnRateFollowsTheTilt) {
    struct Case {
        float tilt;
        float degreesPerStep;
    };
    // 720 x 0.4 = 288 degrees per second at full tilt.
    const Case cases[] = {{1.0f, 288.0f * kStep}, {0.5f, 144.0f * kStep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        stick(90, c.tilt);
        runner.step();  // the frame step reads the stick, the next physics step turns
        const float before = pc->worldOrientAngle;
        runner.step();
        EXPECT_NEAR(pc->worldOrientAngle - before, c.degreesPerStep, 1e-4f);
        EXPECT_NEAR(train.head->transform()->eulerAngles().y, pc->worldOrientAngle, 1e-3f);
        // A new train starts at heading 0 again; the step gives the old one a frame to go away.
        Destroy(train.root);
        runner.step();
        build();
    }
}

TEST_F(PlayerControlTest, TurnsTheShortWayRoundAndLandsOnTheStickHeading) {
    // From 170 to -170 is 20 degrees across the 180 line, but 340 the other way.
    pc->worldOrientAngle = 170;
    stick(-170);
    runner.step();
    ASSERT_NEAR(pc->inputMoveAngle, -170.0f, 1e-3f);
    std::vector<float> headings;
    // At 5.76 degrees a step the turn takes three full steps and a last one of 2.72. The limit of
    // 10 ends the loop if the heading never arrives.
    for (int i = 0; i < 10 && pc->worldOrientAngle != pc->inputMoveAngle; ++i) {
        runner.step();
        headings.push_back(pc->worldOrientAngle);
    }
    ASSERT_EQ(headings.size(), 4u);
    EXPECT_NEAR(headings[0], 175.76f, 1e-3f);
    EXPECT_NEAR(headings[1], 181.52f, 1e-3f);  // past 180, not back through 0
    EXPECT_NEAR(headings[2], 187.28f, 1e-3f);
    // The heading is not wrapped during the turn, but the last step sets it to the stick's own
    // -170, not to 190.
    EXPECT_EQ(headings[3], pc->inputMoveAngle);
}

TEST_F(PlayerControlTest, ReleasedStickHoldsTheHeadingAndOnlyFalls) {
    // Zoom starts switched on while the cutting flag is set, so only the idle stick can explain
    // the false expected below.
    view->IS_ZOOM = true;
    view->IS_STONE_MINE = true;
    runner.step();
    const Vector3 head = headAt();
    const Vector3 cart = train.carts[0]->transform()->position();
    runner.step();
    EXPECT_TRUE(Vector3::Approximately(headAt(), head + Vector3{0, -2, 0} * kStep, 1e-5f));
    EXPECT_EQ(train.carts[0]->transform()->position(), cart) << "the train did not move";
    EXPECT_FLOAT_EQ(pc->worldOrientAngle, 0.0f);
    EXPECT_FALSE(view->IS_ZOOM);
}

TEST_F(PlayerControlTest, DrivingPullsTheTrainAndZoomsWhileCutting) {
    view->IS_STONE_MINE = true;
    stick(0);
    runner.step(2);
    const float cartZ = train.carts[0]->transform()->position().z;
    Vector3 head = headAt();
    runner.step();
    // The train's own move at the cutting speed 1, then the stick's displacement at the forward speed 10.
    EXPECT_NEAR(headAt().z - head.z, (1.0f + 10.0f) * kStep, 1e-4f);
    EXPECT_NEAR(headAt().y - head.y, -2.0f * kStep, 1e-5f);
    EXPECT_TRUE(view->IS_ZOOM);
    EXPECT_GT(train.carts[0]->transform()->position().z, cartZ);

    view->IS_STONE_MINE = false;
    // This frame step picks up the changed flag; the next physics step then covers 11.3 x 0.02 =
    // 0.226 instead of 0.22.
    runner.step();
    EXPECT_FALSE(view->IS_ZOOM);
    head = headAt();
    runner.step();
    EXPECT_NEAR(headAt().z - head.z, (1.3f + 10.0f) * kStep, 1e-4f);
}

TEST_F(PlayerControlTest, AimStickSteersWhileTheMoveStickDisplaces) {
    struct Case {
        const char* what;
        float aimX, aimY;  // the aim stick sets the heading
        float moveX, moveY;
        float heading;
        Vector3 velocity;  // the move stick's share, by the side of the vehicle it points to
    };
    const Case cases[] = {
        {"ahead", 0, 1, 0, 1, 0, {0, 0, 10}},
        {"to the left side", 1, 0, 0, 1, 90, {0, 0, 6}},
        {"behind", 0, 1, 0, -1, 0, {0, 0, -4}},
    };
    // The displacement speed depends on where the move stick points relative to the heading: 10
    // ahead, 6 sideways, 4 behind. In the second case the vehicle faces +X, so a stick pointing to
    // +Z is on its left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner.setAxis("Horizontal2", c.aimX);
        runner.setAxis("Vertical2", c.aimY);
        runner.setAxis("Horizontal", c.moveX);
        runner.setAxis("Vertical", c.moveY);
        // The widest turn, 90 degrees at 5.76 a step, takes 16 steps, so the exact comparison
        // below sees a finished turn.
        runner.step(30);
        EXPECT_EQ(pc->worldOrientAngle, pc->inputAimAngle);
        EXPECT_NEAR(pc->worldOrientAngle, c.heading, 1e-3f);
        EXPECT_EQ(pc->worldMoveAngle, pc->inputMoveAngle);
        EXPECT_TRUE(Vector3::Approximately(pc->worldVel, c.velocity, 1e-3f));
        Destroy(train.root);
        runner.step();
        build();
    }
}

TEST_F(PlayerControlTest, TurnMarkerTakesOverAndTheStickIsIgnored) {
    stick(0, 0.5f);
    runner.step();
    ASSERT_NEAR(pc->inputMoveTilt, 0.5f, 1e-5f);
    // With this flag set, angel and tilt give the heading. The stick is moved to the opposite
    // side, -90, so that following it would show.
    pc->isTouchWithBorder = true;
    pc->angel = 90;
    pc->tilt = 1;
    stick(-90);
    const Vector3 head = headAt();
    runner.step(100);
    EXPECT_NEAR(pc->worldOrientAngle, 90.0f, 1e-4f);
    EXPECT_NEAR(pc->inputMoveAngle, 0.0f, 1e-4f) << "the stick's last values stay";
    EXPECT_NEAR(pc->inputMoveTilt, 0.5f, 1e-5f);
    EXPECT_GT(headAt().x, head.x + 1.5f) << "it drives toward the forced heading";
}

TEST_F(PlayerControlTest, StickHeadingIsSeenFromTheCamera) {
    struct Case {
        const char* what;
        Vector3 cameraEuler;
        float x, y;
        float angle, tilt;
    };
    const Case cases[] = {
        {"straight up", {0, 0, 0}, 0, 1, 0, 1},
        {"10 degrees left of up", {0, 0, 0}, sinDeg(-10), cosDeg(-10), -10, 1},
        {"half right", {0, 0, 0}, 0.5f, 0, 90, 0.5f},
        {"beyond full tilt", {0, 0, 0}, 0, -2, 180, 1},
        {"inside the dead zone", {0, 0, 0}, 0.0005f, 0, 0, 0},
        {"camera turned to +X", {0, 90, 0}, 0, 1, 90, 1},
        {"camera pitched down", {45, 0, 0}, 0, 1, 0, 1},
        {"camera looking straight down", {90, 0, 0}, 0, 1, 0, 1},
    };
    GameObject* eye = GameObject::Create("eye");
    // Lengths above 1 are cut to tilt 1, and the dead zone gives heading 0 and tilt 0. Turning the
    // camera turns the result with it, while pitching it, even straight down, changes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eye->transform()->setEulerAngles(c.cameraEuler);
        // No case expects -1, so a call that leaves tilt unwritten fails.
        float tilt = -1;
        float angle = PlayerControl::GetJoyAngleAndTilt(eye->transform(), c.x, c.y,
                                                        PlayerControl::WorldPlane::XZ, tilt);
        EXPECT_NEAR(std::fabs(angle), std::fabs(c.angle), 1e-3f);  // 180 and -180 are one heading
        EXPECT_NEAR(tilt, c.tilt, 1e-4f);
    }
    float tilt = 0;
    EXPECT_NEAR(PlayerControl::GetJoyAngleAndTilt(nullptr, 1, 0, PlayerControl::WorldPlane::XZ, tilt), 90,
                1e-3f)
        << "without a camera the stick reads in world axes";
    // A vertical direction has no part in the XZ plane, so the fallback angle, 33, comes back.
    EXPECT_FLOAT_EQ(PlayerControl::GetAngleFromDir({0, 5, 0}, PlayerControl::WorldPlane::XZ, 33), 33);
    EXPECT_NEAR(PlayerControl::GetAngleFromDir({-1, 0, 0}, PlayerControl::WorldPlane::XZ, 0), -90, 1e-3f);
}

TEST_F(PlayerControlTest, HeadRestsOnTheGroundInsteadOfSinkingThroughIt) {
    GameObject* ground = GameObject::Create("ground");
    ground->setLayer(GameLayers::Ground);
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->setSize({200, 1, 200});
    // The ground's top is at -0.5 + 0.5 = 0, so the box rests with its centre at 0.5. Falling 0.04
    // a step, it closes the 0.1 gap within three steps.
    train.head->transform()->setPosition({0, 0.6f, 0});  // a unit box a little above the ground
    stick(0);
    runner.step(50);
    EXPECT_NEAR(headAt().y, 0.5f, 1e-4f);
    EXPECT_GT(headAt().z, 5.0f);
}

}  // namespace

/*
 * Tests the autopilot from the geometry of a single stick position up to a whole level.
 * stickToward() is checked by reading its result back through PlayerControl, the code that
 * interprets the stick in play. AutopilotScene builds a small vehicle with crops and rocks around
 * it. Its tests call steer() and then read aimHeading(), or feed the stick to the runner's axes
 * frame by frame. The last test plays the first level through runMatch().
 */
#include "game/sim/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/sim/match_runner.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

// Headings run clockwise from +Z seen from above: 0 degrees gives (0, 1) and 90 gives (1, 0). The
// vector's y stands for world Z.
Vector2 headingDir(float degrees) {
    return {std::sin(degrees * Mathf::Deg2Rad), std::cos(degrees * Mathf::Deg2Rad)};
}

TEST(Autopilot, StickAimsTheSteeringAtAHeadingWhateverTheCamera) {
    HeadlessRunner runner;
    struct View {
        const char* name;
        std::optional<Vector3> position;  // none: no camera, the stick reads in world axes
        Vector3 lookAt;
    };
    const View views[] = {
        {"no camera", std::nullopt, {}},
        {"behind, looking along +Z", Vector3{0, 10, -10}, {0, 0, 0}},
        {"the match's follow view", Vector3{10, 15, -10}, {0, 0, 0}},
        {"low, looking along -X", Vector3{20, 2, 3}, {0, 0, 3}},
        {"almost straight down", Vector3{0.5f, 30, 0.2f}, {0, 0, 0}},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        Transform* camera = nullptr;
        if (view.position) {
            camera = GameObject::Create("camera")->transform();
            camera->setPosition(*view.position);
            camera->LookAt(view.lookAt);
        }
        for (float heading : {0.0f, 45.0f, 90.0f, 170.0f, -120.0f}) {
            SCOPED_TRACE(heading);
            // The direction is three units long to show that only its heading counts: the stick
            // stays within 1 on both axes and still reads as full tilt.
            const sim::Stick stick = sim::stickToward(camera, headingDir(heading) * 3.0f);
            EXPECT_LE(std::fabs(stick.x), 1.0f);
            EXPECT_LE(std::fabs(stick.y), 1.0f);
            float tilt = 0;
            const float read = PlayerControl::GetJoyAngleAndTilt(camera, stick.x, stick.y,
                                                                 PlayerControl::WorldPlane::XZ, tilt);
            // DeltaAngle compares the angles around the circle, so a reading of 240 matches a
            // heading of -120.
            EXPECT_NEAR(Mathf::DeltaAngle(read, heading), 0.0f, 0.01f);
            EXPECT_NEAR(tilt, 1.0f, 1e-4f) << "full tilt, so the vehicle turns at its full rate";
        }
    }
    // A zero vector has no heading, so the stick must rest at zero instead of dividing by a zero
    // length.
    const sim::Stick none = sim::stickToward(nullptr, Vector2{});
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

// A small player vehicle at the origin facing +Z, built the way the match's are: a head with a solid box, its
// steering and a crash sensor at the nose, on a train that drives at 6 units a second.
class AutopilotScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The speed is saved before the train component is created, so it is in place whenever the
        // train reads it.
        SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 6.0f);
        GameObject* root = GameObject::Create("player");
        root->setTag("Player");
        head = GameObject::Create("head", root->transform());
        head->AddComponent<Rigidbody>()->isKinematic = true;
        auto* body = head->AddComponent<BoxCollider>();
        body->setSize({1.5f, 1.7f, 2.6f});
        body->setCenter({0, 0.85f, 0.9f});
        steering = head->AddComponent<PlayerControl>();
        // PlayerControl's own speeds are zero so that it only turns the head, and all forward
        // motion comes from the train.
        steering->forwardSpeed = steering->strafeSpeed = steering->backwardSpeed = 0;
        steering->gravity = Vector3::zero();  // no ground here
        GameObject* nose = GameObject::Create("sensor", head->transform());
        nose->transform()->setLocalPosition({0, 0.85f, 1.85f});
        auto* box = nose->AddComponent<BoxCollider>();
        // The sensor reaches from z 1.4 to 2.3 and the body from -0.4 to 2.2, so the sensor meets
        // an obstacle 0.1 ahead of the solid box. It is also narrower than the body, 1.35 against
        // 1.5. As a trigger it reports contact without pushing.
        box->setSize({1.35f, 1.0f, 0.9f});
        box->setIsTrigger(true);
        auto* sensor = nose->AddComponent<Detector>();

        auto* train = root->AddComponent<TractorMovement>();
        train->head = head;
        train->detector = sensor;
        train->BodyParts.emplace_back(head);
        // The link runs both ways: the train holds its sensor and the sensor holds its train. Both
        // are set before the first step, when the components begin to run.
        sensor->root = train;
        runner.step();
    }

    // Crops three columns wide along +Z.
    static void lane(float x, float fromZ, float toZ) {
        // Both ends are included, so lane(0, 2, 30) lays 29 rows of three, at x -1, 0 and 1.
        for (float z = fromZ; z <= toZ; z += 1.0f) {
            for (float dx : {-1.0f, 0.0f, 1.0f}) {
                GameObject* crop = GameObject::Create("1");
                crop->setTag("Food");
                crop->transform()->setPosition({x + dx, 0, z});
            }
        }
    }
    static GameObject* obstacle(Vector3 at) {
        GameObject* g = GameObject::Create("rock");
        g->setTag("Obstacle");
        g->transform()->setPosition(at);
        auto* box = g->AddComponent<BoxCollider>();
        box->setSize({1.8f, 1.3f, 1.6f});
        // A centre at half the height stands the 1.3 high box on the ground. At z 5 its near face
        // is at 4.2.
        box->setCenter({0, 0.65f, 0});
        return g;
    }

    HeadlessRunner runner;
    GameObject* head = nullptr;
    PlayerControl* steering = nullptr;
    sim::Autopilot autopilot;
};

TEST_F(AutopilotScene, AimsAlongTheCropsAndAwayFromAnObstacle) {
    struct Case {
        const char* name;
        float laneX, laneFrom;
        std::optional<float> obstacleZ;
        float minAim, maxAim;  // degrees
        bool eitherSide;       // the range applies to the aim's size, left or right
    };
    const Case cases[] = {
        {"a lane straight ahead", 0, 2, std::nullopt, -10, 10, false},
        {"a lane off to the right", 8, 2, std::nullopt, 20, 90, false},
        {"an obstacle on the lane", 0, 2, 5.0f, 20, 180, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lane(c.laneX, c.laneFrom, 30);
        if (c.obstacleZ) {
            obstacle({c.laneX, 0, *c.obstacleZ});
        }
        // Each case gets a new autopilot, so nothing remembered from the previous layout affects
        // the aim.
        sim::Autopilot fresh;
        fresh.steer();
        EXPECT_FALSE(fresh.cornered());
        // Going round a rock on either side is right, so that case compares the size of the angle.
        // The lane cases keep the sign, since turning left for a lane on the right would be wrong.
        const float aim =
            c.eitherSide ? std::fabs(fresh.aimHeading()) : Mathf::DeltaAngle(0, fresh.aimHeading());
        EXPECT_GE(aim, c.minAim);
        EXPECT_LE(aim, c.maxAim);

        for (const char* tag : {"Food", "Obstacle"}) {
            for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
                Destroy(g);
            }
        }
        // The step lets the destroyed objects go before the next case lays its own, otherwise old
        // crops would still attract the aim.
        runner.step();
    }
}

TEST_F(AutopilotScene, DrivesPastAnObstacleOnItsLaneWithoutCrashing) {
    lane(0, 2, 40);
    GameObject* rock = obstacle({0, 0, 9});
    for (int frame = 0; frame < 240; ++frame) {
        // The stick goes in through the same input axes a player uses, so steering, train and
        // crash sensor all take part. A crash shows as the head becoming inactive.
        const sim::Stick stick = autopilot.steer();
        runner.setAxis("Horizontal", stick.x);
        runner.setAxis("Vertical", stick.y);
        runner.step();
        ASSERT_TRUE(head->activeSelf()) << "crashed at frame " << frame;
    }
    EXPECT_GT(head->transform()->position().z, rock->transform()->position().z + 3)
        << "it went round the obstacle and on along the lane";
}

TEST_F(AutopilotScene, OnScreenSightAvoidsOnlyTheObstaclesTheCameraHasShown) {
    lane(0, 2, 30);
    obstacle({0, 0, 5});
    GameObject* eye = GameObject::Create("Main Camera");
    eye->setTag("MainCamera");
    eye->AddComponent<Camera>();
    struct Case {
        const char* name;
        Vector3 camera;  // looking straight down at the ground below it
        bool seen;
    };
    // The rock stands at (0, 0, 5). A camera 15 units above x -60 has it far outside its view,
    // while one above (0, 0, 4) looks almost straight down on it.
    const Case cases[] = {
        {"the camera over another part of the field", {-60, 15, 0}, false},
        {"the camera over the vehicle", {0, 15, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eye->transform()->SetPositionAndRotation(c.camera, Quaternion::Euler(90, 0, 0));
        // The autopilot is made anew for each camera, because one that had already been shown the
        // rock could still remember it.
        sim::Autopilot eyes(sim::Autopilot::Sight::OnScreen);
        eyes.steer();
        const float aim = std::fabs(Mathf::DeltaAngle(0, eyes.aimHeading()));
        if (c.seen) {
            EXPECT_GE(aim, 20.0f) << "it turns off the lane round the obstacle";
        } else {
            EXPECT_LE(aim, 10.0f) << "it keeps to the crops it remembers, unaware of the obstacle";
        }
    }
    sim::Autopilot everything;
    everything.steer();
    EXPECT_GE(std::fabs(Mathf::DeltaAngle(0, everything.aimHeading())), 20.0f)
        << "the autopilot knows it all";
}

TEST(Autopilot, ReleasesTheStickWithoutAVehicle) {
    HeadlessRunner runner;
    sim::Autopilot autopilot;
    const sim::Stick stick = autopilot.steer();
    EXPECT_EQ(stick.x, 0.0f);
    EXPECT_EQ(stick.y, 0.0f);
}

// The whole game, as `croptrain sim --driver autopilot` plays it: the first level is won well in time.
TEST(Autopilot, WinsTheFirstLevel) {
    prepareShippedGame();
    sim::MatchConfig config;
    config.driver = sim::Driver::Autopilot;
    const sim::MatchResult r = sim::runMatch(config);
    EXPECT_TRUE(r.completed) << r.json();
    EXPECT_EQ(r.crashes, 0);
    EXPECT_LT(r.clockTicks, Level_Manager::Instance()->levels[0].lvlTime);

    // Starting from Idle proves that parseDriver() really wrote the value.
    sim::Driver parsed = sim::Driver::Idle;
    ASSERT_TRUE(sim::parseDriver("autopilot", parsed));
    EXPECT_EQ(parsed, sim::Driver::Autopilot);
    EXPECT_EQ(sim::driverName(parsed), "autopilot");
}

}  // namespace

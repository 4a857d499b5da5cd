/*
 * Steps a headless engine to check how a trigger sensor ahead of a vehicle's head takes the
 * steering away from the stick. The fixture builds a train without carts whose sensor starts in
 * middle mode, and the tests put tagged trigger volumes over it. An entry shows on the controller
 * as a forced heading and a takeover flag, and on the sensor as a turn flag and a timestamp. A
 * takeover has to run out before a later case can see a fresh one.
 */
#include "game/vehicles/turn_detect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/save_store.h"
#include "game/vehicles/player_control.h"
#include "tests/support/headless_runner.h"
#include "tests/vehicles/train_builder.h"

using vehicle_test::makeTrain;
using vehicle_test::Train;

namespace {

constexpr float kStep = 0.02f;
constexpr Vector3 kSensorAt{0, 0, 2};

class TurnDetectTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 1.0f);
        GameObject* camera = GameObject::Create("camera");
        camera->transform()->setPosition({0, 10, -10});  // looking along +Z
        train = makeTrain("Player", 0);
        pc = train.head->AddComponent<PlayerControl>();
        pc->cameraTransform = camera->transform();
        pc->gravity = Vector3::zero();  // no ground here: keep the sensor at the markers' height
        GameObject* s = GameObject::Create("turn sensor", train.head->transform());
        s->transform()->setLocalPosition(kSensorAt);
        s->setLayer(Layers::IgnoreRaycast);
        s->AddComponent<BoxCollider>()->setIsTrigger(true);
        sensor = s->AddComponent<TURN_DETECT>();
        sensor->Middle_Turn = true;
        runner.step();
    }

    // A marker volume around the sensor; it is entered at the next physics step.
    GameObject* marker(const std::string& tag, Vector3 size = {4, 4, 4}) {
        GameObject* g = GameObject::Create(tag);
        g->setTag(tag);
        g->setLayer(Layers::IgnoreRaycast);
        g->transform()->setPosition(sensor->transform()->position());
        auto* box = g->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(true);
        box->SyncTransform();
        return g;
    }

    // Takes a heading in degrees clockwise from +Z: 0 pushes the stick fully up, 90 gives
    // Horizontal 1 and Vertical 0. It compares directly with the vehicle's angles because the
    // camera looks along +Z.
    void stick(float heading) {
        runner.setAxis("Horizontal", std::sin(heading * Mathf::Deg2Rad));
        runner.setAxis("Vertical", std::cos(heading * Mathf::Deg2Rad));
    }

    HeadlessRunner runner{kStep};  // one physics step per frame
    Train train;
    PlayerControl* pc = nullptr;
    TURN_DETECT* sensor = nullptr;
};

TEST_F(TurnDetectTest, MiddleSensorForcesTheHeadingOfTheMarkersTag) {
    struct Case {
        const char* tag;
        bool isMarker;
        float heading;
    };
    const Case cases[] = {
        {"GoRight", true, 100}, {"GoLeft", true, -100}, {"GoUp", true, 10},
        {"GoDown", true, 190},  {"Obstacle", false, 0}, {"Untagged", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        pc->angel = 0;
        // A time the clock does not reach, so an untouched field is told apart from a fresh stamp.
        sensor->reset_TIME = -5;
        GameObject* m = marker(c.tag);
        runner.step();
        EXPECT_EQ(pc->isTouchWithBorder, c.isMarker);
        EXPECT_EQ(sensor->IS_turn, c.isMarker);
        EXPECT_EQ(pc->angel, c.heading);
        if (c.isMarker) {
            EXPECT_EQ(pc->tilt, 1.0f);
            EXPECT_NEAR(sensor->reset_TIME, Time::time(), kStep + 1e-4f);
        } else {
            EXPECT_EQ(sensor->reset_TIME, -5.0f) << "any other tag changes nothing";
        }
        Destroy(m);
        // One second outlasts the 0.75 s takeover, so the next case starts with both flags down.
        runner.stepSeconds(1);
        EXPECT_FALSE(pc->isTouchWithBorder);
        EXPECT_FALSE(sensor->IS_turn);
    }
}

TEST_F(TurnDetectTest, TakeoverIgnoresTheStickForThreeQuartersOfASecond) {
    // The vehicle points along +Z; a "GoDown" marker turns it to 190 at the full rate while the stick
    // says 90.
    stick(90);
    marker("GoDown", {60, 4, 60});
    runner.step();
    ASSERT_TRUE(pc->isTouchWithBorder);
    const float entered = Time::time();
    const Vector3 start = train.head->transform()->position();

    runner.stepSeconds(0.3f);
    // The short way from 0 to 190 is -170 degrees, so the angle runs negative: about -86.4 after
    // 0.3 s at 288 degrees a second, give or take one step of 5.76.
    EXPECT_NEAR(pc->worldOrientAngle, -288.0f * 0.3f, 288.0f * kStep + 1e-3f)
        << "turning the short way to 190, not toward the stick";
    EXPECT_GT(Vector3::Distance(train.head->transform()->position(), start), 0.2f) << "and it drives";

    runner.stepUntil([&] { return !pc->isTouchWithBorder; }, 100);
    EXPECT_NEAR(Time::time() - entered, 0.75f, kStep + 1e-4f);
    EXPECT_FALSE(sensor->IS_turn);
    // The 170 degrees take about 0.59 s, so the turn is complete before the takeover ends, and the
    // angle then reads 190 instead of the equal -170.
    EXPECT_EQ(pc->worldOrientAngle, 190.0f);
    EXPECT_EQ(pc->angel, 190.0f) << "the forced heading stays for the next shift";

    runner.stepSeconds(0.5f);
    EXPECT_NEAR(pc->worldOrientAngle, 90.0f, 1e-3f) << "the stick rules again";
}

TEST_F(TurnDetectTest, MiddleSensorInsideAMarkerRenewsEveryTwoSeconds) {
    marker("GoUp", {60, 4, 60});
    runner.step();
    const float entered = sensor->reset_TIME;
    ASSERT_TRUE(pc->isTouchWithBorder);

    // At 1.9 s the takeover has run out and the renewal is not yet due, so the next rise of the
    // flag marks the renewal itself.
    runner.stepUntil([&] { return Time::time() > entered + 1.9f; }, 200);
    EXPECT_FALSE(pc->isTouchWithBorder);
    runner.stepUntil([&] { return pc->isTouchWithBorder; }, 20);
    EXPECT_TRUE(pc->isTouchWithBorder);
    EXPECT_GT(sensor->reset_TIME, entered + 2.0f);
    EXPECT_LE(sensor->reset_TIME, entered + 2.0f + kStep + 1e-4f);
    EXPECT_EQ(pc->angel, 10.0f);
}

// An entry moves the stored heading by 30 degrees to the sensor's side, and the marker's own
// direction plays no part: GoLeft gives -30, then -60, where the middle mode would force -100.
TEST_F(TurnDetectTest, SideSensorsShiftTheLastForcedHeadingOnEntryOnly) {
    struct Case {
        const char* what;
        bool left, right, middle;
        float first, second;
    };
    const Case cases[] = {
        {"left", true, false, false, -30, -60},
        {"right", false, true, false, 30, 60},
        {"left and middle: the first mode wins", true, false, true, -30, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sensor->Left_Turn = c.left;
        sensor->Right_Turn = c.right;
        sensor->Middle_Turn = c.middle;
        pc->angel = 0;
        // Where the vehicle points does not matter.
        pc->worldOrientAngle = 137;
        runner.step();
        for (float expected : {c.first, c.second}) {
            GameObject* m = marker("GoLeft");
            runner.step();
            EXPECT_EQ(pc->angel, expected);
            EXPECT_TRUE(pc->isTouchWithBorder);
            runner.stepSeconds(1);
            EXPECT_FALSE(pc->isTouchWithBorder);
            Destroy(m);
            // This frame lets the old marker go, so that the next one counts as a new entry.
            runner.step();
        }
    }

    // Resting inside a marker, a side sensor acts no more.
    sensor->Middle_Turn = false;
    sensor->Left_Turn = true;
    pc->angel = 0;
    marker("GoLeft");
    // Five seconds span two of the middle sensor's renewal periods; a side sensor that renewed as
    // well would end beyond -30.
    runner.stepSeconds(5);
    EXPECT_EQ(pc->angel, -30.0f);
    EXPECT_FALSE(pc->isTouchWithBorder);
}

TEST_F(TurnDetectTest, ACrashDuringATakeoverHandsTheStickBack) {
    GameObject* m = marker("GoRight");
    runner.step();
    ASSERT_TRUE(pc->isTouchWithBorder);

    // The head is hidden after a crash; its routines end with it.
    train.head->SetActive(false);
    runner.step();
    EXPECT_FALSE(pc->isTouchWithBorder);
    EXPECT_FALSE(sensor->IS_turn);

    // Removed while the head is hidden, so the revive does not wake the sensor inside a marker.
    Destroy(m);
    runner.step();
    train.head->SetActive(true);  // the revive
    stick(-90);
    runner.stepSeconds(1);
    EXPECT_NEAR(pc->worldOrientAngle, -90.0f, 1e-3f) << "the stick steers";

    marker("GoRight");
    runner.step();
    EXPECT_TRUE(pc->isTouchWithBorder) << "and the sensor takes over again";
}

}  // namespace

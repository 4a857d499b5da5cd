/*
 * Tests how an opponent's driver steers from what its rays meet: when it swerves and to which
 * side, when it stops avoiding, and when it takes a dropped cart as the train's target. The basic
 * fixture puts a driver on a train that stands still, so a change of heading comes from the driver
 * alone. Tests set colliders in its way, then either call Sensors for one pass or run frames to
 * check timing. Scripted random numbers fix the swerve angle where the exact heading matters. A
 * second fixture turns on the side rays and the look to either side before a swerve. The tests
 * with template-built vehicles place them far from the train at the origin.
 */
#include "game/vehicles/opponent_control.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/content/templates/vehicle_templates.h"
#include "tests/support/headless_runner.h"
#include "tests/vehicles/train_builder.h"

using vehicle_test::makeMatch;
using vehicle_test::makeTrain;
using vehicle_test::Train;

namespace {

// 15 units out along the diagonal rays, 30 degrees either side of +Z.
constexpr Vector3 kRightDiagonal{7.5f, 0, 12.99f};
// 15 times the sine of 30 degrees is 7.5 and 15 times the cosine is 12.99; left only flips the
// sign of x.
constexpr Vector3 kLeftDiagonal{-7.5f, 0, 12.99f};

// A collider of the scene, placed before it enters the physics world.
GameObject* place(const std::string& tag, int layer, bool trigger, Vector3 at, Vector3 size = {1, 1, 1}) {
    GameObject* g = GameObject::Create(tag.empty() ? "thing" : tag);
    // An empty tag leaves the object with its default one, which is how the tests make a fence.
    if (!tag.empty()) {
        g->setTag(tag);
    }
    g->setLayer(layer);
    g->transform()->setPosition(at);
    auto* box = g->AddComponent<BoxCollider>();
    box->setSize(size);
    box->setIsTrigger(trigger);
    box->SyncTransform();
    return g;
}

// Heading about the vertical, -180 to 180.
float headingOf(const GameObject* g) {
    const Vector3 f = g->transform()->forward();
    // With x first, +Z reads as 0 and +X as 90, so a right turn is positive and a left turn
    // negative.
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

class OpponentControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Head at the origin facing +Z; no tuning key, so the train stands still.
        train = makeTrain("Opponent", 0);
        // Added to a bare head, so the side and swing reaches keep their defaults;
        // TunedOpponentTest sets them.
        driver = train.head->AddComponent<OpponentControl>();
        driver->root = train.tm;
        oldTarget = GameObject::Create("old target");
        // Behind the head, where none of the rays point.
        oldTarget->transform()->setPosition({0, 0, -50});
        runner.step();  // colliders in the world, and the clock past 0
    }

    // Puts the heading, avoidance, watch, last hit and target back, because the cases of a test
    // share one train. A start time of 0 means that the three-second watch is not running.
    void resetHead() {
        train.head->transform()->setRotation(Quaternion::identity());
        driver->changeDirection = false;
        driver->startTime = 0;
        driver->hit = RaycastHit{};
        train.tm->target = nullptr;
    }

    HeadlessRunner runner;
    Train train;
    OpponentControl* driver = nullptr;
    GameObject* oldTarget = nullptr;
};

TEST_F(OpponentControlTest, WhatTheRaysSeeDecidesTurnKeepOrTarget) {
    // Kept means the target is what it was before, even if that was nothing. None means no target
    // afterwards, and Hit means the placed thing became the target.
    enum class Target { Kept, None, Hit };
    struct Case {
        const char* what;
        std::string tag;
        int layer;
        bool trigger;
        Vector3 at;
        bool avoidingBefore;
        bool hadTarget;
        bool turns;
        bool avoidingAfter;
        Target target;
        // Something a ray meets before the thing: a crash sensor, which no ray avoids.
        bool blocked = false;
        Vector3 blockerAt{};
    };
    // The thing is half a unit deep, so its near face is 3.75 out. In the case at 6 it is 5.75
    // out, which the forward ray does not reach.
    constexpr Vector3 ahead{0, 0, 4};
    // The rays are tried ahead, then right, then left. In the last two cases the blocker, 9 units
    // out on the right or 4 ahead, is met by an earlier ray, so the cart behind that choice goes
    // unnoticed. The cart out of reach on the right is at 1.7 times 15, or 25.5 units.
    const Case cases[] = {
        // Straight ahead: solid things are avoided unless they are crops, ground, skipped layers or a cutter.
        {"an obstacle", "Obstacle", Layers::Default, false, ahead, false, true, true, true, Target::None},
        {"a fence", "", Layers::Default, false, ahead, false, true, true, true, Target::None},
        {"another train's head", "Head", Layers::Default, false, ahead, false, true, true, true,
         Target::None},
        {"the ground", "", GameLayers::Ground, false, ahead, true, true, false, false, Target::Kept},
        {"a crop", "Food", GameLayers::Food, false, ahead, true, true, false, false, Target::Kept},
        {"a reviving player", "Head", GameLayers::IgnoreCollision, false, ahead, true, true, false, false,
         Target::Kept},
        {"a cutter", "FrontPoint", Layers::Default, false, ahead, true, true, false, false, Target::Kept},
        // Triggers are avoided only when they mark obstacles or trailing carts.
        {"a keep-out zone", "ObstacleRange", Layers::Default, true, ahead, false, true, true, true,
         Target::None},
        {"an obstacle trigger", "Obstacle", Layers::Default, true, ahead, false, true, true, true,
         Target::None},
        {"a trailing cart", "BodyPart", Layers::Default, true, ahead, false, true, true, true, Target::None},
        {"a crash sensor", "Detector", Layers::Default, true, ahead, true, true, false, false, Target::Kept},
        {"a dropped cart ahead", "Node", Layers::Default, true, ahead, false, false, false, false,
         Target::None},
        {"something on Ignore Raycast", "", Layers::IgnoreRaycast, false, ahead, true, true, false, true,
         Target::Kept},
        {"an obstacle beyond the forward ray",
         "Obstacle",
         Layers::Default,
         false,
         {0, 0, 6},
         false,
         true,
         false,
         false,
         Target::Kept},
        // The diagonals only ever pick dropped carts.
        {"a cart on the right, free", "Node", Layers::Default, true, kRightDiagonal, false, false, false,
         false, Target::Hit},
        {"a cart on the right, already chasing", "Node", Layers::Default, true, kRightDiagonal, false, true,
         false, false, Target::Kept},
        {"a cart on the right, avoiding", "Node", Layers::Default, true, kRightDiagonal, true, false, false,
         true, Target::None},
        {"a solid cart on the right", "Node", Layers::Default, false, kRightDiagonal, false, false, false,
         false, Target::None},
        {"a cart beyond the right ray", "Node", Layers::Default, true, kRightDiagonal * 1.7f, false, false,
         false, false, Target::None},
        {"a cart on the left replaces the target", "Node", Layers::Default, true, kLeftDiagonal, false, true,
         false, false, Target::Hit},
        {"a cart on the left, avoiding", "Node", Layers::Default, true, kLeftDiagonal, true, true, false,
         true, Target::Kept},
        // The first ray that hits anything decides the frame.
        {"a cart on the left, something on the right", "Node", Layers::Default, true, kLeftDiagonal, false,
         false, false, false, Target::None, true, kRightDiagonal * 0.6f},
        {"a cart on the right, something ahead", "Node", Layers::Default, true, kRightDiagonal, false, false,
         false, false, Target::None, true, ahead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHead();
        GameObject* thing = place(c.tag, c.layer, c.trigger, c.at, {2, 2, 0.5f});
        GameObject* blocker = c.blocked ? place("Detector", Layers::Default, true, c.blockerAt) : nullptr;
        driver->changeDirection = c.avoidingBefore;
        train.tm->target = c.hadTarget ? oldTarget : nullptr;

        ScriptedRandom dice;
        // A swerve turns by exactly this angle, so the heading shows whether one took place. Cases
        // without a turn leave the number unused.
        dice.pushFloats({45});
        // Called directly, so exactly one pass is judged.
        driver->Sensors();

        EXPECT_NEAR(headingOf(train.head), c.turns ? 45.0f : 0.0f, 1e-3f);
        EXPECT_EQ(driver->changeDirection, c.avoidingAfter);
        GameObject* expected = c.target == Target::Hit    ? thing
                               : c.target == Target::Kept ? (c.hadTarget ? oldTarget : nullptr)
                                                          : nullptr;
        EXPECT_EQ(train.tm->target.get(), expected);

        Destroy(thing);
        if (blocker) {
            Destroy(blocker);
        }
        // Carries out the destructions. The driver also runs in this frame and may change its
        // state, which is why each case begins with resetHead.
        runner.step();
    }
}

TEST_F(OpponentControlTest, SwervesRightEveryFrameTheWayIsStillBlocked) {
    // A wall across the way: one 30-degree swerve still sees it, a second one clears it.
    place("Obstacle", Layers::Default, false, {0, 0, 4}, {20, 2, 0.5f});
    ScriptedRandom dice;
    dice.pushFloats({30, 30});
    // The wall's near face is 3.75 ahead. At 30 degrees the 5-unit ray still gets 4.33 forward and
    // hits it; at 60 degrees it gets only 2.5, so the third frame does not turn. The left diagonal
    // still meets the wall, but diagonals avoid nothing.
    const float expected[] = {30, 60, 60};
    for (float heading : expected) {
        runner.step();
        EXPECT_NEAR(headingOf(train.head), heading, 1e-3f);
    }
}

TEST_F(OpponentControlTest, AvoidingEndsOnceTheWayAheadStaysClearForHalfASecond) {
    GameObject* rock = place("Obstacle", Layers::Default, false, {0, 0, 4}, {2, 2, 0.5f});
    ScriptedRandom dice;
    dice.pushFloats({90});
    runner.step();
    ASSERT_NEAR(headingOf(train.head), 90.0f, 1e-3f);
    ASSERT_TRUE(driver->changeDirection);
    // Taken right after the swerve, as the start of the half second to be measured.
    const float swerved = Time::time();
    Destroy(rock);
    // A dropped cart on the right diagonal of the new heading.
    GameObject* cart = place("Node", Layers::Default, true, {12.99f, 0, -7.5f});

    // The limit of 100 frames keeps the test from hanging if avoiding does not end.
    runner.stepUntil([&] { return !driver->changeDirection; }, 100);
    // The clear way is first seen the frame after the swerve.
    EXPECT_NEAR(Time::time() - swerved, 0.5f + runner.frameTime(), runner.frameTime() + 1e-4f)
        << "it held the new heading for half a second";
    // While avoiding, the driver passes carts by, so the target can only appear once the flag is
    // down.
    EXPECT_EQ(train.tm->target.get(), cart) << "and takes the cart in the same frame";
    EXPECT_NEAR(headingOf(train.head), 90.0f, 1e-3f);
}

TEST_F(OpponentControlTest, SwerveAnglesSpanThirtyToNinetyDegrees) {
    GameObject* wall = place("Obstacle", Layers::Default, false, {0, 0, 4}, {2, 2, 0.5f});
    // Keeps the driver from steering by itself; CheckCollision is called by hand below.
    driver->setEnabled(false);
    // Fills the driver's last hit with the wall, as no sensing pass has done so here.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), driver->hit, 5));
    ASSERT_EQ(driver->hit.collider->gameObject(), wall);
    float lo = 360;
    float hi = 0;
    // The angles are not scripted. Spread evenly over 60 degrees, about 17 of 200 draws land in
    // each outer 5-degree band, so the limits of 35 and 85 below leave plenty of room.
    for (int i = 0; i < 200; ++i) {
        // Each turn is measured from +Z and must not add to the one before.
        train.head->transform()->setRotation(Quaternion::identity());
        driver->CheckCollision(30, 90);
        const float turn = headingOf(train.head);
        lo = std::min(lo, turn);
        hi = std::max(hi, turn);
    }
    EXPECT_GE(lo, 30.0f - 1e-3f);
    EXPECT_LE(hi, 90.0f + 1e-3f);
    EXPECT_LT(lo, 35.0f) << "the whole range is drawn";
    EXPECT_GT(hi, 85.0f);
}

TEST_F(OpponentControlTest, BlockedAheadThreeSecondsForcesASwerve) {
    // A crash sensor ahead is not avoided, but an opponent still hitting something 3 s after the watch
    // started turns away anyway.
    GameObject* sensor = place("Detector", Layers::Default, true, {0, 0, 4}, {20, 2, 0.5f});
    ScriptedRandom dice;
    // One angle for the forced swerve and one for the second half of the test.
    dice.pushFloats({45, 45});
    runner.step();
    const float started = driver->startTime;
    // Zero stands for no watch, which is why the fixture moves the clock past 0 first.
    ASSERT_GT(started, 0.0f);
    const bool swerved = runner.stepUntil([&] { return std::fabs(headingOf(train.head)) > 1; }, 400);
    ASSERT_TRUE(swerved);
    // The swerve comes in the first frame at or after three seconds, hence one frame of slack.
    EXPECT_NEAR(Time::time() - started, 3.0f, runner.frameTime() + 1e-4f);
    EXPECT_TRUE(driver->changeDirection);
    // The swerve also ends the watch, so a later hit has to start a new one.
    EXPECT_EQ(driver->startTime, 0.0f);
    Destroy(sensor);
    runner.step();

    // Open road does not stop a running watch: the next hit 3 s on swerves at once.
    resetHead();
    GameObject* first = place("Detector", Layers::Default, true, {0, 0, 4}, {20, 2, 0.5f});
    runner.step();
    Destroy(first);
    // Longer than the three seconds, yet the heading stays at 0: the watch running out does
    // nothing until a ray hits something.
    runner.stepSeconds(3.5f);
    EXPECT_NEAR(headingOf(train.head), 0.0f, 1e-3f);
    place("Detector", Layers::Default, true, {0, 0, 4}, {20, 2, 0.5f});
    // One frame with a hit is enough, because 3.5 s have already passed since the watch began.
    runner.step();
    EXPECT_NEAR(headingOf(train.head), 45.0f, 1e-3f);
}

TEST_F(OpponentControlTest, CropsAheadNeverStartTheWatch) {
    // At 20 units wide the crops also cross both diagonals, so hits there must not start the watch
    // either.
    place("Food", GameLayers::Food, false, {0, 0, 4}, {20, 2, 0.5f});
    // Well past the three seconds after which a running watch would force a turn.
    runner.stepSeconds(5);
    EXPECT_EQ(driver->startTime, 0.0f);
    EXPECT_NEAR(headingOf(train.head), 0.0f, 1e-3f);
    EXPECT_FALSE(driver->changeDirection);
}

TEST_F(OpponentControlTest, SensingGoesOnWhileTheMatchIsFrozen) {
    GameManager* gm = makeMatch();
    // Freezes the match. The train still gets a speed, so that its unchanged position at the end
    // proves something.
    gm->CHK_GAME_OVER = 1;
    train.tm->speed = 5;
    GameObject* cart = place("Node", Layers::Default, true, kRightDiagonal);
    runner.step();
    EXPECT_EQ(train.tm->target.get(), cart) << "the right diagonal picks a cart";

    place("Obstacle", Layers::Default, false, {0, 0, 4}, {2, 2, 0.5f});
    ScriptedRandom dice;
    dice.pushFloats({60});
    runner.step();
    EXPECT_NEAR(headingOf(train.head), 60.0f, 1e-3f) << "it turns in place";
    // A swerve drops the target, even one picked while frozen.
    EXPECT_FALSE(train.tm->target);
    EXPECT_TRUE(Vector3::Approximately(train.head->transform()->position(), Vector3::zero(), 1e-5f));
}

TEST_F(OpponentControlTest, AnOpponentSeesPastItsOwnCutterAndSensor) {
    GameObject* vehicle = content::BuildOpponentVehicle(0);
    // The template's first child is the head, which carries the driver.
    Transform* head = vehicle->transform()->GetChild(0);
    auto* own = head->gameObject()->GetComponent<OpponentControl>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->root.get(), vehicle->GetComponent<TractorMovement>());
    // Away from the fixture's own train, which stands at the origin.
    vehicle->transform()->setPosition({100, 0, 0});
    runner.step(3);
    // An empty last hit shows that the rays pass the vehicle's own cutter and crash sensor.
    EXPECT_EQ(own->hit.collider, nullptr) << "nothing of its own is in the way";
    EXPECT_NEAR(headingOf(head->gameObject()), 0.0f, 1e-3f);

    place("Obstacle", Layers::Default, false, head->position() + Vector3{0, 0, 4.5f}, {2, 2, 0.5f});
    runner.step();
    // The angle is drawn at random here, so only its lower bound can be checked.
    EXPECT_GE(headingOf(head->gameObject()), 30.0f - 1e-3f);
}

// The driver as the templates tune it: side rays along a body 1.6 wide, a swerve that looks 2.5 round first.
class TunedOpponentTest : public OpponentControlTest {
protected:
    void SetUp() override {
        // Must come first, since it creates the driver that is tuned here.
        OpponentControlTest::SetUp();
        driver->sideReach = 0.8f;
        driver->swingReach = 2.5f;
    }
};

TEST_F(TunedOpponentTest, AVehicleBesideTheMiddleLineIsSeenAndLeftOnItsOwnSide) {
    struct Case {
        const char* what;
        std::string tag;
        bool trigger;
        float x;
        float sideReach;
        float heading;
    };
    // Each thing is one unit wide and centred 1 to the side, so it spans 0.5 to 1.5. The middle
    // ray at 0 passes it and a side ray at 0.8 meets its face 4.5 ahead. With a side reach of 0 it
    // goes unseen.
    const Case cases[] = {
        {"a standing head ahead on the right", "Head", false, 1.0f, 0.8f, -45},
        {"a standing head ahead on the left", "Head", false, -1.0f, 0.8f, 45},
        {"the middle ray alone misses it", "Head", false, 1.0f, 0, 0},
        {"a trailing cart on the right", "BodyPart", true, 1.0f, 0.8f, -45},
        // Beside the middle line only what is to be avoided counts.
        {"a crash sensor on the right", "Detector", true, 1.0f, 0.8f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHead();
        driver->sideReach = c.sideReach;
        GameObject* thing = place(c.tag, Layers::Default, c.trigger, {c.x, 0, 5});
        ScriptedRandom dice;
        // The draw gives only the size of the turn. The side comes from where the thing was seen:
        // on the right it turns to -45, on the left to 45.
        dice.pushFloats({45});
        driver->Sensors();
        EXPECT_NEAR(headingOf(train.head), c.heading, 1e-3f);
        EXPECT_EQ(driver->changeDirection, c.heading != 0);
        Destroy(thing);
        runner.step();
    }
}

TEST_F(TunedOpponentTest, ASwerveGoesRightUnlessLeftIsTheSaferSwing) {
    // An obstacle straight ahead, and beside the head what its nose would sweep into.
    struct Case {
        const char* what;
        const char* right;  // tag of a solid on the right, "" a fence, nullptr nothing
        const char* left;
        float heading;
    };
    // Right is the default and also wins a tie. Left is taken only if what stands there is less
    // bad than what stands on the right: nothing is better than a fence, and a fence or an
    // obstacle is better than a vehicle.
    const Case cases[] = {
        {"nothing beside", nullptr, nullptr, 45},
        {"a vehicle on the right", "Head", nullptr, -45},
        {"a vehicle on the left", nullptr, "Head", 45},
        {"vehicles on both sides", "Head", "Head", 45},
        {"a fence on the right", "", nullptr, -45},
        {"a vehicle on the right, a fence on the left", "Head", "", -45},
        {"an obstacle on the right, a vehicle on the left", "Obstacle", "Head", 45},
    };
    // Stays for all cases and gives the reason to swerve; only the things beside the head are
    // exchanged.
    place("Obstacle", Layers::Default, false, {0, 0, 4}, {2, 2, 0.5f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetHead();
        std::vector<GameObject*> beside;
        // Tests the pointer and not the text, because an empty tag is a real case, the fence.
        if (c.right) {
            // Spans 1.5 to 2.5 across, so the side rays at 0.8 miss it while the look of 2.5
            // before a swerve finds it.
            beside.push_back(place(c.right, Layers::Default, false, {2, 0, 1}));
        }
        if (c.left) {
            beside.push_back(place(c.left, Layers::Default, false, {-2, 0, 1}));
        }
        ScriptedRandom dice;
        dice.pushFloats({45});
        driver->Sensors();
        EXPECT_NEAR(headingOf(train.head), c.heading, 1e-3f);
        for (GameObject* g : beside) {
            Destroy(g);
        }
        runner.step();
    }
}

TEST_F(TunedOpponentTest, AFenceMetAtASlantTurnsItOffAlongTheFenceFacesWay) {
    struct Case {
        float fenceYaw;
        float swingReach;
        float heading;
    };
    // Turned +30, the fence comes nearer on the right: its face looks left.
    const Case cases[] = {{30, 2.5f, -45}, {-30, 2.5f, 45}, {0, 2.5f, 45}, {30, 0, 45}};
    // The square-on fence, yaw 0, gives no lean to either side and the swerve goes right. In the
    // last case the swing reach is 0, so the slant is ignored and it goes right as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fenceYaw);
        resetHead();
        driver->swingReach = c.swingReach;
        GameObject* fence = place("", Layers::Default, false, {0, 0, 4}, {20, 2, 0.5f});
        fence->transform()->setRotation(Quaternion::Euler(0, c.fenceYaw, 0));
        // place has already synced the collider unrotated, so it has to be synced again before the
        // rays are cast.
        fence->GetComponent<BoxCollider>()->SyncTransform();
        ScriptedRandom dice;
        dice.pushFloats({45});
        driver->Sensors();
        EXPECT_NEAR(headingOf(train.head), c.heading, 1e-3f);
        Destroy(fence);
        runner.step();
    }
}

TEST_F(OpponentControlTest, ARivalSetDownOnAStandingVehicleCrashesItOnlyOnceItsSafeZoneIsOver) {
    // A standing player with an armed crash sensor one unit ahead of its head.
    const Vector3 site{200, 0, 0};
    // Far from the fixture's own opponent at the origin, so only the rival can set the sensor off.
    Train standing = makeTrain("Player", 0, site);
    standing.head->setLayer(Layers::Default);
    auto* sensor = standing.detector->gameObject()->AddComponent<BoxCollider>();
    sensor->setSize({0.8f, 0.8f, 0.8f});
    sensor->setIsTrigger(true);
    // Cleared so that a later true can only come from the rival's contact.
    standing.detector->detected = false;
    runner.step();

    // A replacement is spawned onto the same spot; with no tuning key it stands still there.
    GameObject* rival = content::BuildOpponentVehicle(0);
    rival->transform()->setPosition(site);
    // The safe zone ends somewhere between this moment and the check one second later, 2.5 s after
    // the spawn.
    runner.stepSeconds(1.5f);
    EXPECT_FALSE(standing.detector->detected) << "untouchable while it blinks in";
    EXPECT_TRUE(standing.head->activeSelf());

    runner.stepSeconds(1.0f);
    EXPECT_TRUE(standing.detector->detected) << "then its body is as solid as any vehicle's";
    // The crash hides the head of the vehicle whose sensor was touched.
    EXPECT_FALSE(standing.head->activeSelf());
}

}  // namespace

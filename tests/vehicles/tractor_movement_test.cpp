/*
 * Tests how a train moves and what happens when it crashes, revives or grows. BodyParts holds the
 * head first and then the carts in order; Move() advances the head and lets each cart chase the
 * part ahead of it. Tests of the follow rule run one frame first, because that frame overwrites
 * the speed, then set positions and call Move() themselves. Safe zone, blinking and cart
 * animations run on timers, so their tests let the runner pass time. The match object holds the
 * freeze flag and the names of the effect and cart templates.
 */
#include "game/vehicles/tractor_movement.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/templates.h"
#include "engine/platform/save_store.h"
#include "game/match/game_manager.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/simple_follow_cam.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/vehicles/train_builder.h"

using vehicle_test::makeMatch;
using vehicle_test::makeTrain;
using vehicle_test::Train;

namespace {

class TractorMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The crash effect is a bare named object, so tests can look it up with GameObject::Find.
        gm = makeMatch();
        gm->ps = "CrashFx";
        Templates::Register("CrashFx", [] { return GameObject::Create("crash fx"); });
    }

    HeadlessRunner runner{0.01f};
    GameManager* gm = nullptr;
};

// Puts the train's parts where a case wants them, after its first frame (which reads the speed).
void place(const Train& t, Vector3 headAt, Vector3 cartAt, float speed) {
    t.head->transform()->setPosition(headAt);
    t.carts[0]->transform()->setPosition(cartAt);
    t.tm->speed = speed;
}

// The share of the gap closed is t = 0.01 x gap / minDistance x speed. In the second case the head
// first moves 0.01 and lands on the cart, leaving no gap. In the third the gap is about 50, so t
// is about 0.01 x 50 / 0.25 = 2. In the last, dividing by a minDistance of 0 makes t infinite.
TEST_F(TractorMovementTest, FollowRuleEdgeCases) {
    struct Case {
        const char* what;
        float speed;
        float minDistance;
        Vector3 cartAt;
    };
    // Head at (0, 0.5, 10) facing +Z; each of these lands the cart exactly on its goal in one call.
    const Case cases[] = {
        {"a stopped head gives t <= 0", 0.0f, 0.25f, {3, 2, 4}},
        {"a gap of zero gives t <= 0", 1.0f, 0.25f, {0, 0.5f, 10.01f}},
        {"a long gap gives t > 1", 1.0f, 0.25f, {-30, 4, -30}},
        {"no distance scale gives t > 1", 1.0f, 0.0f, {0, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Train t = makeTrain("Player", 1);
        runner.step();
        place(t, {0, 0.5f, 10}, c.cartAt, c.speed);
        t.tm->minDistance = c.minDistance;
        // Turned away from the head, so the check below shows that a cart reaching its goal also
        // takes over the rotation.
        t.carts[0]->transform()->setRotation(Quaternion::Euler(0, 90, 0));
        t.tm->Move();
        // Read after Move(), because the head itself moves on whenever its speed is above zero.
        const Vector3 h = t.head->transform()->position();
        EXPECT_EQ(t.carts[0]->transform()->position(), h);
        EXPECT_LT(Quaternion::Angle(t.carts[0]->transform()->rotation(), t.head->transform()->rotation()),
                  0.01f);
        Destroy(t.root);
        runner.step();
    }
}

TEST_F(TractorMovementTest, ShortGapClosesItsShareOfTheWay) {
    Train t = makeTrain("Player", 1);
    runner.step();
    place(t, {0, 0, 10}, {0, 0, 9}, 1.0f);
    t.tm->Move();
    // The head went 0.01 ahead; t = 0.01 x 1.01 / 0.25 x 1 of the 1.01 gap, along the same ray from the
    // origin.
    EXPECT_FLOAT_EQ(t.head->transform()->position().z, 10.01f);
    EXPECT_NEAR(t.carts[0]->transform()->position().z, 9.0f + 0.0404f * 1.01f, 1e-4f);
    // dis is the gap after the head has moved but before the cart has, so it is 1.01 rather than
    // 1.
    EXPECT_NEAR(t.tm->dis, 1.01f, 1e-5f);
}

TEST_F(TractorMovementTest, CartsChaseTheNewPlaceAheadAtTheHeadsHeight) {
    Train t = makeTrain("Player", 3);
    runner.step();
    place(t, {0, 0.5f, 0}, {0, 3, -40}, 1.0f);            // far behind and high: snaps
    t.carts[1]->transform()->setPosition({0, 0.5f, -1});  // close behind the first: closes a share of its gap
    t.carts[2]->transform()->setPosition({5, -2, -90});   // far behind and low: snaps
    t.tm->Move();
    const Vector3 h = t.head->transform()->position();
    const Vector3 first = t.carts[0]->transform()->position();
    const Vector3 second = t.carts[1]->transform()->position();
    EXPECT_EQ(first, (Vector3{h.x, 0.5f, h.z}));
    // The second cart closes only about 4 % of its gap of 1.01, so it stays well clear of the
    // first.
    EXPECT_GT(Vector3::Distance(second, first), 0.5f);
    // The third cart lands where the second is now, not where it was before the call, so carts
    // must be moved from front to back.
    EXPECT_EQ(t.carts[2]->transform()->position(), (Vector3{second.x, 0.5f, second.z}));
}

TEST_F(TractorMovementTest, TheCouplingKeepsATurningTrainInShape) {
    // Carts one unit apart that settle at that gap, behind a head turning on a circle much tighter than the
    // train is long: chasing alone, the carts would cut in and heap up.
    Train t = makeTrain("Player", 6);
    runner.step();
    t.tm->minDistance = 1;
    float closest = 1e9f;
    float widest = 0;
    // Turning 200 degrees a second at speed 6 gives a circle of radius 6 / 3.49, about 1.7, while
    // the train is six units long. The 400 steps turn the head by 800 degrees, more than two full
    // rounds.
    for (int step = 0; step < 400; ++step) {
        t.head->transform()->Rotate({0, 200.0f * 0.01f, 0}, Space::World);
        t.tm->speed = 6;  // the player's frame step reads it from the (empty) store
        t.tm->Move();
        runner.step();
        for (std::size_t k = 1; k < t.tm->BodyParts.size(); ++k) {
            Transform* ahead = t.tm->BodyParts[k - 1]->transform();
            Transform* cart = t.tm->BodyParts[k]->transform();
            Vector3 off = cart->position() - ahead->position();
            // Height is left out, so only the shape seen from above is measured.
            off.y = 0;
            closest = std::min(closest, off.magnitude());
            // Measured against the way the part ahead faces: the head its own way, a cart toward its own.
            const Vector3 facing = k == 1
                                       ? ahead->forward()
                                       : t.tm->BodyParts[k - 2]->transform()->position() - ahead->position();
            // The facing is negated to point backwards, so 0 degrees means the cart is straight
            // behind the part ahead.
            widest = std::max(widest, Vector3::Angle(-Vector3{facing.x, 0, facing.z}, off));
        }
    }
    EXPECT_GE(closest, 0.97f - 1e-3f) << "no cart closes in on the part ahead";
    EXPECT_LE(widest, 35.0f + 0.5f) << "no cart swings further off the line behind the part ahead";
}

TEST_F(TractorMovementTest, FrozenMatchMovesNothingAndKeepsThePlayersSpeed) {
    SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 2.0f);
    Train player = makeTrain("Player", 2, {0, 0, 0});
    Train opponent = makeTrain("Opponent", 2, {20, 0, 0});
    runner.step();
    ASSERT_FLOAT_EQ(player.tm->speed, 2.6f);

    gm->CHK_GAME_OVER = 1;
    // Changing the store during the freeze shows that the speed is not refreshed either: it stays
    // at 2.0 x 1.3 = 2.6.
    SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 5.0f);
    std::vector<Vector3> before;
    for (const Train* t : {&player, &opponent}) {
        for (const auto& part : t->tm->BodyParts) {
            before.push_back(part->transform()->position());
        }
    }
    runner.step(20);
    // Called directly too, because Move() itself has to respect the freeze, whoever calls it.
    player.tm->Move();
    size_t i = 0;
    for (const Train* t : {&player, &opponent}) {
        for (const auto& part : t->tm->BodyParts) {
            EXPECT_EQ(part->transform()->position(), before[i++]) << part->name();
        }
    }
    EXPECT_FLOAT_EQ(player.tm->speed, 2.6f);

    gm->CHK_GAME_OVER = 0;
    runner.step();
    // The first frame after the freeze picks up the waiting value: 5.0 x 1.3 = 6.5.
    EXPECT_FLOAT_EQ(player.tm->speed, 6.5f);
    // Entries 0 to 2 are the player's head and two carts, so entry 3 is the opponent's head.
    EXPECT_GT(opponent.head->transform()->position().z, before[3].z);
}

TEST_F(TractorMovementTest, SpeedComesFromTheChosenVehiclesTuning) {
    struct Case {
        const char* tag;
        bool cutting;
        float expected;
        float afterStoreChange;
    };
    const Case cases[] = {
        {"Player", false, 5.2f, 13.0f},  // 30 % faster while not cutting, refreshed every frame
        {"Player", true, 4.0f, 10.0f},
        {"Opponent", false, 4.0f, 4.0f},  // the player's vehicle's base speed, read once
        {"Opponent", true, 4.0f, 4.0f},
    };
    GameObject* camera = GameObject::Create("camera");
    SimpleFollowCam* view = camera->AddComponent<SimpleFollowCam>();
    // Player_Index counts from 0 but the keys count from 1, so index 2 reads UPG_TRACTOR_3_SPEED.
    SaveStore::SetInt("Player_Index", 2);
    SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 100.0f);  // another vehicle's value, never read
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.cutting ? " cutting" : ""));
        // Put back for each case, since the one before left 10 in the store. It must be there
        // before the first frame, when the opponent reads its speed for good.
        SaveStore::SetFloat("UPG_TRACTOR_3_SPEED", 4.0f);
        view->IS_STONE_MINE = c.cutting;
        Train t = makeTrain(c.tag, 0);
        t.tm->speed = 99.0f;  // what a spawner may have written is replaced at the first frame
        runner.step();
        EXPECT_FLOAT_EQ(t.tm->speed, c.expected);
        SaveStore::SetFloat("UPG_TRACTOR_3_SPEED", 10.0f);
        runner.step();
        EXPECT_FLOAT_EQ(t.tm->speed, c.afterStoreChange);
        Destroy(t.root);
        runner.step();
    }
}

TEST_F(TractorMovementTest, OpponentCrashDropsItsCartsAsPickups) {
    Train t = makeTrain("Opponent", 6, {0, 0.5f, 0}, /*animatedCarts=*/true);
    runner.step();
    gm->CHK_GAME_OVER = 1;  // hold everything where it is
    // A dropped cart is lowered to 1.5 at most: this one comes down from 2, while the next stays
    // at 1.
    t.carts[0]->transform()->setPosition({1, 2, -1});
    t.carts[1]->transform()->setPosition({1, 1, -2});
    // Taken before the crash, as the effect has to appear where the sensor was at that moment.
    const Vector3 sensorAt = t.detector->transform()->position();
    Ref<GameObject> root = t.root;
    Ref<GameObject> head = t.head;
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show. These are
    // checked before t.carts is used again.
    const std::vector<Ref<GameObject>> carts(t.carts.begin(), t.carts.end());
    for (GameObject* cart : t.carts) {
        // Carts that have not trailed yet, at a pace that would retag them on their next frame.
        cart->GetComponent<Carts>()->isNew = true;
        cart->GetComponent<Carts>()->speed = 1;
    }

    t.tm->DestroyObject();
    runner.step(3);

    EXPECT_FALSE(root);
    EXPECT_FALSE(head);
    for (const auto& cart : carts) {
        ASSERT_TRUE(cart) << "a dropped cart outlives its train";
    }
    EXPECT_EQ(t.carts[0]->transform()->position(), (Vector3{1, 1.5f, -1}));
    EXPECT_EQ(t.carts[1]->transform()->position(), (Vector3{1, 1, -2}));
    for (size_t k = 0; k < t.carts.size(); ++k) {
        SCOPED_TRACE("cart " + std::to_string(k + 1));
        GameObject* cart = t.carts[k];
        EXPECT_EQ(cart->tag(), "Node");
        EXPECT_EQ(cart->transform()->parent(), nullptr);
        EXPECT_EQ(cart->transform()->localScale(), (Vector3{2.5f, 2.5f, 3}));
        // The animation stops on carts 1 to 5 only; the sixth plays on.
        EXPECT_EQ(cart->GetComponent<Animation>()->isPlaying(), k + 1 > 5);
    }
    GameObject* fx = GameObject::Find("crash fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(Vector3::Approximately(fx->transform()->position(), sensorAt));
}

TEST_F(TractorMovementTest, HeadOnlyOpponentCrashesCleanly) {
    // Capturing starts before the train is built, so messages from the whole test count.
    LogCapture log;
    Train t = makeTrain("Opponent", 0);
    runner.step();
    Ref<GameObject> root = t.root;
    t.tm->DestroyObject();
    runner.step();
    EXPECT_FALSE(root);
    EXPECT_NE(GameObject::Find("crash fx"), nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Unlike an opponent, the player keeps its train after a crash: root, carts, tags and scales stay
// as they were, and SpawnAgianPlayer() can bring the same train back.
TEST_F(TractorMovementTest, PlayerCrashHidesOnlyTheHead) {
    Train t = makeTrain("Player", 2);
    runner.step();
    const Vector3 cartAt = t.carts[1]->transform()->position();
    t.tm->DestroyObject();
    runner.step(5);
    EXPECT_FALSE(t.head->activeSelf());
    EXPECT_TRUE(t.root->activeInHierarchy());
    for (GameObject* cart : t.carts) {
        EXPECT_EQ(cart->transform()->parent(), t.root->transform());
        EXPECT_NE(cart->tag(), "Node");
        EXPECT_EQ(cart->transform()->localScale(), Vector3::one());
    }
    EXPECT_EQ(t.carts[1]->transform()->position(), cartAt);
    EXPECT_NE(GameObject::Find("crash fx"), nullptr);
}

TEST_F(TractorMovementTest, FirstSafeZoneEndsHalfASecondInAndSetsTheLayers) {
    Train player = makeTrain("Player", 1);
    Train opponent = makeTrain("Opponent", 1, {20, 0, 0});
    // The zone ends at 0.5 seconds; checking at 0.45 and 0.55 keeps frame rounding from deciding
    // the result.
    runner.stepSeconds(0.45f);
    EXPECT_TRUE(player.detector->detected);
    EXPECT_TRUE(opponent.detector->detected);
    runner.stepSeconds(0.1f);
    EXPECT_FALSE(player.detector->detected);
    EXPECT_FALSE(opponent.detector->detected);
    // No further safeZone call may be pending once the zone has ended.
    EXPECT_FALSE(player.tm->IsInvoking("safeZone"));

    EXPECT_EQ(player.head->layer(), Layers::Default);
    EXPECT_EQ(player.carts[0]->layer(), Layers::Default);
    EXPECT_EQ(player.detector->gameObject()->layer(), Layers::Default);
    EXPECT_EQ(opponent.head->layer(), Layers::Default);
    // The opponent's sensor ends on a different layer from the player's, which is on Default.
    EXPECT_EQ(opponent.detector->gameObject()->layer(), Layers::IgnoreRaycast);
}

TEST_F(TractorMovementTest, ReviveBlinksSevenTimesAndArmsTheSensor281SecondsLater) {
    Train t = makeTrain("Player", 2);
    GameObject* shell = GameObject::Create("shell", t.head->transform());
    // Blinking switches the objects in body on and off, so the shell gives the test something to
    // count.
    t.tm->body.emplace_back(shell);
    // Waits out the first safe zone, which ends at 0.5 seconds, so that detected starts out
    // cleared.
    runner.stepSeconds(0.6f);
    ASSERT_FALSE(t.detector->detected);

    t.detector->detected = true;  // what the sensor does on a crash
    t.tm->DestroyObject();
    runner.stepSeconds(1.0f);
    t.tm->SpawnAgianPlayer();
    EXPECT_TRUE(t.head->activeSelf());
    EXPECT_FLOAT_EQ(t.tm->startTime, 2.0f);
    // The parts and the sensor stay on IgnoreCollision during the revive and are expected back on
    // Default once the sensor is armed.
    for (const auto& part : t.tm->BodyParts) {
        EXPECT_EQ(part->layer(), GameLayers::IgnoreCollision);
    }
    EXPECT_EQ(t.detector->gameObject()->layer(), GameLayers::IgnoreCollision);

    int blinks = 0;
    int frames = 0;
    bool shown = shell->activeSelf();
    // Counts frames until detected clears; the limit of 1000 frames, 10 seconds, ends the loop if
    // it never does.
    while (t.detector->detected && frames < 1000) {
        runner.step();
        ++frames;
        // Each switch, on or off, is one blink. A switch in the frame that clears detected is left
        // out, as it belongs to the end of the zone.
        if (t.detector->detected && shell->activeSelf() != shown) {
            ++blinks;
        }
        shown = shell->activeSelf();
    }
    EXPECT_EQ(blinks, 7);
    // 2.81 seconds are 281 frames of 0.01, and the tolerance allows one frame either way.
    EXPECT_NEAR(frames * runner.frameTime(), 2.81f, 0.015f);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_EQ(t.head->layer(), Layers::Default);
    EXPECT_EQ(t.carts[1]->layer(), Layers::Default);
    EXPECT_EQ(t.detector->gameObject()->layer(), Layers::Default);
}

TEST_F(TractorMovementTest, AddBodyPartHitchesBehindTheLastPartAndRipplesTheAnimations) {
    Templates::Register("Cart", [] {
        GameObject* g = GameObject::Create("cart");
        g->AddComponent<Carts>();
        vehicle_test::addLoopingAnimation(g, false);
        return g;
    });
    gm->cartPrefebs = {"Cart"};
    Train t = makeTrain("Player", 0, {2, 0, 3});
    t.head->transform()->setRotation(Quaternion::Euler(0, 30, 0));
    runner.step();

    // No step runs between the calls, so the three carts all start at the head's place, each
    // taking it from the part before.
    for (int i = 0; i < 3; ++i) {
        t.tm->AddBodyPart(1, 7 + i);
    }
    ASSERT_EQ(t.tm->BodyParts.size(), 4u);
    for (size_t k = 1; k < 4; ++k) {
        SCOPED_TRACE("cart " + std::to_string(k));
        GameObject* cart = t.tm->BodyParts[k].get();
        Carts* c = cart->GetComponent<Carts>();
        // Templates are numbered from 1, and the cart's name is that number.
        EXPECT_EQ(cart->name(), "1");
        EXPECT_EQ(cart->transform()->parent(), t.root->transform());
        EXPECT_EQ(c->previous.get(), t.tm->BodyParts[k - 1].get());
        EXPECT_EQ(c->root.get(), t.tm);
        // FoodIndex is the second argument, so carts 1 to 3 carry 7, 8 and 9.
        EXPECT_EQ(c->FoodIndex, static_cast<int>(6 + k));
    }
    // Each new cart starts where the last part was, turned like it.
    GameObject* first = t.tm->BodyParts[1].get();
    EXPECT_TRUE(Vector3::Approximately(first->transform()->position(), {2, 0, 3}));
    EXPECT_LT(Quaternion::Angle(first->transform()->rotation(), Quaternion::Euler(0, 30, 0)), 0.01f);

    // One tenth of a second between carts.
    auto playing = [&] {
        std::vector<bool> out;
        for (const auto& a : t.tm->childAnimations) {
            out.push_back(a->isPlaying());
        }
        return out;
    };
    // The samples at 0.05, 0.15, 0.25 and 0.35 seconds fall midway between the starts at 0.1, 0.2
    // and 0.3.
    runner.stepSeconds(0.05f);
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));
    runner.stepSeconds(0.1f);
    EXPECT_EQ(playing(), (std::vector<bool>{true, false, false}));
    runner.stepSeconds(0.1f);
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, false}));
    runner.stepSeconds(0.1f);
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));

    // Only the first five hitched carts are animated.
    for (int i = 0; i < 3; ++i) {
        t.tm->AddBodyPart(1, 0);
    }
    // The head and six carts make seven parts; the sixth cart joins the train but not
    // childAnimations.
    EXPECT_EQ(t.tm->BodyParts.size(), 7u);
    EXPECT_EQ(t.tm->childAnimations.size(), 5u);
}

TEST_F(TractorMovementTest, AddBodyPartRefusesACartTemplateTheMatchDoesNotHave) {
    LogCapture log;
    gm->cartPrefebs = {"Cart"};
    Train t = makeTrain("Player", 0);
    runner.step();
    // With one template only number 1 exists, so 0 and 2 lie just outside the range. Each refused
    // call logs one line and adds nothing.
    t.tm->AddBodyPart(0, 1);
    t.tm->AddBodyPart(2, 1);
    EXPECT_EQ(t.tm->BodyParts.size(), 1u);
    // This has to stop the test on failure, because the next check reads log.lines[1].
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("no cart template 2"), std::string::npos) << log.lines[1];
}

}  // namespace

/*
 * Tests the sensor that rides ahead of a vehicle's head and decides what counts as a crash. A hit
 * on a player ends the game, while a hit on an opponent removes its train and brings a replacement
 * into the same slot two seconds later. Each test starts a match of idle vehicles, builds a
 * separate train far away, waits until its sensor is armed, and only then puts something in its
 * path, because contacts that begin earlier are ignored.
 */
#include "game/vehicles/detector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/platform/frame_hooks.h"
#include "engine/platform/save_store.h"
#include "game/data/level_manager.h"
#include "game/data/sound_manager.h"
#include "game/match/game_manager.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/match_fixture.h"
#include "tests/vehicles/train_builder.h"

using vehicle_test::makeTrain;
using vehicle_test::Train;

namespace {

// Differs from both crash volumes, 1.0 and 0.3, so an unchanged value shows that no crash set it.
constexpr float kPresetVolume = 0.55f;
// Far from the match's own vehicles, which stand near the origin.
constexpr Vector3 kTestSite{1000, 0, 1000};
// The sensor sits one unit ahead of the head; this spot touches the sensor and not the head.
constexpr Vector3 kAheadOfSensor{0, 0, 1.5f};

// Raised each time an opponent template is built. startMatch sets it back to 0 after the opening
// line-up, so from then on it counts replacements.
int opponentsBuilt = 0;

// Match vehicles that only fill the slots.
void registerTemplates() {
    Templates::Register("detector_test_player",
                        [] { return match_test::idleVehicle("Player", "Player", 0); });
    for (int k = 0; k < 3; ++k) {
        Templates::Register("detector_test_ai_" + std::to_string(k), [k] {
            ++opponentsBuilt;
            // Kinds are numbered from 1 because 0 is the player: the template ending in _1 builds
            // a vehicle with tractorId 2.
            return match_test::idleVehicle("Opponent", "Opponent", k + 1);
        });
    }
}

// The sensor's collider and tag, as the templates give them.
void addSensorBox(const Train& t, bool trigger = true) {
    t.detector->gameObject()->setTag("Detector");
    auto* box = t.detector->gameObject()->AddComponent<BoxCollider>();
    // Centred one unit ahead of the head, the box covers 0.6 to 1.4 along Z. The box made by
    // touching covers 1.2 to 1.8, so the two overlap by 0.2.
    box->setSize({0.8f, 0.8f, 0.8f});
    box->setIsTrigger(trigger);
}

// A static object that reaches into the sensor of a train whose head stands at `headAt`.
GameObject* touching(const std::string& tag, Vector3 headAt, bool trigger = true) {
    GameObject* g = GameObject::Create("other_" + tag);
    // An empty tag stands for an object that was never tagged.
    if (!tag.empty()) {
        g->setTag(tag);
    }
    g->transform()->setPosition(headAt + kAheadOfSensor);
    auto* box = g->AddComponent<BoxCollider>();
    box->setSize({0.6f, 0.6f, 0.6f});
    box->setIsTrigger(trigger);
    return g;
}

class DetectorTest : public match_test::MatchTestBase {
protected:
    DetectorTest() : MatchTestBase(0.02f) {}

    void SetUp() override {
        registerTemplates();
        // The clip lasts two seconds, long enough to be still playing when the tests look at it
        // just after a crash.
        AudioClips::Register("detector_test_crash", 2.0f);
    }

    // A running level-0 match (player and two opponents in slots 0 to 2) with an audio bank.
    void startMatch() {
        SaveStore::SetFloat("Sound", 1);
        Level_Manager::instance = match_test::catalogue(300, {Spawner{"icon_a", "crop_a", 2, {}}});
        GameObject* bank = GameObject::Create("Sound_Manager");
        audio = bank->AddComponent<Sound_Manager>();
        audio->setEnabled(false);
        audio->CarCrash = GameObject::Create("crash", bank->transform())->AddComponent<AudioSource>();
        audio->CarCrash->clip = "detector_test_crash";
        audio->CarCrash->volume = kPresetVolume;
        Sound_Manager::instance = audio;

        gm = match_test::bareMatch({"detector_test_player",
                                    {"detector_test_ai_0", "detector_test_ai_1", "detector_test_ai_2"},
                                    5,
                                    10.0f});
        runner.step(2);
        ASSERT_EQ(gm->vehicles().size(), 3u);
        // Building the opening opponents has already raised the counter.
        opponentsBuilt = 0;
    }

    // A train of the given tag whose sensor has been armed by its first safe zone.
    Train armedTrain(const std::string& tag, Vector3 headAt, int tractorIndex = 1, int tractorId = 2,
                     bool triggerSensor = true) {
        Train t = makeTrain(tag, 0, headAt);
        addSensorBox(t, triggerSensor);
        // tractorIndex names the match slot to refill and tractorId the kind to build, so the
        // defaults of 1 and 2 put a new vehicle with tractorId 2 into slot 1. This train is not in
        // the match's own list; it only points at that slot.
        t.tm->tractorIndex = tractorIndex;
        t.tm->tractorId = tractorId;
        // The sensor is still disarmed at 0.4 s and armed by 0.6 s.
        runner.stepSeconds(0.6f);
        EXPECT_FALSE(t.detector->detected) << "armed when its safe zone ends";
        return t;
    }

    GameManager* gm = nullptr;
    Sound_Manager* audio = nullptr;
};

TEST_F(DetectorTest, CrashTableByTheOtherObjectsTag) {
    enum class Outcome { Nothing, PlayerCrash, Replacement };
    struct Case {
        const char* train;
        const char* other;
        Outcome outcome;
        float volume;  // of the crash sound afterwards
    };
    const Case cases[] = {
        {"Player", "Head", Outcome::PlayerCrash, 1.0f},
        {"Player", "Obstacle", Outcome::PlayerCrash, 1.0f},
        {"Player", "FrontPoint", Outcome::Nothing, kPresetVolume},
        {"Player", "Detector", Outcome::Nothing, kPresetVolume},
        {"Player", "BodyPart", Outcome::Nothing, kPresetVolume},
        {"Player", "Food", Outcome::Nothing, kPresetVolume},
        {"Player", "", Outcome::Nothing, kPresetVolume},
        {"Opponent", "Head", Outcome::Replacement, 0.3f},
        {"Opponent", "Obstacle", Outcome::Replacement, 0.3f},
        {"Opponent", "FrontPoint", Outcome::Replacement, kPresetVolume},
        {"Opponent", "Detector", Outcome::Replacement, kPresetVolume},
        {"Opponent", "BodyPart", Outcome::Nothing, kPresetVolume},
        {"Opponent", "Node", Outcome::Nothing, kPresetVolume},
        {"Opponent", "ObstacleRange", Outcome::Nothing, kPresetVolume},
        {"Opponent", "GoRight", Outcome::Nothing, kPresetVolume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.train) + " sensor touching \"" + c.other + "\"");
        startMatch();
        const Ref<TractorMovement> slotBefore = gm->vehicles()[1];
        Train t = armedTrain(c.train, kTestSite);
        // A Ref turns false once its object is destroyed, so the train can still be asked about
        // after a crash has removed it.
        const Ref<GameObject> root = t.root;
        const Ref<Detector> sensor = t.detector;
        // Placed only after arming, because the sensor reacts to a contact when it begins.
        touching(c.other, kTestSite);
        runner.step();

        const bool crashed = c.outcome != Outcome::Nothing;
        if (sensor) {  // a crashed opponent's goes with its train at the frame's end
            EXPECT_EQ(sensor->detected, crashed) << "a crash disarms the sensor";
        }
        EXPECT_EQ(audio->CarCrash->volume, c.volume);
        EXPECT_EQ(audio->CarCrash->isPlaying(), crashed);
        EXPECT_EQ(gm->CHK_GAME_OVER, c.outcome == Outcome::PlayerCrash ? 1 : 0);
        EXPECT_EQ(gm->GamePanel->activeSelf(), c.outcome != Outcome::PlayerCrash);
        // The head is looked at for players only: an opponent's train may already be gone, while a
        // player's stays and merely hides its head.
        if (std::string(c.train) == "Player") {
            EXPECT_EQ(t.head->activeSelf(), !crashed) << "a crashed player's head is hidden";
        }
        runner.step();
        EXPECT_EQ(static_cast<bool>(root), c.outcome != Outcome::Replacement)
            << "a crashed opponent is removed";

        // The replacement: the same kind into the same slot, 2 s after the crash.
        runner.stepSeconds(1.8f);
        EXPECT_EQ(gm->vehicles()[1].get(), slotBefore.get());
        runner.stepSeconds(0.3f);
        EXPECT_EQ(opponentsBuilt, c.outcome == Outcome::Replacement ? 1 : 0);
        if (c.outcome == Outcome::Replacement) {
            ASSERT_TRUE(gm->vehicles()[1]);
            EXPECT_NE(gm->vehicles()[1].get(), slotBefore.get());
            EXPECT_EQ(gm->vehicles()[1]->tractorId, 2);
        }
        EXPECT_EQ(log.count("Crash:"), 0) << "trigger contacts write no crash line";
        // Clears the match so that the next case begins with a fresh line-up, counter and crash
        // sound.
        restart();
    }
}

TEST_F(DetectorTest, DisarmedUntilTheFirstSafeZoneEnds) {
    startMatch();
    Train t = makeTrain("Player", 0, kTestSite);
    addSensorBox(t);
    touching("Obstacle", kTestSite);
    runner.stepSeconds(0.4f);
    EXPECT_TRUE(t.detector->detected);
    EXPECT_EQ(gm->CHK_GAME_OVER, 0) << "a new train cannot crash";
    EXPECT_FALSE(audio->CarCrash->isPlaying());

    // Once armed, the next thing it meets counts.
    runner.stepSeconds(0.2f);
    // Arming does not look back at what already overlaps, so the obstacle put there earlier stays
    // harmless and a new object is needed for a crash.
    EXPECT_FALSE(t.detector->detected);
    EXPECT_EQ(gm->CHK_GAME_OVER, 0) << "what it already touched entered while it was disarmed";
    touching("Head", kTestSite);
    runner.step();
    EXPECT_EQ(gm->CHK_GAME_OVER, 1);
}

TEST_F(DetectorTest, SensorsThatMeetKnockOutOpponentsOnly) {
    struct Case {
        const char* first;
        const char* second;
        bool firstOut;
        bool secondOut;
    };
    for (const Case& c :
         {Case{"Opponent", "Opponent", true, true}, Case{"Player", "Opponent", false, true}}) {
        SCOPED_TRACE(std::string(c.first) + " meets " + c.second);
        startMatch();
        Train a = armedTrain(c.first, kTestSite, 1, 1);
        // Twenty units away, so the two sensors cannot meet while they are being armed.
        Train b = armedTrain(c.second, kTestSite + Vector3{0, 0, 20}, 2, 3);
        const Ref<GameObject> rootA = a.root;
        const Ref<GameObject> rootB = b.root;
        // Face to face: the sensors overlap, the heads stay apart.
        b.head->transform()->SetPositionAndRotation(kTestSite + Vector3{0, 0, 2.5f},
                                                    Quaternion::Euler(0, 180, 0));
        runner.step(2);
        EXPECT_EQ(static_cast<bool>(rootA), !c.firstOut);
        EXPECT_EQ(static_cast<bool>(rootB), !c.secondOut);
        EXPECT_EQ(gm->CHK_GAME_OVER, 0) << "the player is never knocked out by a sensor";
        runner.stepSeconds(2.1f);
        EXPECT_EQ(opponentsBuilt, (c.firstOut ? 1 : 0) + (c.secondOut ? 1 : 0));
        EXPECT_EQ(gm->vehicles()[2]->tractorId, 3);
        // If the first train is the player, slot 1 is never refilled and keeps the vehicle the
        // match opened with.
        if (c.firstOut) {
            EXPECT_EQ(gm->vehicles()[1]->tractorId, 1);
        }
        restart();
    }
}

TEST_F(DetectorTest, OneCrashPerContactStep) {
    startMatch();
    Train t = armedTrain("Opponent", kTestSite);
    // Each of these three tags alone would knock out an opponent. The first one handled disarms
    // the sensor, so the other two, which begin in the same step, must not order further
    // replacements.
    touching("Head", kTestSite);
    touching("Obstacle", kTestSite);
    touching("FrontPoint", kTestSite);
    runner.stepSeconds(2.5f);
    EXPECT_EQ(opponentsBuilt, 1) << "one replacement however many things it touched";
}

TEST_F(DetectorTest, SolidContactLogsTheCrashedTrain) {
    startMatch();
    // The last argument makes the sensor's box solid. The obstacle is solid as well, so the
    // contact arrives as a collision instead of a trigger, and that is the path that writes the
    // crash line.
    Train t = armedTrain("Player", kTestSite, 0, 0, false);
    touching("Obstacle", kTestSite, false);
    runner.step();
    EXPECT_EQ(gm->CHK_GAME_OVER, 1);
    EXPECT_EQ(log.count("Crash:player"), 1);
}

}  // namespace

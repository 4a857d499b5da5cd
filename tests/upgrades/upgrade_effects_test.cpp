/*
 * Checks the moving parts of the trains: the spikes shown on the roller and the spin of roller and
 * wheels, in a match and on the garage model. Tests write levels and speeds to the save store or
 * change the shop's playerIndex, step frames, then read the parts back. Match vehicles take their
 * spike count once, when they are made, while the garage model keeps following the shop. Vehicle
 * indices count from 0 and store keys from 1, so index 2 reads UPG_ROLLER_3_SPIKE_SLOT.
 */
#include "game/content/templates/upgrade_effects.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/platform/save_store.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/upgrade_tuning.h"
#include "game/upgrades/rotate_obj_x.h"
#include "game/upgrades/rotate_obj_z.h"
#include "game/upgrades/upg_spike_manager.h"
#include "game/upgrades/upgrade_manager.h"
#include "game/vehicles/simple_follow_cam.h"
#include "tests/support/headless_runner.h"

namespace {

class UpgradeEffects : public ::testing::Test {
protected:
    void SetUp() override {
        upgrade_tuning::WriteFirstRunDefaults();
        content::RegisterVehicleTemplates();
    }
    // The time scale is global to the engine, so a test that changes it must not leave it changed.
    void TearDown() override { Time::setTimeScale(1); }

    // A showroom model: a match train turned over to the garage, following the shop.
    GameObject* garageModel(int vehicle) {
        GameObject* model = content::BuildPlayerVehicle(vehicle);
        content::AddUpgradeEffects(model, false);
        return model;
    }
    static UPG_SPIKE_Manager* spikesOf(GameObject* root) {
        return root->GetComponentInChildren<UPG_SPIKE_Manager>(true);
    }
    // Counts each spike's own active flag, so a hidden parent does not lower the number. The root
    // must hold a UPG_SPIKE_Manager, as the result of spikesOf is used unchecked.
    static int spikesShown(GameObject* root) {
        int shown = 0;
        for (const Ref<GameObject>& s : spikesOf(root)->All_Spike) {
            shown += s->activeSelf() ? 1 : 0;
        }
        return shown;
    }
    Upgrade_Manager* shop() {
        auto* s = GameObject::Create("shop")->AddComponent<Upgrade_Manager>();
        // The shop sets its instance and reads the selected vehicle at its first frame, so it is
        // handed out only after one.
        runner.step();
        return s;
    }
    HeadlessRunner runner;
};

TEST_F(UpgradeEffects, EveryTrainHasASpikedSpinningRollerAndTurningTyres) {
    for (int i = 0; i < static_cast<int>(content::playerVehicles().size()); ++i) {
        GameObject* train = Instantiate(content::playerTemplateName(i));
        ASSERT_EQ(train->GetComponentsInChildren<UPG_SPIKE_Manager>(true).size(), 1u) << i;
        EXPECT_EQ(spikesOf(train)->All_Spike.size(), 5u) << i;
        EXPECT_TRUE(spikesOf(train)->IS_GAMEPLAY);
        int wheels = 0;
        for (Rotate_OBJ_X* r : train->GetComponentsInChildren<Rotate_OBJ_X>(true)) {
            // The roller spins through the same component with Wheels_ off, so only the flagged
            // ones count as tyres.
            wheels += r->Wheels_ ? 1 : 0;
        }
        EXPECT_GE(wheels, 4) << i;
        Destroy(train);
    }
}

TEST_F(UpgradeEffects, MatchSpikesFollowTheSelectedVehicleAndOpponentsShowThemAll) {
    SaveStore::SetInt("Player_Index", 2);
    SaveStore::SetInt("UPG_ROLLER_3_SPIKE_SLOT", 3);
    GameObject* player = Instantiate(content::playerTemplateName(2));
    GameObject* opponent = Instantiate(content::opponentTemplateName(0));
    EXPECT_EQ(spikesShown(player), 3);
    EXPECT_EQ(spikesShown(opponent), 5) << "whatever the player's levels";
    // In a match the count is fixed when the vehicle appears.
    SaveStore::SetInt("UPG_ROLLER_3_SPIKE_SLOT", 4);
    // 120 frames, far beyond the tenth of a second in which a garage model would have taken up
    // level 4.
    runner.stepSeconds(2);
    EXPECT_EQ(spikesShown(player), 3);
}

TEST_F(UpgradeEffects, GarageModelFollowsPurchasesAndBrowsingWithinATenthOfASecond) {
    Upgrade_Manager* s = shop();
    GameObject* model = garageModel(0);
    EXPECT_EQ(spikesShown(model), 1) << "a fresh vehicle 1";
    runner.stepSeconds(1.0f);
    for (int level = 2; level <= 5; ++level) {
        SaveStore::SetInt("UPG_ROLLER_1_SPIKE_SLOT", level);
        runner.stepSeconds(0.1f);
        EXPECT_EQ(spikesShown(model), level);
    }
    // Vehicle 5 comes with every spike; the model shows the browsed vehicle's.
    SaveStore::SetInt("UPG_ROLLER_1_SPIKE_SLOT", 1);
    // With vehicle 1 back at level 1, the five spikes can only come from vehicle 5. Only the
    // shop's field changes here; the saved Player_Index does not.
    s->playerIndex = 4;
    runner.stepSeconds(0.1f);
    EXPECT_EQ(spikesShown(model), 5);
    // Hidden and shown again, it keeps checking once, not twice.
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_TRUE(spikesOf(model)->IsInvoking("Check_UPG_Spike"));
}

TEST_F(UpgradeEffects, SpinIsDegreesPerFrameOnlyAtNormalSpeed) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    auto* view = cameraObject->AddComponent<SimpleFollowCam>();
    SaveStore::SetInt("Player_Index", 4);  // vehicle 5: roller speed 20

    enum class Kind { Roller, Wheel, BackWheel, RollerZ };
    struct Case {
        const char* name;
        Kind kind;
        float timeScale;
        bool zoom;
        float degrees;  // per frame, about the part's own axis
    };
    const Case cases[] = {
        {"roller at the selected vehicle's speed", Kind::Roller, 1, false, 20},
        {"roller paused", Kind::Roller, 0, false, 0},
        {"roller slowed", Kind::Roller, 0.5f, false, 0},
        {"wheel in the close view", Kind::Wheel, 1, true, 7},
        {"wheel in the far view", Kind::Wheel, 1, false, 0},
        {"backward wheel always", Kind::BackWheel, 1, false, -7},
        {"backward wheel paused", Kind::BackWheel, 0, true, 0},
        {"roller about Z", Kind::RollerZ, 1, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* part = GameObject::Create(c.name);
        // The tilt makes the part's own Z differ from its parent's, so a turn about the wrong one
        // would show in the RollerZ case.
        part->transform()->setLocalEulerAngles({10, 0, 0});
        Vector3 axis{1, 0, 0};
        if (c.kind == Kind::RollerZ) {
            part->AddComponent<Rotate_OBJ_Z>();
            axis = {0, 0, 1};
        } else {
            auto* spin = part->AddComponent<Rotate_OBJ_X>();
            // Left turns a wheel 7 degrees a frame in the close view only; right turns it -7 in
            // the far view too.
            spin->Wheels_ = c.kind != Kind::Roller;
            spin->Left = c.kind != Kind::BackWheel;
            spin->right = c.kind == Kind::BackWheel;
        }
        runner.step();  // the first frame takes the start angle, and turns once
        const Quaternion start = part->transform()->localRotation();
        Time::setTimeScale(c.timeScale);
        view->IS_ZOOM = c.zoom;
        runner.step(3);
        Time::setTimeScale(1);
        // Multiplying on the right turns about the part's own axis. Three frames at 20 degrees
        // make 60 from the start angle, and a backward wheel makes -21; at half speed the roller
        // is expected to stand still, not to turn 10 a frame.
        const Quaternion expected = start * Quaternion::AngleAxis(3 * c.degrees, axis);
        EXPECT_LT(Quaternion::Angle(part->transform()->localRotation(), expected), 0.05f);
        Destroy(part);
        // Lets the queued destruction run before the next case makes its part.
        runner.step();
    }
}

TEST_F(UpgradeEffects, GarageRollerSpinsAtTheBrowsedVehiclesSpeed) {
    Upgrade_Manager* s = shop();
    GameObject* model = garageModel(0);
    auto* roller = spikesOf(model)->GetComponent<Rotate_OBJ_X>();
    runner.step();
    EXPECT_FLOAT_EQ(roller->value(), 8);
    s->playerIndex = 6;
    runner.step();
    EXPECT_FLOAT_EQ(roller->value(), 20);
    SaveStore::SetFloat("UPG_ROLLER_7_SPEED", 22.5f);
    runner.step();
    EXPECT_FLOAT_EQ(roller->value(), 22.5f) << "read from the store every frame";
}

}  // namespace

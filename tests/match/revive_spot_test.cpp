// A revive that can work: the real play scene, a crash into each kind of obstacle over many seeds, the video
// paid, and then no input at all. The train must never crash again on what it hit.

#include "game/match/revive_spot.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "game/content/scenes/play_area_scene.h"
#include "game/content/templates/field_templates.h"
#include "game/data/level_manager.h"
#include "game/data/upgrade_tuning.h"
#include "game/match/game_manager.h"
#include "game/sim/autopilot.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

namespace {

constexpr float kFrame = 0.04f;

class ReviveSpot : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        useShippedAssets();
        content::RegisterPlayArea();
        SceneManager::RegisterScene("Splash", [] {});
    }
    void TearDown() override { Level_Manager::Unload(); }

    // Drives the player into an obstacle of this kind set down ahead of it, revives, lets go of everything
    // for 5 s. Returns what went wrong, or "" when the revived train stayed up.
    std::string crashAndRevive(int seed, const std::string& obstacle) {
        HeadlessRunner runner{kFrame};
        upgrade_tuning::WriteFirstRunDefaults();
        SaveStore::SetInt("Current_Level", seed % 3);
        SaveStore::SetInt("Player_Index", 0);
        SaveStore::SetFloat("Sound", 0);
        Random::InitState(seed);
        runner.loadScene(content::kPlayAreaScene);
        runner.step();
        GameManager& gm = *GameManager::instance;
        TractorMovement& train = *gm.vehicles()[0];
        runner.stepSeconds(3);  // past the safe zone, standing still
        Transform* head = train.BodyParts[0]->transform();
        Vector3 ahead = head->forward();
        ahead.y = 0;
        ahead = ahead.normalized();
        const Vector3 side{ahead.z, 0, -ahead.x};
        // Met head on or by a corner of the nose, as far in as a crash at speed leaves it.
        const float offset = static_cast<float>(seed % 3 - 1) * 0.3f;
        const float into = 0.5f + static_cast<float>(seed % 4) * 0.3f;
        const Vector3 nose = train.detector->transform()->position();
        const Transform* target =
            Instantiate(obstacle, Vector3{nose.x, 0, nose.z} + ahead * into + side * offset,
                        Quaternion::identity())
                ->transform();
        // Driven into: an obstacle dropped on a standing train is not a crash.
        const bool crashed = runner.stepUntil(
            [&] {
                const Vector3 to = target->position() - head->position();
                const sim::Stick stick =
                    sim::stickToward(PlayerControl::instance->cameraTransform.get(), {to.x, to.z});
                Input::SetAxis(InputAxes::Horizontal, stick.x);
                Input::SetAxis(InputAxes::Vertical, stick.y);
                return gm.crashHalted();
            },
            static_cast<int>(2 / kFrame));
        Input::SetAxis(InputAxes::Horizontal, 0);
        Input::SetAxis(InputAxes::Vertical, 0);
        if (!crashed) {
            return "never crashed into it";
        }
        if (!runner.stepUntil([&] { return GameObject::Find("RevivePanel") != nullptr; }, 60)) {
            return "no revive offered";
        }
        gm.Continue_After_Watching_Video();
        for (int i = 0; i < static_cast<int>(5 / kFrame); ++i) {
            runner.step();
            if (gm.crashHalted() || gm.matchOver()) {
                return "crashed again " + std::to_string(static_cast<float>(i) * kFrame) +
                       " s after the revive";
            }
        }
        return "";
    }

    LogCapture quiet;
};

// Seeds 1 to 5 in the default run; all twenty in the long run (label "long").
TEST_P(ReviveSpot, ARevivedTrainLeftAloneNeverCrashesAgain) {
    for (int seed = 1; seed <= 5; ++seed) {
        EXPECT_EQ(crashAndRevive(seed, GetParam()), "") << "seed " << seed;
    }
}

TEST_P(ReviveSpot, DISABLED_ARevivedTrainLeftAloneNeverCrashesAgainOverTwentySeeds) {
    for (int seed = 1; seed <= 20; ++seed) {
        EXPECT_EQ(crashAndRevive(seed, GetParam()), "") << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(EachObstacle, ReviveSpot, testing::ValuesIn(content::obstacleTemplateNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

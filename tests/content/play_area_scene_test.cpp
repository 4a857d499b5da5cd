#include "game/content/scenes/play_area_scene.h"
#include "game/data/game_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/animation.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/platform/save_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/templates/field_layout.h"
#include "game/data/crop_kinds.h"
#include "game/data/upgrade_tuning.h"
#include "game/match/game_manager.h"
#include "game/match/runtime_object_placement.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

namespace {

class PlayArea : public ::testing::Test {
protected:
    void SetUp() override {
        useShippedAssets();
        content::RegisterPlayArea();
        upgrade_tuning::WriteFirstRunDefaults();
    }
    void TearDown() override { Level_Manager::Unload(); }

    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        std::copy_if(log.lines.begin(), log.lines.end(), std::back_inserter(out),
                     [](const std::string& line) {
                         return line.starts_with("error:") || line.starts_with("warning:");
                     });
        return out;
    }

    HeadlessRunner runner;
    LogCapture log;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l + "\n";
    }
    return out;
}

TEST_F(PlayArea, EveryTemplateInstantiatesCleanly) {
    const auto names = content::playAreaTemplateNames();
    std::vector<Ref<GameObject>> made;
    for (const std::string& name : names) {
        ASSERT_TRUE(Templates::Has(name)) << name;
        GameObject* g = Instantiate(name, {500, 0, -10}, Quaternion::identity());
        EXPECT_NE(g, nullptr) << name;
        made.emplace_back(g);
    }
    // A few frames with all of them awake: starts, safe zones, carts and effects run.
    runner.step(40);
    EXPECT_TRUE(problems().empty()) << joined(problems());
}

TEST_F(PlayArea, LevelTargetsFollowTheCatalogue) {
    const Level_Manager* catalogue = Level_Manager::Instance();
    ASSERT_NE(catalogue, nullptr);
    runner.loadScene(content::kPlayAreaScene);
    ASSERT_TRUE(GameManager::instance);
    const auto& targets = GameManager::instance->LVL_Target_Value;
    ASSERT_EQ(targets.size(), static_cast<std::size_t>(Level_Manager::kLevelCount));
    for (int level = 0; level < Level_Manager::kLevelCount; ++level) {
        const Level& l = catalogue->levels[static_cast<std::size_t>(level)];
        EXPECT_EQ(targets[static_cast<std::size_t>(level)], static_cast<float>(levelPickupTarget(l, 50)));
        // Every target lies above the 49 pickups that open the sell screen and within the field's crops.
        EXPECT_GT(targets[static_cast<std::size_t>(level)], 49.0f);
        EXPECT_LT(targets[static_cast<std::size_t>(level)], static_cast<float>(levelStats(l).cropPieces));
    }
    // Without a catalogue there is nothing to take them from; the match controller reports that itself.
    EXPECT_TRUE(content::levelTargetValues(nullptr).empty());
}

TEST_F(PlayArea, SceneSetsEveryFieldOfTheMatchController) {
    runner.loadScene(content::kPlayAreaScene);
    ASSERT_TRUE(GameManager::instance);
    GameManager& gm = *GameManager::instance;

    // Level 0 (a fresh store): its scenery shown, the others hidden; one lighting set-up; no weather yet.
    ASSERT_EQ(gm.environment.size(), static_cast<std::size_t>(Level_Manager::kLevelCount));
    for (std::size_t i = 0; i < gm.environment.size(); ++i) {
        ASSERT_TRUE(gm.environment[i]);
        EXPECT_EQ(gm.environment[i]->activeSelf(), i == 0) << i;
    }
    ASSERT_TRUE(gm.light && gm.shadowLight);
    EXPECT_NE(gm.light->activeSelf(), gm.shadowLight->activeSelf());
    EXPECT_NE(gm.light->GetComponent<Light>(), nullptr);
    EXPECT_EQ(gm.shadowLight->GetComponent<Light>()->shadows, LightShadows::Soft);
    for (const Ref<GameObject>* weather : {&gm.snowParticle, &gm.rainParticle, &gm.dustParticle}) {
        ASSERT_TRUE(*weather);
        EXPECT_FALSE((*weather)->activeSelf());
        EXPECT_NE((*weather)->GetComponent<ParticleSystem>(), nullptr);
    }

    // Templates by name, all registered; opponents numbered by their position.
    EXPECT_EQ(gm.playerPrefeb.size(), 10u);
    EXPECT_GE(gm.aiPrefeb.size(), 6u);
    EXPECT_EQ(static_cast<int>(gm.cartPrefebs.size()), kCropLookCount);
    EXPECT_GE(gm.Obstacles.size(), 3u);
    std::vector<std::string> all = gm.playerPrefeb;
    all.insert(all.end(), gm.aiPrefeb.begin(), gm.aiPrefeb.end());
    all.insert(all.end(), gm.cartPrefebs.begin(), gm.cartPrefebs.end());
    all.insert(all.end(), gm.Obstacles.begin(), gm.Obstacles.end());
    all.push_back(gm.ps);
    for (const std::string& name : all) {
        EXPECT_TRUE(Templates::Has(name)) << name;
    }
    for (std::size_t i = 0; i < gm.aiPrefeb.size(); ++i) {
        GameObject* rival = Instantiate(gm.aiPrefeb[i], {0, 0, 200}, Quaternion::identity());
        ASSERT_NE(rival, nullptr);
        EXPECT_EQ(rival->GetComponent<TractorMovement>()->tractorId, static_cast<int>(i) + 1)
            << gm.aiPrefeb[i];
        Destroy(rival);
    }

    // Point sets as scene points where the layout puts them.
    const std::vector<Ref<Transform>>* spawnSets[] = {&gm.spawnPos1, &gm.spawnPos2, &gm.spawnPos3,
                                                      &gm.spawnPos4};
    const std::vector<Ref<Transform>>* obstacleSets[] = {&gm.obstaclePos1, &gm.obstaclePos2, &gm.obstaclePos3,
                                                         &gm.obstaclePos4};
    for (int s = 0; s < content::kPointSets; ++s) {
        const auto& spawns = content::spawnPointSets()[static_cast<std::size_t>(s)];
        ASSERT_EQ(spawnSets[s]->size(), spawns.size());
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            EXPECT_EQ((*spawnSets[s])[i]->position(), spawns[i]);
        }
        const auto& obstacles = content::obstaclePointSets()[static_cast<std::size_t>(s)];
        ASSERT_EQ(obstacleSets[s]->size(), obstacles.size());
        for (std::size_t i = 0; i < obstacles.size(); ++i) {
            EXPECT_EQ((*obstacleSets[s])[i]->position(), obstacles[i]);
        }
    }

    // The HUD: clock, level bar, four standings rows with their rank places, the stick area.
    ASSERT_TRUE(gm.GamePanel && gm.timerText && gm.timeBox && gm.joyStickArea);
    EXPECT_NE(gm.timeBox->state("pulse"), nullptr);
    ASSERT_TRUE(gm.LVL_Progressbar && gm.LVL_Progress_TXT);
    EXPECT_EQ(gm.LVL_Progressbar->type, Image::Type::Filled);
    ASSERT_EQ(gm.collectionBoxes.size(), 4u);
    ASSERT_EQ(gm.collectionText.size(), 4u);
    // The badges beside the places are the ranks themselves: nothing writes slot numbers over them.
    EXPECT_TRUE(gm.stateNoText.empty());
    ASSERT_EQ(gm.yPosOfBoxes.size(), 4u);
    ASSERT_EQ(gm.xPosOfBoxes.size(), 4u);
    for (std::size_t r = 0; r < 4; ++r) {
        ASSERT_TRUE(gm.collectionBoxes[r] && gm.collectionText[r]);
        EXPECT_NE(gm.collectionBoxes[r]->GetComponent<RectTransform>(), nullptr);
        EXPECT_TRUE(gm.collectionText[r]->transform()->IsChildOf(gm.collectionBoxes[r]->transform()));
        if (r > 0) {
            EXPECT_LT(gm.yPosOfBoxes[r], gm.yPosOfBoxes[r - 1]) << "ranks run down the screen";
        }
    }
    EXPECT_EQ(gm.GamePanel->GetComponentInParent<Canvas>()->referenceResolution, Vector2(1920, 1080));

    // The camera looks at the player from the follow offset, from the road side into the field (the field
    // lies toward -z); the ground holds everything up.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* follow = cam->GetComponent<SimpleFollowCam>();
    ASSERT_NE(follow, nullptr);
    const Vector3 offset{follow->xOffset, follow->yOffset, follow->zOffset};
    EXPECT_TRUE(Vector3::Approximately(cam->transform()->forward(), (-offset).normalized(), 1e-4f));
    EXPECT_LT(cam->transform()->forward().z, -0.4f) << "looking into the field";
    GameObject* ground = runner.find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer(), GameLayers::Ground);
    ASSERT_NE(ground->GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(ground->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_NE(runner.find("RuntimeObjectPlacement"), nullptr);
    for (const char* tag : {"GoRight", "GoLeft", "GoUp", "GoDown"}) {
        EXPECT_FALSE(GameObject::FindGameObjectsWithTag(tag).empty()) << tag;
    }
    EXPECT_TRUE(problems().empty()) << joined(problems());
}

TEST_F(PlayArea, MatchesStartOnEveryKindOfLevel) {
    // The smallest level with two opponents, a snowy one, and the largest with three and dust.
    const struct {
        int level;
        int vehicle;
    } cases[] = {{0, 0}, {1, 4}, {9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level + 1));
        log.lines.clear();
        SaveStore::SetInt("Current_Level", c.level);
        SaveStore::SetInt("Player_Index", c.vehicle);
        SaveStore::SetFloat("Sound", 1);
        runner.loadScene(content::kPlayAreaScene);
        runner.stepSeconds(2.5f);

        ASSERT_TRUE(GameManager::instance);
        GameManager& gm = *GameManager::instance;
        ASSERT_TRUE(gm.player);
        EXPECT_EQ(gm.player->name(), "Player_" + std::to_string(c.vehicle + 1));
        EXPECT_EQ(gm.vehicles().size(), static_cast<std::size_t>(gm.opponentCount()) + 1);
        const Level& level = Level_Manager::Instance()->levels[static_cast<std::size_t>(c.level)];
        // Every grid point planted; standing now: that, less what the obstacles' ranges cleared and the
        // opponents cut in the first seconds.
        ASSERT_TRUE(RuntimeObjectPlacement::instance);
        EXPECT_EQ(RuntimeObjectPlacement::instance->counter, levelStats(level).cropPieces);
        EXPECT_GT(gm.totalPlants, 0.8f * static_cast<float>(levelStats(level).cropPieces));
        EXPECT_LE(gm.totalPlants, static_cast<float>(levelStats(level).cropPieces));
        EXPECT_TRUE(gm.environment[static_cast<std::size_t>(c.level)]->activeSelf());
        EXPECT_EQ(gm.remainingTime(), level.lvlTime - 2);
        // Nobody stands in the crops' way: the vehicles start on their points, on the ground.
        Transform* head = gm.player->transform()->GetChild(0);
        EXPECT_NEAR(head->position().y, 0.75f, 0.01f);
        EXPECT_TRUE(problems().empty()) << joined(problems());
    }
}

}  // namespace

#pragma once
// Hand-built matches for the tests. The building blocks: a catalogue of ten like levels, vehicles that stand
// still, and a bare match controller with only what a running match needs; MatchTestBase, the fixtures'
// common ground. MatchFixture, the whole play scene of the standings and match-end tests: the follow camera,
// the audio bank, standings boxes and the real end screens, at 1/60 s frames, with the real menu scene so
// leaving the match can be watched.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/animation.h"
#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/screens/end_screens.h"
#include "game/data/level_manager.h"
#include "game/data/sound_manager.h"
#include "game/match/game_manager.h"
#include "game/sim/match_runner.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace match_test {

struct Options {
    int level = 0;
    int lvlTime = 75;
    std::vector<int> kindTargets{2, 3};
    float pickupTarget = 60;  // every level's
};

// Ten levels of `lvlTime` seconds, each with these crop kinds.
inline std::unique_ptr<const Level_Manager> catalogue(int lvlTime, const std::vector<Spawner>& kinds) {
    Level_Manager c;
    for (int i = 0; i < Level_Manager::kLevelCount; ++i) {
        Level level;
        level.lvlTime = lvlTime;
        level.plantSpawn = kinds;
        c.levels.push_back(level);
    }
    return std::make_unique<const Level_Manager>(std::move(c));
}

// A vehicle whose own behaviour stays off: the match controller only places it and reads its fields.
inline GameObject* idleVehicle(const std::string& name, const char* tag, int tractorId) {
    GameObject* g = GameObject::Create(name);
    g->setTag(tag);
    GameObject::Create("Body", g->transform());
    auto* m = g->AddComponent<TractorMovement>();
    m->setEnabled(false);
    m->tractorId = tractorId;
    return g;
}

struct BareMatch {
    std::string player;
    std::vector<std::string> opponents;
    int spawnPoints = 5;
    float spacing = 10;  // between the start points, along x
};

// The least a running match needs: the controller and its HUD panel, one row of start points, the vehicle
// templates, and every level's pickup target at 50. It sets itself up at the first frame.
inline GameManager* bareMatch(const BareMatch& o) {
    GameManager* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->GamePanel = GameObject::Create("GamePanel");
    for (int i = 0; i < o.spawnPoints; ++i) {
        GameObject* p = GameObject::Create("spawn" + std::to_string(i));
        p->transform()->setPosition({o.spacing * static_cast<float>(i), 0, 0});
        gm->spawnPos1.emplace_back(p->transform());
    }
    gm->playerPrefeb = {o.player};
    gm->aiPrefeb = o.opponents;
    gm->LVL_Target_Value.assign(Level_Manager::kLevelCount, 50.0f);
    return gm;
}

// A runner at the fixture's frame time and the log read through a capture; the catalogue goes at the end.
class MatchTestBase : public ::testing::Test {
protected:
    explicit MatchTestBase(float frameTime) : runner(frameTime) {}
    void TearDown() override { Level_Manager::Unload(); }

    // A blank engine and physics world for the next case.
    void restart() { RuntimeSession::restart(); }

    HeadlessRunner runner;
    LogCapture log;
};

// A vehicle root with a still train and a head (the camera's body target) carrying a body and a clip.
inline GameObject* vehicle(const char* tag, int tractorId) {
    GameObject* root = GameObject::Create(tag);
    root->setTag(tag);
    GameObject* head = GameObject::Create("Head", root->transform());
    head->AddComponent<Rigidbody>()->isKinematic = false;
    auto* anim = head->AddComponent<Animation>();
    anim->playAutomatically = false;
    auto* m = root->AddComponent<TractorMovement>();
    m->setEnabled(false);
    m->tractorId = tractorId;
    m->BodyParts.emplace_back(head);
    return root;
}

class MatchFixture : public MatchTestBase {
protected:
    MatchFixture() : MatchTestBase(1.0f / 60.0f) {}

    void SetUp() override {
        // The real menu, so the way home can be taken; its first-run step must leave the store alone.
        sim::prepareGame();
        SaveStore::SetInt("Default_Values", 100);
        SaveStore::SetFloat("Sound", 1.0f);
        Device::setMemoryOverrideMb(4096);
        Templates::Register("mf_player", [] { return vehicle("Player", 0); });
        for (int k = 0; k < 3; ++k) {
            Templates::Register("mf_ai_" + std::to_string(k), [k] { return vehicle("Opponent", k + 1); });
        }
        for (const char* clip : {"mf_engine", "mf_coin", "mf_cart", "mf_complete", "mf_over", "mf_click"}) {
            AudioClips::Register(clip, 5.0f);
        }
    }
    void TearDown() override {
        MatchTestBase::TearDown();
        Device::clearMemoryOverride();
    }

    // Builds the scene; the controller sets itself up at the first frame.
    GameManager* build(const Options& o = {}) {
        SaveStore::SetInt("Current_Level", o.level);
        std::vector<Spawner> kinds;
        for (std::size_t k = 0; k < o.kindTargets.size(); ++k) {
            kinds.push_back(Spawner{
                "icon_" + std::to_string(k + 1), "crop_" + std::to_string(k + 1), o.kindTargets[k], {}});
        }
        Level_Manager::instance = catalogue(o.lvlTime, kinds);

        ConstructionScope scope;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        follow = cam->AddComponent<SimpleFollowCam>();

        GameObject* bank = GameObject::Create("Sound_Manager");
        audio = bank->AddComponent<Sound_Manager>();
        audio->setEnabled(false);
        auto source = [&](const char* name, const char* clip) {
            auto* s = GameObject::Create(name, bank->transform())->AddComponent<AudioSource>();
            s->clip = clip;
            return s;
        };
        audio->Harvest_Engine = source("engine", "mf_engine");
        audio->Coin_Collect = source("coin", "mf_coin");
        audio->Cart_Collecting = source("cart", "mf_cart");
        audio->LVL_Complete = source("complete", "mf_complete");
        audio->GAME_OVER = source("over", "mf_over");
        audio->BT_Sound = source("click", "mf_click");
        Sound_Manager::instance = audio;

        gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        for (int i = 0; i < Level_Manager::kLevelCount; ++i) {
            GameObject* env = GameObject::Create("Environment_" + std::to_string(i));
            env->SetActive(false);
            environments.push_back(env);
            gm->environment.emplace_back(env);
        }
        gm->light = GameObject::Create("Light");
        gm->shadowLight = GameObject::Create("ShadowLight");
        for (auto* set : {&gm->spawnPos1, &gm->spawnPos2, &gm->spawnPos3, &gm->spawnPos4}) {
            for (int i = 0; i < 5; ++i) {
                GameObject* point = GameObject::Create("Spawn");
                point->transform()->setPosition({20.0f * static_cast<float>(i), 0, 0});
                set->emplace_back(point->transform());
            }
        }
        gm->playerPrefeb = {"mf_player"};
        gm->aiPrefeb = {"mf_ai_0", "mf_ai_1", "mf_ai_2"};
        gm->GamePanel = GameObject::Create("GamePanel");
        gm->joyStickArea = GameObject::Create("joyStickArea", gm->GamePanel->transform());
        for (int slot = 0; slot < 4; ++slot) {
            GameObject* box = GameObject::Create("Box_" + std::to_string(slot), gm->GamePanel->transform());
            box->AddComponent<RectTransform>()->Place({1, 1}, {-100, -100.0f * static_cast<float>(slot)},
                                                      {300, 60});
            box->SetActive(false);
            gm->collectionBoxes.emplace_back(box);
            gm->collectionText.emplace_back(GameObject::Create("Percent")->AddComponent<Text>());
            gm->stateNoText.emplace_back(GameObject::Create("Rank")->AddComponent<Text>());
            gm->xPosOfBoxes.push_back(slot == 0 ? -424.0f : -400.0f);
            gm->yPosOfBoxes.push_back(-100.0f * static_cast<float>(slot));
        }
        gm->LVL_Target_Value.assign(Level_Manager::kLevelCount, o.pickupTarget);
        content::BuildEndScreens(*gm, environments);
        return gm;
    }

    // Steps until the clock ticks once; false when it no longer ticks.
    bool tick() {
        const int before = gm->remainingTime();
        return runner.stepUntil([&] { return gm->remainingTime() != before; }, 70);
    }
    TractorMovement* slot(int i) const { return gm->vehicles().at(static_cast<std::size_t>(i)).get(); }
    GameObject* head() const { return gm->player->transform()->GetChild(0)->gameObject(); }
    bool inMenu() const {
        Scene* scene = SceneManager::GetActiveScene();
        return scene && scene->name() == "Splash";
    }

    GameManager* gm = nullptr;
    Camera* camera = nullptr;
    SimpleFollowCam* follow = nullptr;
    Sound_Manager* audio = nullptr;
    std::vector<GameObject*> environments;
};

}  // namespace match_test
